/*
 * Feeds raw pointer events to the input layer and checks what fingers, touch pad and joystick make
 * of them. An InputEvents call shows its effect with the next Frame, which updates the LeanTouch
 * fingers, raises their events and sets the axis values. FingerLog records the finger events in
 * the order they arrive. The pad and joystick tests move a held finger and compare the axis or
 * direction with values worked out from its offset in pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputEvents.h"
#include "engine/input/LeanTouch.h"
#include "engine/input/TouchPad.h"
#include "tests/engine/input/InputTestSupport.h"

namespace vuvad {
namespace {

using test::InputFixture;

// A stand-in camera: world x/y are screen pixels / 100, z is the distance.
class FlatCamera : public Behaviour {
public:
    Vector3 ScreenToWorldPoint(Vector3 s) const { return Vector3(s.x / 100, s.y / 100, s.z); }
};

struct FingerLog {
    std::vector<std::string> events;
    LeanFinger* downFinger = nullptr;
    // Kept so the destructor can remove exactly the handlers added here.
    std::vector<std::pair<Event<LeanFinger&>*, Event<LeanFinger&>::Token>> subscriptions;
    FingerLog() {
        auto add = [this](Event<LeanFinger&>& e, Event<LeanFinger&>::Handler h) {
            subscriptions.emplace_back(&e, e.Add(std::move(h)));
        };
        add(LeanTouch::OnFingerDown, [this](LeanFinger& f) {
            events.push_back("down " + std::to_string(f.Index));
            downFinger = &f;
        });
        add(LeanTouch::OnFingerUp, [this](LeanFinger& f) { events.push_back("up " + std::to_string(f.Index)); });
        add(LeanTouch::OnFingerTap, [this](LeanFinger& f) { events.push_back("tap " + std::to_string(f.Index)); });
        add(LeanTouch::OnFingerUpdate, [this](LeanFinger& f) { events.push_back("update " + std::to_string(f.Index)); });
    }
    ~FingerLog() {
        // The events are static and the handlers capture this, so they must be gone before the log
        // is.
        for (auto [event, token] : subscriptions) event->Remove(token);
    }
};

TEST_F(InputFixture, FingersReportStartAndCurrentPositionsInTheWorld) {
    FingerLog log;
    auto& camera = *GameObject::Create("Camera")->AddComponent<FlatCamera>();
    InputEvents::PointerDown(0, 100, 200);
    Frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"down 0", "update 0"}));
    ASSERT_NE(log.downFinger, nullptr);
    LeanFinger* held = log.downFinger;
    EXPECT_TRUE(held->Down());
    EXPECT_EQ(held->Age, 0.0f);

    InputEvents::PointerMove(0, 400, 260);
    Frame();
    // The second frame brings no movement, which makes the per-frame delta zero while the position
    // stays.
    Frame();
    EXPECT_EQ(held->StartScreenPosition, Vector2(100, 200));
    EXPECT_EQ(held->ScreenPosition, Vector2(400, 260));
    EXPECT_EQ(held->ScreenDelta(), Vector2(0, 0)) << "resting this frame";
    // The frame that saw the press left the age at 0; the two since then add 1/60 s each.
    EXPECT_NEAR(held->Age, 2.0f / 60, 1e-6);
    // FlatCamera divides by 100: (400, 260) becomes (4, 2.6).
    EXPECT_EQ(held->GetWorldPosition(10, camera), Vector3(4, 2.6f, 10));
    EXPECT_EQ(held->GetStartWorldPosition(10, &camera), Vector3(1, 2, 10));
    auto lift = [](Vector3 s) { return Vector3(s.x, s.y + 1000, s.z); };
    EXPECT_EQ(held->GetWorldPosition(5, lift), Vector3(400, 1260, 5));

    // Stands in for the main camera. It negates z, so a result of -50 shows that this projection
    // was used.
    ScreenProjection::mainCamera = [](Vector3 s) -> std::optional<Vector3> { return Vector3(s.x, s.y, -s.z); };
    EXPECT_EQ(held->GetWorldPosition(50), Vector3(400, 260, -50)) << "no camera given: the main one";
    Ref<FlatCamera> gone(camera);
    Destroy(&camera.gameObject());
    Frame();
    EXPECT_EQ(held->GetWorldPosition(50, gone), Vector3(400, 260, -50)) << "a destroyed camera: the main one";
    // The hook is static, so it is cleared before later tests can project through it.
    ScreenProjection::mainCamera = nullptr;

    log.events.clear();
    InputEvents::PointerUp(0);
    Frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"update 0", "up 0"})) << "moved too far for a tap";
    EXPECT_TRUE(held->Up());
    EXPECT_EQ(LeanTouch::Fingers.size(), 1u) << "a lifted finger is listed for its last frame";
    // The finger leaves the list with this frame, so held is not read after it.
    Frame();
    EXPECT_TRUE(LeanTouch::Fingers.empty());
}

TEST_F(InputFixture, QuickCloseReleaseIsATapAndFingersKeepTheirIdentity) {
    FingerLog log;
    InputEvents::PointerDown(0, 300, 300);
    InputEvents::PointerDown(1, 900, 300);
    Frame();
    ASSERT_EQ(LeanTouch::Fingers.size(), 2u);
    LeanFinger* first = LeanTouch::Fingers[0];
    LeanFinger* second = LeanTouch::Fingers[1];
    EXPECT_EQ(first->Index, 0);
    EXPECT_EQ(second->Index, 1);

    InputEvents::PointerMove(1, 910, 305);
    InputEvents::PointerUp(1);
    log.events.clear();
    Frame();
    // Press and release are one frame apart and about 11 pixels from each other, since the move
    // was (10, 5). The release frame still reports the movement before the lift.
    EXPECT_EQ(log.events, (std::vector<std::string>{"update 0", "update 1", "up 1", "tap 1"}));
    EXPECT_EQ(LeanTouch::Fingers[0], first) << "the other finger's record does not move";
    EXPECT_EQ(second->ScreenPosition, Vector2(910, 305));

    for (int i = 0; i < 20; ++i) Frame();  // held past the tap threshold
    // The finger did not move, so only the time held, over 20/60 s, rules out a tap.
    InputEvents::PointerUp(0);
    log.events.clear();
    Frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"update 0", "up 0"}));
}

TEST_F(InputFixture, FingersThatStartOverTheUiCanBeLeftOut) {
    Input::isPointerOverUi = [](int id) { return id == 1; };
    InputEvents::PointerDown(0, 10, 10);
    InputEvents::PointerDown(1, 20, 20);
    Frame();
    EXPECT_TRUE(LeanTouch::Fingers[1]->StartedOverGui);
    auto open = LeanTouch::GetFingers(true);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->Index, 0);
    EXPECT_EQ(LeanTouch::GetFingers(false).size(), 2u);
    EXPECT_TRUE(LeanTouch::GetFingers(false, false, 1).empty()) << "two fingers where one is required";
}

TEST_F(InputFixture, ProjectingWithoutACameraLogsOnceAndGivesZero) {
    InputEvents::PointerDown(0, 10, 10);
    Frame();
    LogCapture log;
    LeanFinger* f = LeanTouch::Fingers.at(0);
    EXPECT_EQ(f->GetWorldPosition(10), Vector3::zero());
    // A null camera counts as none given; this second failure must not log again.
    EXPECT_EQ(f->GetStartWorldPosition(10, nullptr), Vector3::zero());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1u);
}

// ---- touch pad ----

struct TouchPadTest : InputFixture {
    TouchPad* pad = nullptr;
    TouchPadTest() {
        auto* o = GameObject::Create("TouchPad");
        pad = o->AddComponent<TouchPad>();
        // The area is given in fractions of the screen, so the pad ends at y = 360.
        pad->areaMin = {0, 0};
        pad->areaMax = {1, 0.5f};  // the lower half of 1280 × 720
        pad->sensitivity = 0.05f;
        pad->decaySpeed = 6;
    }
};

TEST_F(TouchPadTest, DraggingDrivesHorizontalAndItDecaysAtRestAndAfterLifting) {
    InputEvents::PointerDown(0, 640, 100);
    Frame();
    EXPECT_TRUE(pad->isPressed());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    InputEvents::PointerMove(0, 650, 100);
    Frame();
    // 10 pixels × sensitivity 0.05 = 0.5. The next drag of -50 pixels gives -2.5, which is limited
    // to -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    InputEvents::PointerMove(0, 600, 500);  // outside the pad now: still its finger
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f) << "clamped";
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.9f) << "resting: 6 per second back to 0";
    InputEvents::PointerUp(0);
    Frame();
    Frame();
    EXPECT_FALSE(pad->isPressed());
    // Two more frames at 6/60 = 0.1 each: -0.9, -0.8, -0.7.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.7f);
    for (int i = 0; i < 10; ++i) Frame();
    // Seven of the ten frames would do; the value stops at exactly 0 and does not swing past it.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(TouchPadTest, FingersLandingOutsideAreIgnoredAndHidingThePadReleasesTheAxis) {
    InputEvents::PointerDown(0, 640, 600);
    Frame();
    InputEvents::PointerMove(0, 700, 600);
    Frame();
    EXPECT_FALSE(pad->isPressed());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // Finger 0 is still down outside the pad, and must not keep it from taking finger 1.
    InputEvents::PointerDown(1, 100, 100);
    Frame();
    InputEvents::PointerMove(1, 110, 100);
    Frame();
    EXPECT_EQ(pad->fingerId(), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    pad->gameObject().SetActive(false);
    // No frame runs in between: hiding the pad must clear the axis at once.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    InputEvents::KeyDown(KeyCode::RightArrow);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "the keys still drive the axis";
}

// ---- joystick ----

TEST_F(InputFixture, JoystickDirectionFollowsTheHandleWithinItsRange) {
    auto* stick = GameObject::Create("Stick")->AddComponent<Joystick>();
    stick->areaMin = {0, 0};
    stick->areaMax = {640, 360};
    stick->normalizedArea = false;
    stick->handleRange = 100;
    stick->deadZone = 0.2f;
    stick->verticalAxis = "Vertical";

    struct Case {
        Vector2 to;
        Vector2 direction;
    };
    // Direction is the offset from (200, 200) divided by the range of 100. (210, 210) is about 14
    // pixels away, or 0.14, below the dead zone of 0.2; (260, 280) is exactly 100 away and gives
    // (0.6, 0.8).
    const Case cases[] = {
        {{250, 200}, {0.5f, 0}},    // half the range right
        {{200, 100}, {0, -1}},      // past the range: length 1
        {{210, 210}, {0, 0}},       // inside the dead zone
        {{260, 280}, {0.6f, 0.8f}},
    };
    InputEvents::PointerDown(0, 200, 200);  // floating: the centre is where the finger lands
    Frame();
    EXPECT_EQ(stick->center(), Vector2(200, 200));
    for (const Case& c : cases) {
        InputEvents::PointerMove(0, c.to.x, c.to.y);
        Frame();
        EXPECT_EQ(stick->Direction(), c.direction) << c.to.x << "," << c.to.y;
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.8f);
    EXPECT_EQ(stick->HandlePosition(), Vector2(260, 280));

    InputEvents::PointerUp(0);
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2::zero());
    EXPECT_FALSE(stick->isPressed());

    stick->floating = false;  // fixed: the centre is the area's
    InputEvents::PointerDown(0, 100, 100);
    Frame();
    // Half of 640 × 360. The press itself is already about 234 pixels from this centre, so it
    // steers without a move.
    EXPECT_EQ(stick->center(), Vector2(320, 180));
    EXPECT_NEAR(stick->Horizontal(), -0.9398f, 1e-4);  // (−220, −80) scaled down to length 1
    EXPECT_NEAR(stick->Vertical(), -0.3417f, 1e-4);
}

}  // namespace
}  // namespace vuvad
