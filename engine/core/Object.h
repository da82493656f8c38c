#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vuvad {

// Index + generation into the object table; index 0 is never used, so a default handle is null.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

class Object;

// Every engine object registers here so that handles can tell a live object from a dead one.
class ObjectTable {
public:
    static ObjectHandle Register(Object* object);
    static void Unregister(ObjectHandle handle);
    static Object* Resolve(ObjectHandle handle);
    static std::size_t LiveCount();
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    ObjectHandle handle() const { return handle_; }
    // Marked for destruction at the end of the frame; still reachable until then.
    bool IsPendingDestroy() const { return pendingDestroy_; }

protected:
    std::string name_;
    bool pendingDestroy_ = false;
    friend class Engine;
    friend class GameObject;

private:
    ObjectHandle handle_;
};

}  // namespace vuvad
