#pragma once
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vuvad {

class Transform;

// Where an object is drawn when that differs from where it is: a rigid body stepped at a fixed
// rate is shown between its last two steps, so motion stays even at any frame rate. Renderers and
// cameras read drawn poses; game rules read the transform, which holds the simulated pose.
namespace DrawnPose {

// A smoothed object moved from `from` to `to` in the last fixed step; `version` is the transform's
// version once it stands at `to`. The pose drawn is `from` blended towards `to` by the frame's
// leftover fraction of a step, until anything else moves the transform (then it is drawn as is).
void Track(const Transform& t, Vector3 fromPosition, Quaternion fromRotation, Vector3 toPosition,
           Quaternion toRotation, std::uint64_t version);
void Untrack(const Transform& t);

// The transform's world pose as drawn: its own smoothed pose, or its local pose under its parent's
// drawn pose, or (the common case, nothing smoothed above it) its pose.
void World(const Transform& t, Vector3& position, Quaternion& rotation);
Vector3 Position(const Transform& t);

// The smoothed pose of this very transform, if it has one this frame.
bool Own(const Transform& t, Vector3& position, Quaternion& rotation);

}  // namespace DrawnPose
}  // namespace vuvad
