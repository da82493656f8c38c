#include "engine/input/InputEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/common/PlayerPrefsHandler.h"
#include "tests/game/rollingball/RollingWorld.h"

namespace rolling_test {
namespace {

using vuvad::InputEvents;

// The screen centre of a widget, found by its path under a root object.
vuvad::Vector2 CentreOf(const char* root, std::string_view path) {
    vuvad::Transform* t = vuvad::GameObject::Find(root)->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    vuvad::Canvas::LayoutAll();
    const vuvad::Rect r = t->gameObject().GetComponent<vuvad::RectTransform>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST_F(RollingWorld, TheCarouselsRollingBallPageOpensAPlayableCourseAndItsFailScreenLeadsBack) {
    GameData::MyScripts::PlayerPrefsHandler::SetBool("HasAskedForAge", true);
    ASSERT_TRUE(engine->scenes().LoadSceneNow("MySplash"));
    Seconds(3.5f);
    // Two swipes to the right: past infinite mode to the rolling ball.
    for (int swipe = 0; swipe < 2; ++swipe) {
        InputEvents::PointerDown(0, 400, 360);
        Frames(3);
        InputEvents::PointerMove(0, 600, 360);
        Frames(3);
        InputEvents::PointerMove(0, 900, 360);
        Frames(3);
        InputEvents::PointerUp(0, 900, 360);
        Seconds(1.0f);
    }
    InputEvents::PointerDown(0, 640, 360);
    Frames(1);
    InputEvents::PointerUp(0, 640, 360);
    ASSERT_TRUE(RunUntil([&] { return engine->scenes().GetActiveScene().name == "RollingBall"; }, 5.0f));
    EXPECT_EQ(engine->scenes().GetActiveScene().buildIndex, 3);
    EXPECT_EQ(GameData::MyScripts::PlayerPrefsHandler::CurrentMode(), GameData::MyScripts::GameMode::RollingBall);

    // The course is laid and a swipe up the screen sends the ball down it.
    ASSERT_TRUE(RunUntil([&] { return GamePlayManager::Instance() && Manager().gameStartFlag; }, 2.0f));
    const float z0 = Manager().ball->transform().position().z;
    InputEvents::PointerDown(0, 640, 150);
    Frames(1);
    for (int i = 1; i <= 25; ++i) {
        InputEvents::PointerMove(0, 640, 150.0f + 12.0f * static_cast<float>(i));
        Frames(1);
    }
    InputEvents::PointerUp(0, 640, 450);
    Seconds(2.0f);
    EXPECT_GT(Manager().ball->transform().position().z, z0 + 3.0f);

    // Out of lives, the fail screen offers the way back to the mode carousel.
    Manager().LevelFail(0.1f);
    Seconds(0.3f);
    ASSERT_TRUE(Manager().uiManager->GetActiveMenu(PlayerPrefsHandler::LevelFail));
    const vuvad::Vector2 modes = CentreOf("UI", "LevelFail/Modes");
    InputEvents::PointerDown(0, modes.x, modes.y);
    Frames(1);
    InputEvents::PointerUp(0, modes.x, modes.y);
    ASSERT_TRUE(RunUntil([&] { return engine->scenes().GetActiveScene().name == "MySplash"; }, 3.0f));
}

}  // namespace
}  // namespace rolling_test
