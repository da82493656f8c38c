/*
 * Replays pointer events and checks the horizontal and vertical input that comes out. Play sends a
 * table of steps, runs one frame for each and reads the result through a callback, so one loop
 * serves two readers. They differ in where they measure from: Swerve from the pointer's place a
 * frame ago, TouchInputProvider from where the touch landed. The last test follows a swipe through
 * the shipped scene to the ball's own provider.
 */
#include "engine/input/InputEvents.h"
#include "game/rollingball/BallInputProvider.h"
#include "game/rollingball/Swerve.h"
#include "game/rollingball/TouchInputProvider.h"
#include "tests/game/rollingball/RollingWorld.h"

namespace rolling_test {
namespace {

using RollingBall::MyScripts::BallInputProvider;
using RollingBall::MyScripts::Swerve;
using RollingBall::MyScripts::TouchInputProvider;
using vuvad::InputEvents;

// One frame of pointer 0, then what the reader made of it.
struct Step {
    // Hold and None send no event, so their x and y are ignored. The two names merely tell the
    // reader whether the pointer is down.
    enum { Down, Move, Hold, Up, None } what;
    float x, y;
    float h, v;  // expected inputs after the frame
};

void Play(RollingWorld& w, const std::vector<Step>& steps, const std::function<std::pair<float, float>()>& read) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.what == Step::Down) InputEvents::PointerDown(0, s.x, s.y);
        if (s.what == Step::Move) InputEvents::PointerMove(0, s.x, s.y);
        if (s.what == Step::Up) InputEvents::PointerUp(0, s.x, s.y);
        // The event is sent before the frame, so the component sees it in the frame whose result
        // is read next.
        w.Frames(1);
        auto [h, v] = read();
        EXPECT_FLOAT_EQ(h, s.h) << "step " << i;
        EXPECT_FLOAT_EQ(v, s.v) << "step " << i;
    }
}

TEST_F(RollingWorld, TheSwipeReaderGivesThePointersTravelSinceTheLastFrame) {
    auto* swerve = vuvad::GameObject::Create("HUD")->AddComponent<Swerve>();
    // The move to (125, 95) gives -5 and 5 because it is measured from (130, 90), not from the
    // landing point (100, 100).
    Play(*this,
         {{Step::Down, 100, 100, 0, 0},
          {Step::Move, 130, 90, 30, -10},
          {Step::Hold, 0, 0, 0, 0},  // held still
          {Step::Move, 125, 95, -5, 5},
          {Step::Up, 125, 95, 0, 0},
          {Step::None, 0, 0, 0, 0}},
         [&] { return std::make_pair(swerve->MoveFactorX(), swerve->MoveFactorY()); });
    EXPECT_FALSE(swerve->OnScreenHold());
}

TEST_F(RollingWorld, TheTouchProviderGivesTheTravelFromWhereTheTouchLanded) {
    auto* touch = vuvad::GameObject::Create("Ball")->AddComponent<TouchInputProvider>();
    // Everything counts from (100, 100): at (200, 100) the travel is 100 and 0, although the last
    // move alone was 40 and 30.
    Play(*this,
         {{Step::Down, 100, 100, 0, 0},  // not moved yet
          {Step::Move, 160, 70, 60, -30},
          {Step::Move, 200, 100, 100, 0},
          {Step::Hold, 0, 0, 100, 0},  // still the travel of a touch that has moved
          {Step::Up, 200, 100, 0, 0},
          {Step::Down, 10, 10, 0, 0}},  // a new touch starts from nothing
         [&] { return std::make_pair(touch->GetHorizontalInput(), touch->GetVerticalInput()); });
}

TEST_F(RollingWorld, TheBallsInputIsTheHudsSwipe) {
    StartScene(0);
    auto* provider = Manager().ball->GetComponent<BallInputProvider>();
    ASSERT_NE(provider, nullptr);
    Seconds(0.3f);
    InputEvents::PointerDown(0, 640, 300);
    Frames(1);
    // From (640, 300) to (652, 320) is 12 across and 20 up.
    InputEvents::PointerMove(0, 652, 320);
    Frames(1);
    EXPECT_FLOAT_EQ(provider->GetHorizontalInput(), 12.0f);
    EXPECT_FLOAT_EQ(provider->GetVerticalInput(), 20.0f);
    // With the HUD away (the skin page) the last swipe does not steer on.
    Manager().uiManager->SwitchMenu(PlayerPrefsHandler::BallCustomization);
    // The pointer is still down and moves another 48 across, so the zeros below come from the
    // hidden HUD and not from a lack of input.
    InputEvents::PointerMove(0, 700, 330);
    Frames(2);
    EXPECT_FLOAT_EQ(provider->GetHorizontalInput(), 0.0f);
    EXPECT_FLOAT_EQ(provider->GetVerticalInput(), 0.0f);
}

}  // namespace
}  // namespace rolling_test
