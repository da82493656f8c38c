/*
 * Turns JSON clip data into keyframed transform tracks and applies them to an object hierarchy.
 * Load finds and parses the file, FromJson reads the fields and lets Prepare normalise them, and
 * ClipBinding resolves track paths in Bind and writes evaluated curves in Sample. Bound targets
 * point into the clip's tracks vector, so tracks must not be added, removed or reordered while a
 * clip is bound; Prepare therefore has to come before Bind.
 */
#include "engine/anim/TransformClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"

namespace vuvad {
namespace {

// Collects reading errors with their JSON paths; clips hold no references to resolve.
class ClipReader final : public LoadContext {
public:
    void Error(std::string message) override {
        std::string path;
        // With "tracks" and "0" pushed the message starts "/tracks/0: ", and with nothing pushed
        // it starts "/: ".
        for (auto& s : path_) path += "/" + s;
        errors.push_back((path.empty() ? "/" : path) + ": " + message);
    }
    void PushPath(std::string segment) override { path_.push_back(std::move(segment)); }
    void PopPath() override { path_.pop_back(); }
    // Running the fixup at once, rather than queueing it, means any error it reports still carries
    // the current path.
    void Defer(std::function<void(LoadContext&)> fixup) override { fixup(*this); }
    GameObject* ResolveObject(std::string_view reference) override {
        Error("a clip cannot refer to object '" + std::string(reference) + "'");
        return nullptr;
    }
    std::vector<std::string> errors;

private:
    std::vector<std::string> path_;
};

// Tangents equal to the neighbouring slopes turn each Hermite segment into a straight line.
void Straighten(AnimationCurve& curve) {
    std::vector<Keyframe> keys = curve.keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto slope = [&](std::size_t a, std::size_t b) {
            float dt = keys[b].time - keys[a].time;
            // Two keys at the same time give slope 0 instead of a division by zero.
            return dt > 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
        };
        // For keys (0, -30), (1, 30), (2, -30) the middle key gets an in tangent of 60 and an out
        // tangent of -60. The outer tangents of the first and last key border no segment and
        // become 0.
        keys[i].inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        keys[i].outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0.0f;
    }
    curve.SetKeys(std::move(keys));
}

// Takes the last key of each curve as its latest, so keys must be in time order. The result is 0
// when there are no keys.
float LastKeyTime(const AxisCurves& c) {
    float t = 0;
    for (const AnimationCurve* curve : {&c.x, &c.y, &c.z})
        if (curve->length() > 0) t = std::max(t, (*curve)[curve->length() - 1].time);
    return t;
}

// Replaces the axes the curves animate.
Vector3 Overlay(Vector3 base, const AxisCurves& c, float time) {
    if (c.x.length() > 0) base.x = c.x.Evaluate(time);
    if (c.y.length() > 0) base.y = c.y.Evaluate(time);
    if (c.z.length() > 0) base.z = c.z.Evaluate(time);
    return base;
}

}  // namespace

void TransformClip::Describe(TypeBuilder<TransformClip>& t) {
    t.Field("length", &TransformClip::length)
        .Field("loop", &TransformClip::loop)
        .Field("interpolation", &TransformClip::interpolation)
        .Field("position", &TransformClip::position)
        .Field("rotation", &TransformClip::rotation)
        .Field("scale", &TransformClip::scale)
        .Field("tracks", &TransformClip::tracks);
}

