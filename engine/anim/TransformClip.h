#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace vuvad {

class Transform;

// Linear: the keys are joined by straight lines (their tangents are ignored). Hermite: the keys'
// own tangents shape each segment (flat where a key gives none).
enum class ClipInterpolation { Hermite, Linear };

// One curve per axis; an empty curve leaves that axis alone.
struct AxisCurves {
    AnimationCurve x, y, z;
    bool empty() const { return x.length() == 0 && y.length() == 0 && z.length() == 0; }
    static void Describe(TypeBuilder<AxisCurves>& t) { t.Field("x", &AxisCurves::x).Field("y", &AxisCurves::y).Field("z", &AxisCurves::z); }
};

// The local position, Euler rotation (degrees) and scale of one object of the animated hierarchy.
struct TransformTrack {
    std::string path;  // "" for the animated object itself, else "Child/Grandchild"
    AxisCurves position, rotation, scale;
    static void Describe(TypeBuilder<TransformTrack>& t) {
        t.Field("path", &TransformTrack::path)
            .Field("position", &TransformTrack::position)
            .Field("rotation", &TransformTrack::rotation)
            .Field("scale", &TransformTrack::scale);
    }
};

// Keyframed transform motion, read from assets/anim/NAME.json:
//   { "length": 2, "loop": true, "interpolation": "Linear",
//     "rotation": { "z": [[0, -30], [1, 30], [2, -30]] },          // the object itself
//     "tracks": [ { "path": "Arm", "position": { "y": [[0, 0], [1, 2]] } } ] }
struct TransformClip {
    static constexpr const char* kAssetKind = "transform clip";

    std::string name;
    float length = 0;  // seconds; 0 takes the last key's time
    bool loop = false;
    ClipInterpolation interpolation = ClipInterpolation::Hermite;
    AxisCurves position, rotation, scale;  // shorthand for a track with an empty path
    std::vector<TransformTrack> tracks;

    static void Describe(TypeBuilder<TransformClip>& t);

    // Folds the shorthand into `tracks`, straightens linear curves and settles the length (at
    // least a key's time, 1 s for a clip without keys). Loading does this; code-built clips call it.
    void Prepare();

    // Null, with the reasons in *error, when the file is missing or wrong.
    static std::shared_ptr<TransformClip> Load(const std::string& name, std::string* error);
    static std::shared_ptr<TransformClip> FromJson(const Json& json, const std::string& name, std::string* error);
};

// A clip attached to the objects it moves. Paths are resolved once, when bound; axes the clip does
// not animate keep their values (for rotation: the angles the object had when bound).
class ClipBinding {
public:
    void Bind(std::shared_ptr<const TransformClip> clip, Transform& root);
    bool IsBoundTo(const TransformClip* clip, const Transform& root) const;
    // `time` in clip seconds, already wrapped or clamped by the caller.
    void Sample(float time) const;
    void Clear();

private:
    struct Target {
        Ref<Transform> transform;
        const TransformTrack* track;
        Vector3 restEuler;
    };
    std::shared_ptr<const TransformClip> clip_;
    Ref<Transform> root_;
    std::vector<Target> targets_;
};

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::ClipInterpolation, "Hermite", "Linear");
