/*
 * Feeds queued input events to the engine and checks what game code reads back through Input.
 * Events pushed with InputEvents wait in a queue, and Frame() runs one engine frame of 1/60 s that
 * takes them in, so the tests push first, run a frame, then read. Down and up edges, touch phases
 * and pointer travel describe a single frame, while held keys and overrides last until another
 * event changes them. Timing expectations therefore depend on the exact number of Frame() calls.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputEvents.h"
#include "tests/engine/input/InputTestSupport.h"

namespace vuvad {
namespace {

using test::InputFixture;

TEST_F(InputFixture, KeyDownAndUpHoldForExactlyTheFrameAfterTheEvent) {
    InputEvents::KeyDown(KeyCode::Space);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "nothing changes before the next frame starts";
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());

    InputEvents::KeyDown(KeyCode::Space);  // auto-repeat from a window: no second down
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));

    InputEvents::KeyUp(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    // A frame without events is enough to clear the up edge.
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
}

// Down and up arriving in one batch (a quick click, a scripted tap) are seen on two frames, and
// everything queued after them waits too, so the order of events is never rearranged.
TEST_F(InputFixture, AChangeBackInTheSameFrameWaitsForTheNextFrame) {
    // Frame 1 takes the pointer down and stops at the up, because pointer 0 has already changed.
    // Frame 2 takes the up and V's down, then stops at V's up, which frame 3 takes.
    InputEvents::PointerDown(0, 100, 200);
    InputEvents::PointerUp(0);
    InputEvents::KeyDown(KeyCode::V);
    InputEvents::KeyUp(KeyCode::V);

    Frame();
    // Stop here if the touch is missing, since GetTouch with a bad index logs an error and returns
    // a default touch.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::V));
    // The pointer up, V down and V up are left. V's down conflicts with nothing but stands behind
    // the blocked pointer up.
    EXPECT_EQ(InputEvents::Pending(), 3u);

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));

    // An ended touch is listed for one frame and then dropped.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::V));
    EXPECT_EQ(InputEvents::Pending(), 0u);
}

TEST_F(InputFixture, TouchPhasesAndDeltasFollowThePointer) {
    struct Step {
        std::vector<InputEvent> events;
        TouchPhase phase;
        Vector2 position, delta;
    };
    // The steps share one pointer and must run in this order, as each delta is measured from the
    // previous frame's position. Two moves in one frame merge into one: from (10,20) to (25,30)
    // gives (15,10). The up carries its own position, so the Ended frame still reports travel of
    // (5,0).
    const std::vector<Step> steps = {
        {{InputEvent::PointerDown(0, 10, 20)}, TouchPhase::Began, {10, 20}, {0, 0}},
        {{InputEvent::PointerMove(0, 15, 20), InputEvent::PointerMove(0, 25, 30)}, TouchPhase::Moved, {25, 30}, {15, 10}},
        {{}, TouchPhase::Stationary, {25, 30}, {0, 0}},
        {{InputEvent::PointerUp(0, 30, 30)}, TouchPhase::Ended, {30, 30}, {5, 0}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        for (const auto& e : steps[i].events) InputEvents::Push(e);
        Frame();
        ASSERT_EQ(Input::touchCount(), 1);
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, steps[i].phase);
        EXPECT_EQ(t.position, steps[i].position);
        EXPECT_EQ(t.deltaPosition, steps[i].delta);
    }
    // Down and cancel of one pointer need two frames. By the second, pointer 0's ended touch has
    // gone, so finger 3 sits at index 0: the index is a place in the list, not the finger id.
    InputEvents::PointerDown(3, 1, 1);
    InputEvents::PointerCancel(3);
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "only pointer 0 is the mouse";
}

TEST_F(InputFixture, PointerAxesCountTravelButNotLanding) {
    InputEvents::PointerMove(0, 100, 100);  // hovering moves the mouse, makes no touch
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Pointer travel is scaled by 0.1, so 100 pixels read as 10.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10.0f);

    InputEvents::PointerDown(0, 500, 400);  // a finger landing elsewhere is not a swipe
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    EXPECT_EQ(Input::mousePosition(), Vector3(500, 400, 0));

    // From (500,400) the travel is (20,-10), read as 2 and -1. Two notches of wheel scale the same
    // way to -0.2.
    InputEvents::PointerMove(0, 520, 390);
    InputEvents::Wheel(-2);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.2f);
    // Travel and wheel belong to one frame, so a frame without movement reads zero.
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputFixture, KeyAxesRampTowardsTheirTargetAndSnapOnReversal) {
    InputEvents::KeyDown(KeyCode::RightArrow);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // The smoothed value climbs by 3 per second, which is 0.05 in one frame, while the raw value
    // jumps at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-6);
    // Twenty frames cover the ramp from 0 to 1. The extra ones show that it stops at exactly 1.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    InputEvents::KeyUp(KeyCode::RightArrow);
    InputEvents::KeyDown(KeyCode::A);
    Frame();  // different keys change together; reversal goes through zero, not down the ramp
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // The smoothed value was 1. Ramping down would give 0.95; snapping to zero and taking one step
    // gives -0.05.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-6);

    // A is still held from the previous step, so -1 and +1 add up to 0.
    InputEvents::KeyDown(KeyCode::D);  // both ways at once cancel out
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputFixture, OverridesCombineByMagnitudeAndZeroHandsTheAxisBack) {
    InputEvents::AxisOverride("Horizontal", 0.5f);
    InputEvents::AxisOverride("Throttle", -0.25f);
    Frame();
    // An override is not smoothed: it reads 0.5 after one frame, where a key would have reached
    // only 0.05.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), -0.25f);

    InputEvents::KeyDown(KeyCode::LeftArrow);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f) << "the key outweighs the override";
    // One frame after the key went down its smoothed value is just -0.05, smaller in size than
    // 0.5.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f) << "until the smoothed key value passes it";

    InputEvents::KeyUp(KeyCode::LeftArrow);
    // An override stays until it is set to zero. The frames that follow give the key's own ramp
    // time to return to 0.
    InputEvents::AxisOverride("Horizontal", 0);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, UnknownAxisWarnsOnceAndReadsZero) {
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // The warning is shared by both getters, so this second read adds none.
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("Jump"));
}

TEST_F(InputFixture, SingleTouchModeIgnoresASecondFingerUntilItLifts) {
    Input::SetMultiTouchEnabled(false);
    InputEvents::PointerDown(0, 10, 10);
    InputEvents::PointerDown(1, 50, 50);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // With multi-touch off, the second finger's down made no touch, and its later move and up must
    // not make or alter one either.
    InputEvents::PointerMove(1, 60, 60);
    InputEvents::PointerUp(1);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    Input::SetMultiTouchEnabled(true);
    // A new down is what brings finger 1 in; finger 0 has stayed down throughout.
    InputEvents::PointerDown(1, 50, 50);
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputFixture, BadTouchIndexLogsAndGivesADefaultTouch) {
    LogCapture log;
    Touch t = Input::GetTouch(0);
    // A default touch has the same id as a real finger 0, so the id can't tell a caller that the
    // index was bad. The logged error does.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace vuvad