void TransformClip::Prepare() {
    if (!position.empty() || !rotation.empty() || !scale.empty()) {
        TransformTrack root;
        root.position = std::move(position);
        root.rotation = std::move(rotation);
        root.scale = std::move(scale);
        // Moved-from curves have no guaranteed content, so they are emptied explicitly. This also
        // keeps a second Prepare from inserting the root track again.
        position = rotation = scale = AxisCurves{};
        // At the front, the shorthand is sampled first, so an explicit track with an empty path
        // wins on position and scale axes that both animate.
        tracks.insert(tracks.begin(), std::move(root));
    }
    float last = 0;
    for (auto& track : tracks)
        for (AxisCurves* c : {&track.position, &track.rotation, &track.scale}) {
            if (interpolation == ClipInterpolation::Linear)
                for (AnimationCurve* curve : {&c->x, &c->y, &c->z}) Straighten(*curve);
            last = std::max(last, LastKeyTime(*c));
        }
    // A positive length is kept as given, even if it is shorter than the keys. With length 0 and a
    // last key at 2, the clip lasts 2 seconds.
    if (length <= 0) length = last > 0 ? last : 1.0f;
}

std::shared_ptr<TransformClip> TransformClip::FromJson(const Json& json, const std::string& name, std::string* error) {
    ClipReader reader;
    auto clip = std::make_shared<TransformClip>();
    FieldCodec<TransformClip>::Read(json, *clip, reader);
    if (!reader.errors.empty()) {
        if (error) {
            *error = "anim/" + name + ".json";
            // Reading goes on after an error, so the message lists all collected problems, one per
            // indented line.
            for (auto& e : reader.errors) *error += "\n  " + e;
        }
        return nullptr;
    }
    clip->name = name;
    clip->Prepare();
    return clip;
}

std::shared_ptr<TransformClip> TransformClip::Load(const std::string& name, std::string* error) {
    if (name.empty() || name.find("..") != std::string::npos) {
        if (error) *error = "bad clip name '" + name + "'";
        return nullptr;
    }
    auto path = Resources::Root() / "anim" / (name + ".json");
    std::error_code ec;
    // The error_code overload makes a failed lookup return false rather than throw, so it ends in
    // the same message as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "no file anim/" + name + ".json";
        return nullptr;
    }
    std::vector<LoadError> errors;
    auto json = SceneData::ParseFile(path, errors, "anim/" + name + ".json");
    if (!json) {
        if (error) *error = errors.empty() ? "cannot read anim/" + name + ".json" : errors.front().ToString();
        return nullptr;
    }
    return FromJson(*json, name, error);
}

void ClipBinding::Bind(std::shared_ptr<const TransformClip> clip, Transform& root) {
    clip_ = std::move(clip);
    root_ = Ref<Transform>(&root);
    targets_.clear();
    // A null clip leaves no targets, so Sample then does nothing.
    if (!clip_) return;
    for (const TransformTrack& track : clip_->tracks) {
        Transform* t = track.path.empty() ? &root : root.Find(track.path);
        if (!t) {
            Log::Warning("clip '" + clip_->name + "' on '" + root.gameObject().name() + "': no child '" + track.path +
                         "'");
            // A missing child costs just its own track; the others still bind and play.
            continue;
        }
        // The raw track pointer stays valid because clip_ shares ownership of the clip.
        targets_.push_back({Ref<Transform>(t), &track, t->localEulerAngles()});
    }
}

bool ClipBinding::IsBoundTo(const TransformClip* clip, const Transform& root) const {
    return clip_.get() == clip && root_.get() == &root;
}

void ClipBinding::Sample(float time) const {
    for (const Target& target : targets_) {
        Transform* t = target.transform.get();
        if (!t) continue;
        const TransformTrack& track = *target.track;
        if (!track.position.empty()) t->SetLocalPosition(Overlay(t->localPosition(), track.position, time));
        // Position and scale overlay the current values, but rotation starts from the angles
        // captured in Bind. Bound at (10, 20, 0) with a z curve giving 30, this writes (10, 20,
        // 30) each time, replacing x or y changes made since.
        if (!track.rotation.empty()) t->SetLocalEulerAngles(Overlay(target.restEuler, track.rotation, time));
        if (!track.scale.empty()) t->SetLocalScale(Overlay(t->localScale(), track.scale, time));
    }
}

void ClipBinding::Clear() {
    clip_.reset();
    root_.Reset();
    targets_.clear();
}

}  // namespace vuvad
