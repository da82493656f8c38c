#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/TransformClip.h"
#include "engine/core/Component.h"

namespace vuvad {

// A call made when a state's time passes `time` (seconds into the state): the operation `op` of
// every component of the animator's object that registers one, disabled ones included (a disabled
// component still hears its animation). The argument matching the operation's parameter is passed.
struct AnimationEvent {
    float time = 0;
    std::string op;
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;
    static void Describe(TypeBuilder<AnimationEvent>& t) {
        t.Field("time", &AnimationEvent::time)
            .Field("op", &AnimationEvent::op)
            .Field("intArg", &AnimationEvent::intArg)
            .Field("floatArg", &AnimationEvent::floatArg)
            .Field("stringArg", &AnimationEvent::stringArg);
    }
};

struct AnimatorState {
    std::string name;
    float length = 0;  // seconds per pass; 0 takes the clip's length (1 s without a clip)
    bool loop = false;
    float speed = 1;
    std::shared_ptr<TransformClip> clip;  // optional; stretched over `length` when both are given
    std::string next;                     // entered when a non-looping state reaches its end
    std::vector<AnimationEvent> events;
    float Length() const;
    static void Describe(TypeBuilder<AnimatorState>& t) {
        t.Field("name", &AnimatorState::name)
            .Field("length", &AnimatorState::length)
            .Field("loop", &AnimatorState::loop)
            .Field("speed", &AnimatorState::speed)
            .Field("clip", &AnimatorState::clip)
            .Field("next", &AnimatorState::next)
            .Field("events", &AnimatorState::events);
    }
};

// Fires when `trigger` is set while the current state is `from` ("any": whatever it is; those are
// tried first). Transitions are immediate.
struct AnimatorTransition {
    std::string from = "any";
    std::string trigger;
    std::string to;
    static void Describe(TypeBuilder<AnimatorTransition>& t) {
        t.Field("from", &AnimatorTransition::from)
            .Field("trigger", &AnimatorTransition::trigger)
            .Field("to", &AnimatorTransition::to);
    }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;
    // Passes played so far: past 1 a looping state counts its loops in the whole part, and a
    // non-looping one keeps growing while it stays at its end, so "time >= 1" means "finished".
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    // Also accepts the layer-qualified form "Base Layer.Name".
    bool IsName(std::string_view stateName) const;
};

// Named states with lengths, trigger transitions, exit states, events and optional transform clips.
// Disabling the component pauses it where it is; hiding its object resets it to the default state
// (with its triggers cleared) unless keepStateOnDisable. Stepped after LateUpdate.
class Animator : public Behaviour {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(std::string_view trigger) const;
    // Enters the state from its start, unless it is already the current state (then it goes on,
    // so calling Play every frame does not freeze it).
    void Play(const std::string& state);
    // Enters the state at the given normalised time, even when it is the current one.
    void Play(const std::string& state, int layer, float normalizedTime);

    // Only layer 0 exists; other layers read as empty.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    bool HasState(std::string_view state) const;

    // The engine's step (AnimatorSystem); `dt` is already scaled or unscaled as the mode says.
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Animator>& t);

private:
    int IndexOf(std::string_view state) const;
    int DefaultIndex() const;
    void EnsureState();
    void Enter(int state, float time);
    bool TakeTransition();
    void Advance(float dt);
    // false when an event changed the state or the animator went away.
    bool FireEvents(const AnimatorState& state, float from, float to, bool includeFrom);
    void Dispatch(const AnimationEvent& event);
    void SamplePose();

    int current_ = -1;
    float time_ = 0;  // seconds into the current state
    bool entryPending_ = false;
    std::uint64_t epoch_ = 0;  // bumped by every state change
    bool resetOnEnable_ = false;
    std::vector<std::string> triggers_;
    ClipBinding binding_;
};
VUVAD_TYPE(Animator, "Animator");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::AnimatorUpdateMode, "Normal", "UnscaledTime");
