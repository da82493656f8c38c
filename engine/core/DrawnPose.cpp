/*
 * Keeps a list of smoothed transforms with the two poses of their last step, and blends between
 * them for drawing. World looks for an entry on the transform itself, then climbs the parents and
 * builds the pose back down from the first smoothed one, or from the root. The list holds raw
 * pointers, so a transform must be untracked before it is freed.
 */
#include "engine/core/DrawnPose.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace vuvad::DrawnPose {
namespace {

struct Entry {
    const Transform* transform;
    Vector3 fromPosition, toPosition;
    Quaternion fromRotation, toRotation;
    std::uint64_t version;
};

// Few objects are smoothed (the player and what the camera follows): a flat list is the fastest.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

const Entry* Find(const Transform& t) {
    for (const Entry& e : Entries())
        if (e.transform == &t) return &e;
    return nullptr;
}

// With a step of 0.02 and 0.005 left in the accumulator this gives 0.25. Without an engine or a
// positive step it gives 1, which draws the newest pose.
float LeftoverFraction() {
    if (!Engine::Exists()) return 1.0f;
    Engine& engine = Engine::Instance();
    const double step = engine.settings().fixedDeltaTime;
    if (step <= 0) return 1.0f;
    return static_cast<float>(std::clamp(engine.clock().accumulator / step, 0.0, 1.0));
}

}  // namespace

void Track(const Transform& t, Vector3 fromPosition, Quaternion fromRotation, Vector3 toPosition, Quaternion toRotation,
           std::uint64_t version) {
    Entry e{&t, fromPosition, toPosition, fromRotation, toRotation, version};
    auto& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.transform == &t; });
    if (it == entries.end()) entries.push_back(e);
    else *it = e;
}

void Untrack(const Transform& t) {
    std::erase_if(Entries(), [&](const Entry& e) { return e.transform == &t; });
}

bool Own(const Transform& t, Vector3& position, Quaternion& rotation) {
    const Entry* e = Find(t);
    // An outdated entry stays in the list and is ignored until Track replaces it.
    if (!e || e->version != t.version()) return false;
    const float f = LeftoverFraction();
    position = Vector3::Lerp(e->fromPosition, e->toPosition, f);
    rotation = Quaternion::Slerp(e->fromRotation, e->toRotation, f);
    return true;
}

void World(const Transform& t, Vector3& position, Quaternion& rotation) {
    if (Entries().empty()) {
        position = t.position();
        rotation = t.rotation();
        return;
    }
    if (Own(t, position, rotation)) return;
    const Transform* parent = t.parent();
    if (!parent) {
        position = t.localPosition();
        rotation = t.localRotation();
        return;
    }
    Vector3 parentPosition;
    Quaternion parentRotation;
    World(*parent, parentPosition, parentRotation);
    // The offset is scaled before it is turned, as in the simulated pose. The scale itself is not
    // smoothed.
    position = parentPosition + parentRotation * Vector3::Scale(parent->lossyScale(), t.localPosition());
    rotation = parentRotation * t.localRotation();
}

Vector3 Position(const Transform& t) {
    Vector3 p;
    Quaternion q;
    World(t, p, q);
    return p;
}

}  // namespace vuvad::DrawnPose
