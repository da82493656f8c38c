/*
 * Lists changed transforms for up to 32 independent readers. Each feed owns one bit, and a
 * transform's feedBits_ shows which feeds already hold it, so a repeated change before the drain
 * costs one mask test. Take clears the bit as an entry leaves, which lets the next change list it
 * again.
 */
#include "engine/core/TransformFeed.h"

#include <array>
#include <bit>
#include <cassert>

#include "engine/core/Transform.h"

namespace vuvad {
namespace {

struct Feeds {
    std::array<TransformFeed*, 32> byBit{};
    std::uint32_t used = 0;
};

Feeds& TheFeeds() {
    static Feeds feeds;
    return feeds;
}

}  // namespace

TransformFeed::TransformFeed() {
    Feeds& f = TheFeeds();
    assert(f.used != ~0u && "at most 32 transform feeds");
    // Picks the lowest free bit: used = 0b1011 has two trailing ones, so bit 2 is taken.
    const int index = std::countr_one(f.used);
    bit_ = 1u << index;
    f.used |= bit_;
    f.byBit[static_cast<std::size_t>(index)] = this;
}

TransformFeed::~TransformFeed() {
    // Must come before the bit is freed: a transform still carrying it would look already listed
    // to the next feed that gets this bit.
    Clear();
    Feeds& f = TheFeeds();
    f.used &= ~bit_;
    f.byBit[static_cast<std::size_t>(std::countr_zero(bit_))] = nullptr;
}

void TransformFeed::Clear() {
    for (ObjectHandle h : entries_) Take(h);
    entries_.clear();
}

Transform* TransformFeed::Take(ObjectHandle h) const {
    auto* t = static_cast<Transform*>(ObjectTable::Resolve(h));
    if (t) t->feedBits_ &= ~bit_;
    return t;
}

void TransformFeed::Note(Transform& t) {
    Feeds& f = TheFeeds();
    std::uint32_t missing = f.used & ~t.feedBits_;
    if (!missing) return;
    t.feedBits_ |= missing;
    while (missing) {
        const int index = std::countr_zero(missing);
        missing &= missing - 1;
        f.byBit[static_cast<std::size_t>(index)]->entries_.push_back(t.handle());
    }
}

}  // namespace vuvad
