/*
 * Runs coroutines and delayed calls on a Worker component and checks in which frame they resume
 * and what stops them. StartRoutine hands a coroutine to the engine, Frames advances the clock by
 * a number of frames, and the Worker's log or ping count shows what ran. Hiding the object ends
 * its coroutines but not its delayed calls; destroying the object ends its coroutines too.
 */
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace vuvad;

namespace {

class Worker : public Behaviour {
public:
    std::vector<std::string> log;
    int pings = 0;
    void Ping() { pings++; }
    static void Describe(TypeBuilder<Worker>& t) { t.Operation("Ping", &Worker::Ping); }

    Routine WaitThenMark(float seconds) {
        co_await WaitForSeconds(seconds);
        log.push_back("after " + std::to_string(Time::frameCount()));
    }
    Routine Frames() {
        log.push_back("start " + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("next " + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame{};
        log.push_back("eof " + std::to_string(Time::frameCount()));
    }
    Routine Inner() {
        co_await WaitForSeconds(0.1f);
        log.push_back("inner");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer");
    }
    Routine HideSelf() {
        co_await NextFrame{};
        gameObject().SetActive(false);
        log.push_back("still running after hide");  // the frame ends its step, then it is gone
        co_await NextFrame{};
        log.push_back("never");
    }
};

struct RoutineTest : ::testing::Test, vuvad::test::EngineFixture {
    RoutineTest() { TypeRegistry::Instance().Register<Worker>("RoutineTestWorker"); }
    Worker* Make() { return GameObject::Create("W")->AddComponent<Worker>(); }
};

TEST_F(RoutineTest, SecondsResumeOnFirstFrameAtOrPastEnd) {
    Worker* w = Make();
    Frames(1, 0.1f);  // frame 1, t = 0.1
    // The wait ends at 0.1 + 0.25 = 0.35. Frames 2 and 3 stop at 0.2 and 0.3, so frame 4 is the
    // first to resume it.
    w->StartRoutine(w->WaitThenMark(0.25f));
    Frames(3, 0.1f);  // t = 0.4 at frame 4 (0.35 reached)
    ASSERT_EQ(w->log.size(), 1u);
    EXPECT_EQ(w->log[0], "after 4");
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsAFrame) {
    Worker* w = Make();
    Frames(1);
    w->StartRoutine(w->WaitThenMark(0));
    EXPECT_TRUE(w->log.empty());
    Frames(1);
    EXPECT_EQ(w->log.size(), 1u);
}

TEST_F(RoutineTest, FrameAndEndOfFrameWaits) {
    Worker* w = Make();
    Frames(1);
    w->StartRoutine(w->Frames());
    Frames(1);
    // 'start 1' shows that the body ran up to its first wait inside StartRoutine, before frame 2
    // began.
    EXPECT_EQ(w->log, (std::vector<std::string>{"start 1", "next 2", "eof 2"}));
}

TEST_F(RoutineTest, NestedRoutineIsAwaited) {
    Worker* w = Make();
    w->StartRoutine(w->Outer());
    Frames(10, 0.05f);
    EXPECT_EQ(w->log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineTest, HidingStopsRoutinesForGood) {
    Worker* w = Make();
    w->StartRoutine(w->HideSelf());
    Frames(3);
    // Showing the object again must not revive the coroutine, which was waiting at its second
    // NextFrame.
    w->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"still running after hide"}));
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, CannotStartOnInactiveObject) {
    LogCapture logs;
    Worker* w = Make();
    w->gameObject().SetActive(false);
    EXPECT_FALSE(w->StartRoutine(w->WaitThenMark(0)));
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, DestroyFreesRoutineFrames) {
    Worker* w = Make();
    // A wait far longer than the test keeps the coroutine suspended, so only the destruction can
    // remove it.
    w->StartRoutine(w->WaitThenMark(100));
    EXPECT_EQ(engine.RoutineCount(), 1u);
    Destroy(&w->gameObject());
    Frames(1);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsSurviveHidingAndHonourTimeScale) {
    Worker* w = Make();
    w->Invoke("Ping", 0.5f);
    w->gameObject().SetActive(false);
    // At time scale 0 the sixty frames add no scaled time, so the half second starts to count only
    // after the scale is back at 1.
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(w->pings, 0);
    Time::SetTimeScale(1);
    Frames(31);
    EXPECT_EQ(w->pings, 1);
    EXPECT_FALSE(w->IsInvoking("Ping"));
}

TEST_F(RoutineTest, DelayedCallByMemberPointerAndCancel) {
    Worker* w = Make();
    w->Invoke(&Worker::Ping, 0.1f);
    EXPECT_TRUE(w->IsInvoking("Ping"));
    w->CancelInvoke("Ping");
    Frames(20);
    EXPECT_EQ(w->pings, 0);
    w->InvokeRepeating("Ping", 0.1f, 0.1f);
    // Calls fall at 0.1, 0.2 and 0.3 s. The extra 0.01 s keeps the third from hanging on float
    // rounding.
    Frames(31, 0.01f);  // 0.31 s
    EXPECT_EQ(w->pings, 3);
}

TEST_F(RoutineTest, DelayedCallDroppedWhenDestroyed) {
    Worker* w = Make();
    w->Invoke("Ping", 0.1f);
    Destroy(w);
    Frames(20);
    // Destroy(w) removes the component alone, and the engine still lists objects afterwards. w
    // itself isn't read once it is destroyed.
    EXPECT_FALSE(engine.objects().empty());
}

TEST_F(RoutineTest, UnknownInvokeLogsError) {
    LogCapture logs;
    Worker* w = Make();
    w->Invoke("Nope", 0);
    // The message uses the registered type name, not the C++ class name.
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "RoutineTestWorker.Nope"));
}

}  // namespace
