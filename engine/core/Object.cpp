/*
 * Keeps a process-wide table of slots through which handles find live objects. Object's
 * constructor takes a slot and its destructor gives it back, raising the slot's generation.
 * Resolve compares generations, so a handle outliving its object yields null even after the slot
 * is reused.
 */
#include "engine/core/Object.h"

#include <cassert>

namespace vuvad {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

ObjectHandle ObjectTable::Register(Object* object) {
    Table& t = TheTable();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        // The slot freed last is reused first, with its generation already raised: after {1, 1}
        // dies, the next object gets {1, 2}.
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = object;
    t.live++;
    return ObjectHandle{index, t.slots[index].generation};
}

void ObjectTable::Unregister(ObjectHandle handle) {
    Table& t = TheTable();
    if (handle.index == 0 || handle.index >= t.slots.size()) return;
    Slot& slot = t.slots[handle.index];
    // A stale handle must not free a slot that now belongs to another object.
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    slot.generation++;
    t.freeList.push_back(handle.index);
    t.live--;
}

Object* ObjectTable::Resolve(ObjectHandle handle) {
    Table& t = TheTable();
    if (handle.index == 0 || handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t ObjectTable::LiveCount() { return TheTable().live; }

Object::Object() : handle_(ObjectTable::Register(this)) {}

Object::~Object() { ObjectTable::Unregister(handle_); }

}  // namespace vuvad
