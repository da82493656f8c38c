/*
 * Drives an Animator in fixed time steps through a real engine and checks its state clock,
 * triggers, transitions, events and reset rules. The fixture builds one object with an EventSink
 * and an Animator; a fired event reaches the sink by operation name and ends up as text in the
 * shared Journal. Tests set a trigger or call Play, advance the engine with Frames, then read the
 * current state or the Journal. The last test builds its Animator from scene JSON instead, with a
 * clip from the test data folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;
using vuvad::test::Journal;

namespace {

// A quarter second is exact in binary, so summed steps land exactly on event times such as 1.0 and
// on the ends of states.
constexpr float kDt = 0.25f;

// Receives animation events by operation name.
class EventSink : public Behaviour {
public:
    // Records the frame number too, so a test can tell in which step the event fired and not just
    // that it did.
    void Hit() { Journal().push_back("Hit@" + std::to_string(Time::frameCount())); }
    void Count(int n) { Journal().push_back("Count " + std::to_string(n)); }
    void Say(std::string s) { Journal().push_back("Say " + s); }
    // Calls back into the Animator from inside one of its own events, which changes the state in
    // the middle of a step.
    void GoIdle() {
        Journal().push_back("GoIdle");
        GetComponent<Animator>()->Play("Idle");
    }
    static void Describe(TypeBuilder<EventSink>& t) {
        t.Operation("Hit", &EventSink::Hit)
            .Operation("Count", &EventSink::Count)
            .Operation("Say", &EventSink::Say)
            .Operation("GoIdle", &EventSink::GoIdle);
    }
};

// With an empty next, a one-shot state has nowhere to go: it stays current and its normalized time
// runs on past 1.
AnimatorState State(std::string name, float length, bool loop, std::string next = {}) {
    AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    s.next = std::move(next);
    return s;
}

// The Journal is shared between tests, so it is emptied first. Tests reach into states by index, 0
// for Idle and 1 for Running, so keep that order. A transition reads as from, trigger, to, and
// Idle comes first because the tests expect to begin there.
struct AnimatorTest : ::testing::Test, test::EngineFixture {
    AnimatorTest() {
        Journal().clear();
        RegisterAnimTypes();
        TypeRegistry::Instance().Register<EventSink>("AnimatorTestEventSink");
        InstallAnimation(engine);
        object = GameObject::Create("Figure");
        object->AddComponent<EventSink>();
        animator = object->AddComponent<Animator>();
        animator->states = {State("Idle", 2, true), State("Running", 1, true), State("Jump", 1, false, "Idle"),
                            State("Dead", 1, false)};
        animator->transitions = {{"Idle", "Run", "Running"}, {"any", "Die", "Dead"}, {"Running", "Jump", "Jump"}};
    }
    float Normalized() { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    bool In(const char* state) { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
    GameObject* object;
    Animator* animator;
};

// Normalized time is seconds played divided by the state's length. Idle lasts 2 s, so 4 steps (1
// s) give 0.5 and 16 steps (4 s) give 2.0. Dead lasts 1 s and has no next state, so 6 steps give
// 1.5. Asking for layer 1 yields an info with an empty name.
TEST_F(AnimatorTest, NormalizedTimeCountsLoopsAndGrowsPastTheEndOfAOneShot) {
    EXPECT_TRUE(In("Idle"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Idle"));
    EXPECT_EQ(Normalized(), 0.0f);
    Frames(4, kDt);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    Frames(12, kDt);
    EXPECT_FLOAT_EQ(Normalized(), 2.0f);  // two full loops

    animator->Play("Dead");
    Frames(6, kDt);
    EXPECT_TRUE(In("Dead"));
    EXPECT_FLOAT_EQ(Normalized(), 1.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).name.empty());
}

// Animator speed and state speed multiply: 2 * 0.5 = 1, so one second moves the 2 s state by 0.5.
// After the animator's speed drops to 1 the state's 0.5 still applies, so the unscaled second adds
// only 0.25. In between, a time scale of 0 holds the clock still.
TEST_F(AnimatorTest, SpeedsScaleTheClockAndUnscaledModeIgnoresTimeScale) {
    animator->speed = 2;
    animator->states[0].speed = 0.5f;
    Frames(4, kDt);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    animator->speed = 1;
    Time::SetTimeScale(0);
    Frames(4, kDt);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(4, kDt);
    // The time scale is set on Time itself and not on this fixture's objects, so it goes back to 1
    // once the steps are done.
    Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(Normalized(), 0.75f);
}

// A trigger is used up by the transition it causes. One that some transition names, but not from
// the current state, stays set until the animator reaches a state where it applies.
TEST_F(AnimatorTest, TriggersTakeTheirTransitionAndWaitUntilOneUsesThem) {
    animator->SetTrigger("Jump");  // no Idle -> Jump transition: stays set
    Frames(1, kDt);
    EXPECT_TRUE(In("Idle"));
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));

    animator->SetTrigger("Run");
    Frames(1, kDt);
    EXPECT_TRUE(In("Running"));
    EXPECT_FLOAT_EQ(Normalized(), 0.25f);  // entered and advanced in the same step
    EXPECT_FALSE(animator->IsTriggerSet("Run"));
    Frames(1, kDt);  // the waiting Jump trigger now applies
    EXPECT_TRUE(In("Jump"));

    // "any" transitions work from every state; a reset trigger does nothing.
    animator->SetTrigger("Die");
    // Jump has played 0.25 s here and 0.5 s after the next step, short of the 1 s at which it
    // would move to Idle by itself. Still being in Jump therefore shows that the reset trigger had
    // no effect.
    animator->ResetTrigger("Die");
    Frames(1, kDt);
    EXPECT_TRUE(In("Jump"));
    animator->SetTrigger("Die");
    Frames(1, kDt);
    EXPECT_TRUE(In("Dead"));

    // Unlike the waiting Jump trigger above, "Fly" is named by no transition at all, so it is
    // refused with a warning and not stored.
    LogCapture log;
    animator->SetTrigger("Fly");
    EXPECT_FALSE(animator->IsTriggerSet("Fly"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "'Fly'"));
}

// The time left over when a one-shot ends is spent in the next state, not dropped: 0.25 s of the 2
// s Idle is 0.125. Without the carry, the result would depend on where the frame boundary fell.
TEST_F(AnimatorTest, OneShotStateHandsOverToItsNextStateCarryingTheOverflow) {
    animator->Play("Jump");
    Frames(5, kDt);  // 1.25 s: 1 in Jump, 0.25 in Idle
    EXPECT_TRUE(In("Idle"));
    EXPECT_FLOAT_EQ(Normalized(), 0.125f);
}

// Play without a time does nothing to a state that is already current, so the 4 steps add up to
// 0.5. Passing an explicit start time of 0 forces a restart, and one step then gives 0.125. An
// unknown name warns and leaves the current state alone.
TEST_F(AnimatorTest, PlayEntersFromTheStartButLeavesTheCurrentStateRunning) {
    Frames(2, kDt);
    animator->Play("Idle");  // already there: goes on (a caller may Play every frame)
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    animator->Play("Idle", 0, 0.0f);
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(Normalized(), 0.125f);
    animator->Play("Running");
    Frames(1, kDt);
    EXPECT_TRUE(In("Running"));
    EXPECT_FLOAT_EQ(Normalized(), 0.25f);

    LogCapture log;
    animator->Play("Nowhere");
    EXPECT_TRUE(In("Running"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "'Nowhere'"));
}

// A step fires the events after its start time up to and including its end time, plus the event at
// 0 on entry. The event at exactly 1.0 thus fires in the step that reaches it and is not repeated
// by the next one.
TEST_F(AnimatorTest, EventsFireOnceEachTimeTheirTimeIsCrossed) {
    AnimationEvent atStart;
    atStart.op = "Hit";
    AnimationEvent counted;
    counted.time = 1.0f;
    counted.op = "Count";
    counted.intArg = 7;
    AnimationEvent said;
    said.time = 1.5f;
    said.op = "Say";
    said.stringArg = "hi";
    animator->states[0].events = {said, counted, atStart};  // any order in data

    Frames(1, kDt);  // entry: the event at 0 fires once
    EXPECT_EQ(Journal(), std::vector<std::string>{"Hit@1"});
    Frames(3, kDt);  // reaches exactly 1.0
    EXPECT_EQ(Journal().back(), "Count 7");
    Frames(3, kDt);  // 1.75
    EXPECT_EQ(Journal().back(), "Say hi");
    EXPECT_EQ(Journal().size(), 3u);
    Frames(1, kDt);  // wraps to the next loop: the event at 0 again
    EXPECT_EQ(Journal().back(), "Hit@8");

    // One long frame across two loop points fires every crossing, in time order.
    Journal().clear();
    // Raised above 4 s so that the long frame reaches the animator whole. Both Hit entries then
    // carry the same frame number, 9, because both loop points are crossed in that one frame.
    engine.settings().maximumDeltaTime = 10;
    Frames(1, 4.0f);  // 2.0 -> 6.0
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Count 7", "Say hi", "Hit@9", "Count 7", "Say hi", "Hit@9"}));
}

// Running's first step covers 0 to 0.25 and so crosses both events. GoIdle at 0.1 switches the
// state, and the Hit at 0.2 is dropped because it belongs to a state already left. The new state's
// entry event waits for the next step and does not join the current one.
TEST_F(AnimatorTest, AnEventThatChangesTheStateEndsThatStepsEvents) {
    AnimationEvent leave;
    leave.time = 0.1f;
    leave.op = "GoIdle";
    AnimationEvent after;
    after.time = 0.2f;
    after.op = "Hit";
    animator->states[1].events = {leave, after};
    AnimationEvent entry;
    entry.op = "Count";
    entry.intArg = 1;
    animator->states[0].events = {entry};
    animator->Play("Running");
    Frames(1, kDt);
    EXPECT_TRUE(In("Idle"));
    EXPECT_EQ(Journal(), std::vector<std::string>{"GoIdle"});
    Frames(1, kDt);  // Idle's entry event fires on its first step
    EXPECT_EQ(Journal().back(), "Count 1");
}

// The event's time is left at its default of 0, so it fires on the first step. An operation that
// nothing on the object offers gives a warning naming it.
TEST_F(AnimatorTest, EventWithoutReceiverWarns) {
    AnimationEvent e;
    e.op = "Nobody";
    animator->states[0].events = {e};
    LogCapture log;
    Frames(1, kDt);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "'Nobody' has no receiver"));
}

// Disabling the component freezes the state and its time, 0.5 before and after. Hiding the object
// clears the triggers and goes back to the first state, where one step gives 0.125. With
// keepStateOnDisable, hiding no longer resets, so Running goes on from 0.25 to 0.5.
TEST_F(AnimatorTest, DisablingPausesHidingResets) {
    animator->SetTrigger("Run");
    Frames(2, kDt);
    animator->set_enabled(false);
    Frames(4, kDt);
    EXPECT_TRUE(In("Running"));
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    animator->set_enabled(true);
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(Normalized(), 0.75f);

    animator->SetTrigger("Jump");
    animator->SetTrigger("Die");
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(animator->IsTriggerSet("Die"));
    Frames(1, kDt);
    EXPECT_TRUE(In("Idle"));
    EXPECT_FLOAT_EQ(Normalized(), 0.125f);

    animator->keepStateOnDisable = true;
    animator->Play("Running");
    Frames(1, kDt);
    object->SetActive(false);
    object->SetActive(true);
    Frames(1, kDt);
    EXPECT_TRUE(In("Running"));
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
}

TEST(AnimatorData, LoadsFromASceneWithClipsEventsAndTransitions) {
    test::EngineFixture fx;
    RegisterAnimTypes();
    InstallAnimation(fx.engine);
    auto savedRoot = Resources::Root();
    // The root must point at the test data before the scene is built, because the "Pendulum" clip
    // is found by name under it.
    Resources::SetRoot(VUVAD_TEST_DATA_DIR);
    auto doc = nlohmann::json::parse(R"({ "objects": [ { "name": "Cannon", "components": [ { "type": "Animator",
        "defaultState": "Rest",
        "states": [ { "name": "Rest", "loop": true },
                    { "name": "Rotate90", "clip": "Pendulum", "next": "Rest",
                      "events": [ { "time": 0.5, "op": "SetTrigger", "stringArg": "Fire" } ] } ],
        "transitions": [ { "trigger": "Rotate90", "to": "Rotate90" } ] } ] } ] })");
    std::vector<GameObject*> roots;
    std::vector<LoadError> errors;
    // Awake is held back while the objects are built and released with the finished roots.
    fx.engine.SuspendAwake();
    bool ok = SceneData::BuildFromJson(doc, "test", roots, errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(ok);
    fx.engine.ResumeAwake(roots);
    Resources::SetRoot(savedRoot);

    auto* a = roots.at(0)->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->states.size(), 2u);
    ASSERT_NE(a->states[1].clip, nullptr);
    EXPECT_FLOAT_EQ(a->states[1].Length(), 2.0f);  // the clip's length
    EXPECT_EQ(a->transitions[0].from, "any");
    a->SetTrigger("Rotate90");
    fx.Frames(1, 0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Rotate90"));
    // After 0.25 s the pendulum is at -15 degrees, which localEulerAngles reports as 345.
    EXPECT_NEAR(roots[0]->transform().localEulerAngles().z, 360.0f - 15.0f, 1e-3f);
    // The event calls the animator's own SetTrigger; no transition uses "Fire", so it only warns.
    LogCapture log;
    fx.Frames(1, 0.25f);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "'Fire'"));
    // With the two steps before, these make 8 * 0.25 = 2 s, so reaching the clip's end is enough
    // to hand over to Rest.
    fx.Frames(6, 0.25f);  // past the 2 s clip: back to Rest
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Rest"));
}

}  // namespace
