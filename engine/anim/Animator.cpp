/*
 * Runs a state machine over named states, addressed by their index in a list that callers may
 * change. Each Step makes sure a state is current, takes at most one triggered transition,
 * advances time while firing events and following `next` links, and finally samples the clip of
 * the state it ended in. Event handlers can call back into the animator in the middle of a step,
 * so state changes go through Enter, whose counter lets the event loop notice them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace vuvad {
namespace {
// A state chain (a -> b -> a with tiny lengths) or a long frame must not spin for ever.
constexpr int kMaxHopsPerStep = 16;
// Applies to a looping state: events are gathered for the pass in which the step starts and up to
// 64 passes after it, and those of later passes are dropped.
constexpr long kMaxLoopsPerStep = 64;
}  // namespace

float AnimatorState::Length() const {
    if (length > 0) return length;
    return clip ? clip->length : 1.0f;
}

// An empty info matches nothing, not even an empty name. With the prefix removed, "Base Layer.Run"
// matches a state called "Run".
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    constexpr std::string_view kLayer = "Base Layer.";
    if (stateName.starts_with(kLayer)) stateName.remove_prefix(kLayer.size());
    return stateName == name;
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger)
        .Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

int Animator::IndexOf(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// An unknown default name falls back to the first state; -1 means there are no states at all.
int Animator::DefaultIndex() const {
    if (states.empty()) return -1;
    if (defaultState.empty()) return 0;
    int i = IndexOf(defaultState);
    return i >= 0 ? i : 0;
}

bool Animator::HasState(std::string_view state) const { return IndexOf(state) >= 0; }

// Called again wherever the list may have changed. An index still in range is kept, and anything
// else leads back to the default state at time 0.
void Animator::EnsureState() {
    if (current_ >= 0 && current_ < static_cast<int>(states.size())) return;
    current_ = -1;
    if (!defaultState.empty() && !HasState(defaultState) && !states.empty())
        Log::Warning("Animator on '" + gameObject().name() + "': no default state '" + defaultState + "'");
    int first = DefaultIndex();
    if (first >= 0) Enter(first, 0);
}

// The pending flag lets an event placed exactly at the entry time fire, and the new epoch tells a
// running FireEvents to drop the rest of its events.
void Animator::Enter(int state, float time) {
    current_ = state;
    time_ = time;
    entryPending_ = true;
    epoch_++;
}

// A trigger is held at most once, so setting it twice before a step still causes one transition.
// One that no transition names is refused, as nothing would ever consume it.
void Animator::SetTrigger(const std::string& trigger) {
    bool known = std::any_of(transitions.begin(), transitions.end(),
                             [&](const AnimatorTransition& t) { return t.trigger == trigger; });
    if (!known) {
        Log::Warning("Animator on '" + gameObject().name() + "': no transition uses the trigger '" + trigger + "'");
        return;
    }
    if (!IsTriggerSet(trigger)) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { std::erase(triggers_, trigger); }

bool Animator::IsTriggerSet(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

void Animator::Play(const std::string& state) {
    EnsureState();
    int i = IndexOf(state);
    if (i < 0) {
        Log::Warning("Animator on '" + gameObject().name() + "': no state '" + state + "' to play");
        return;
    }
    if (i != current_) Enter(i, 0);
}

// Layers above 0 are ignored without a warning.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (layer > 0) return;
    int i = IndexOf(state);
    if (i < 0) {
        Log::Warning("Animator on '" + gameObject().name() + "': no state '" + state + "' to play");
        return;
    }
    // Converts passes to seconds: 0.5 in a state 2 seconds long starts at 1 second. Negative
    // values start at 0.
    Enter(i, std::max(0.0f, normalizedTime) * states[static_cast<std::size_t>(i)].Length());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    // Before the first step, or after a reset, the default state is reported at time 0 without
    // being entered.
    int i = current_ >= 0 && current_ < static_cast<int>(states.size()) ? current_ : DefaultIndex();
    if (layer != 0 || i < 0) return info;
    const AnimatorState& s = states[static_cast<std::size_t>(i)];
    info.name = s.name;
    info.length = s.Length();
    info.loop = s.loop;
    info.normalizedTime = i == current_ ? time_ / info.length : 0.0f;
    return info;
}

// Clearing the index is enough to restart, since the next EnsureState then enters the default
// state.
void Animator::OnEnable() {
    if (!resetOnEnable_) return;
    resetOnEnable_ = false;
    current_ = -1;
    triggers_.clear();
}

void Animator::OnDisable() {
    // An object that is still active means that only the component was disabled, which is a pause.
    // The reset waits for the next OnEnable, so a hidden animator still reports its old state.
    if (!keepStateOnDisable && !gameObject().activeInHierarchy()) resetOnEnable_ = true;
}

bool Animator::TakeTransition() {
    if (triggers_.empty()) return false;
    const std::string& here = states[static_cast<std::size_t>(current_)].name;
    // The first round looks only at "any" transitions, the second only at those leaving the
    // current state; within a round, list order decides. Triggers not used here stay set for later
    // steps.
    for (bool anyPass : {true, false})
        for (const AnimatorTransition& t : transitions) {
            if ((t.from == "any") != anyPass || (!anyPass && t.from != here)) continue;
            if (!IsTriggerSet(t.trigger)) continue;
            int to = IndexOf(t.to);
            if (to < 0) {
                Log::Warning("Animator on '" + gameObject().name() + "': trigger '" + t.trigger + "' leads to no state '" +
                             t.to + "'");
                // The trigger stays set, so a later transition in the list can still use it.
                continue;
            }
            ResetTrigger(t.trigger);
            Enter(to, 0);
            return true;
        }
    return false;
}

void Animator::Step(float dt) {
    EnsureState();
    if (current_ < 0) return;
    // Taken before time advances, so the new state receives the whole of this step's time.
    TakeTransition();
    Advance(std::max(0.0f, dt * speed));
    // Checked again because events fired during Advance may have shortened the list.
    if (current_ >= 0 && current_ < static_cast<int>(states.size())) SamplePose();
}

void Animator::Advance(float dt) {
    for (int hop = 0; hop < kMaxHopsPerStep; ++hop) {
        const AnimatorState& s = states[static_cast<std::size_t>(current_)];
        float from = time_;
        bool includeFrom = entryPending_;
        // Cleared before the events fire, so that a handler entering a state can set it again for
        // that state's own first advance.
        entryPending_ = false;
        time_ += dt * std::max(0.0f, s.speed);
        // After such an event the rest of this step's time is dropped, and the state now current
        // starts advancing on the next step.
        if (!FireEvents(s, from, time_, includeFrom)) return;
        EnsureState();  // an event may have rewritten the state list
        if (current_ < 0) return;
        const AnimatorState& after = states[static_cast<std::size_t>(current_)];
        float length = after.Length();
        if (after.loop || after.next.empty() || time_ < length) return;
        int next = IndexOf(after.next);
        if (next < 0) {
            Log::Warning("Animator on '" + gameObject().name() + "': state '" + after.name + "' ends in no state '" +
                         after.next + "'");
            return;
        }
        // The time past the end already belongs to the next state, at that state's own speed.
        float over = time_ - length;
        float fromSpeed = std::max(0.0f, after.speed);
        Enter(next, 0);
        // Dividing by the old speed turns state time back into step time: at speed 2, an overshoot
        // of 0.1 leaves 0.05 seconds for the next state.
        dt = fromSpeed > 0 ? over / fromSpeed : 0.0f;
    }
}

bool Animator::FireEvents(const AnimatorState& s, float from, float to, bool includeFrom) {
    if (s.events.empty()) return true;
    const float length = s.Length();
    struct Due {
        float at;
        const AnimationEvent* event;
    };
    std::vector<Due> due;
    // The start is excluded except on entry and the end is included, so an event on the border
    // between two steps fires once.
    auto inRange = [&](float at) { return (includeFrom ? at >= from : at > from) && at <= to; };
    if (!s.loop) {
        for (const AnimationEvent& e : s.events)
            if (inRange(e.time)) due.push_back({e.time, &e});
    } else {
        // With length 2 and a step from 3.5 to 4.5, passes 1 and 2 are searched; an event at 0.5
        // falls at 2.5 and 4.5, and only the second is due.
        long first = static_cast<long>(std::floor(from / length));
        long last = std::min(static_cast<long>(std::floor(to / length)), first + kMaxLoopsPerStep);
        for (long pass = first; pass <= last; ++pass)
            for (const AnimationEvent& e : s.events) {
                // A time outside the pass would land in a neighbouring one, so it is skipped.
                if (e.time < 0 || e.time > length) continue;
                float at = static_cast<float>(pass) * length + e.time;
                if (inRange(at)) due.push_back({at, &e});
            }
    }
    // The stable sort keeps events with equal times in the order they are listed.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    // Events may play another state, or hide, disable or destroy things; copies keep the calls
    // independent of the state data they came from.
    std::vector<AnimationEvent> calls;
    for (const Due& d : due) calls.push_back(*d.event);
    const std::uint64_t epoch = epoch_;
    Ref<Animator> self(this);
    for (const AnimationEvent& e : calls) {
        Dispatch(e);
        // Playing the state that is already current leaves the epoch alone, so the remaining
        // events still fire.
        if (!self || epoch_ != epoch || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::Dispatch(const AnimationEvent& event) {
    std::vector<Ref<Component>> receivers;
    // References are collected first, because an operation may add or remove components while the
    // loop runs; each is checked again just before its call.
    for (auto& c : gameObject().components()) receivers.emplace_back(c.get());
    bool received = false;
    for (auto& ref : receivers) {
        Component* c = ref.get();
        if (!c || c->IsPendingDestroy() || !c->typeInfo()) continue;
        const OperationInfo* op = c->typeInfo()->FindOperation(event.op);
        if (!op) continue;
        received = true;
        Value arg;
        switch (op->arg) {
            case ArgKind::Int: arg = Value(event.intArg); break;
            case ArgKind::Float: arg = Value(event.floatArg); break;
            case ArgKind::String: arg = Value(event.stringArg); break;
            // A bool has no field of its own in the event, so any nonzero intArg counts as true.
            case ArgKind::Bool: arg = Value(event.intArg != 0); break;
            case ArgKind::None:
            case ArgKind::Object: break;
        }
        op->call(*c, arg);
    }
    if (!received)
        Log::Warning("Animator on '" + gameObject().name() + "': animation event '" + event.op + "' has no receiver");
}

void Animator::SamplePose() {
    const AnimatorState& s = states[static_cast<std::size_t>(current_)];
    if (!s.clip) return;
    if (!binding_.IsBoundTo(s.clip.get(), transform())) binding_.Bind(s.clip, transform());
    // The clip is stretched to the state's length: a looping state of 2 seconds at time 3 is
    // halfway through its second pass, so a clip of 1 second is sampled at 0.5. A non-looping
    // state holds the clip's end.
    float n = time_ / s.Length();
    float fraction = s.loop ? n - std::floor(n) : std::min(n, 1.0f);
    binding_.Sample(fraction * s.clip->length);
}

}  // namespace vuvad
