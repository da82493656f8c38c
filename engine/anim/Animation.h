#pragma once
#include <memory>

#include "engine/anim/TransformClip.h"
#include "engine/core/Component.h"

namespace vuvad {

// Default follows the clip's own loop flag. Once stops at the end (leaving the end pose);
// ClampForever holds the end pose and keeps playing.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// The legacy single-clip player: plays one transform clip, from the start on every Play().
class Animation : public Behaviour {
public:
    std::shared_ptr<TransformClip> clip;
    bool playAutomatically = true;  // plays each time the component becomes enabled
    WrapMode wrapMode = WrapMode::Default;

    void Play();
    // Stops and rewinds; the object keeps its last pose.
    void Stop();
    void Rewind() { time_ = 0; }
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    void Step(float dt);
    void OnEnable() override;

    static void Describe(TypeBuilder<Animation>& t) {
        t.Field("clip", &Animation::clip)
            .Field("playAutomatically", &Animation::playAutomatically)
            .Field("wrapMode", &Animation::wrapMode)
            .Operation("Play", &Animation::Play)
            .Operation("Stop", &Animation::Stop);
    }

private:
    float time_ = 0;
    bool playing_ = false;
    ClipBinding binding_;
};
VUVAD_TYPE(Animation, "Animation");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::WrapMode, "Default", "Once", "Loop", "PingPong", "ClampForever");
