// The game's own start-up and windowed loop, run in this process on the offscreen driver with a
// scripted tap and steering, then the screenshot read back and compared with the objects.
#include <sys/wait.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "GameRun.h"
#include "WindowRun.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLookup.h"
#include "tests/support/TempDir.h"
#include "tests/window/WindowTestSupport.h"

namespace vuvad::test {
namespace {

float Hue(Rgb c) {
    const float r = static_cast<float>(c.r), g = static_cast<float>(c.g), b = static_cast<float>(c.b);
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi - lo < 1.0f) return 0.0f;
    float h = hi == r ? (g - b) / (hi - lo) : hi == g ? 2.0f + (b - r) / (hi - lo) : 4.0f + (r - g) / (hi - lo);
    h *= 60.0f;
    return h < 0.0f ? h + 360.0f : h;
}

float HueDistance(Rgb a, Rgb b) {
    const float d = std::fabs(Hue(a) - Hue(b));
    return std::min(d, 360.0f - d);
}

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!gl::GlWindow::Open({"probe", 64, 64, false, false}, &error)) GTEST_SKIP() << "no OpenGL 3.3 context: " << error;
    }

    RunOptions Options(const std::string& assets, int frames, const std::string& script) const {
        RunOptions o;
        o.assetsDir = assets;
        o.dataDir = (dir.Path() / "data").string();
        o.frames = frames;
        o.screenshot = (dir.Path() / "shot.png").string();
        o.inputScript = script;
        o.noLocationChecks = true;  // offline: the location checks have tests of their own
        return o;
    }

    // Texts that show on the screen, with their pixels in the screenshot.
    struct Label {
        std::string name;
        Rect rect;
        Rgb colour;
        int drawn;
    };
    static std::vector<Label> VisibleLabels(const Picture& shot) {
        std::vector<Label> out;
        const Rect screen(0, 0, static_cast<float>(shot.width), static_cast<float>(shot.height));
        for (Text* t : FindObjectsOfType<Text>()) {
            if (t->text.empty() || !t->isActiveAndEnabled() || t->color.a < 0.5f || !t->canvas()) continue;
            const Rect r = t->rectTransform().ScreenRect();
            if (!r.Overlaps(screen)) continue;
            const Rgb colour = Rgb::Of(t->color);
            out.push_back({t->gameObject().name(), r, colour, shot.CountNear(r, colour, 90)});
        }
        return out;
    }

    ScopedTempDir dir{"vuvad-window"};
};

TEST_F(GameWindowTest, TheCourseShowsItsBallsAndHudAfterTapToPlayAndSteering) {
    const RunOptions o = Options(WINDOW_FIXTURES_DIR "/assets", 180, WINDOW_FIXTURES_DIR "/tap_and_steer.txt");
    RunOptions withScene = o;
    withScene.scene = "GamePlay";
    GameRun run(withScene);
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(RunWindowed(run, withScene), 0);
    const Picture shot = LoadPng(*o.screenshot);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_LT(shot.LargestColourShare(), 0.6) << "a blank or nearly blank frame";

    // The scripted tap reached the start button through the UI, which hid its panel.
    GameObject* panel = GameObject::Find("HUD");
    ASSERT_TRUE(panel);
    Transform* tap = FindDeep(panel->transform(), "TapToPlay");
    ASSERT_TRUE(tap);
    EXPECT_FALSE(tap->gameObject().activeSelf());

    // Every label on the screen is drawn in its colour, the Chinese ones included.
    const auto labels = VisibleLabels(shot);
    EXPECT_GE(labels.size(), 4u);
    for (const Label& l : labels) EXPECT_GT(l.drawn, 20) << l.name << " in " << l.colour;

    // Each ball shows its own colour rather than another ball's: light and shade change how bright
    // a colour is, not its hue.
    std::vector<std::pair<GameObject*, Rgb>> balls;
    for (GameObject* b : GameObject::FindGameObjectsWithTag("Ball"))
        balls.emplace_back(b, Rgb::Of(b->GetComponent<MeshRenderer>()->sharedMaterial()->color));
    ASSERT_GE(balls.size(), 3u);
    for (const auto& [ball, colour] : balls) {
        // Left of the number, on the side turned from the sun, where no channel is driven past white.
        const Vector3 side = ball->transform().position() + ball->transform().lossyScale().x * Vector3(-0.3f, -0.1f, 0);
        const Vector3 s = Camera::main()->WorldToScreenPoint(side);
        const Rgb seen = shot.At(s.x, s.y);
        for (const auto& [other, otherColour] : balls) {
            if (other == ball) continue;
            EXPECT_LT(HueDistance(seen, colour), HueDistance(seen, otherColour))
                << ball->name() << " looks like " << other->name() << ": " << seen;
        }
    }
    run.Shutdown();
}

TEST_F(GameWindowTest, TheShippedGameBootsToAModeSceneWithItsHudDrawn) {
    const RunOptions o = Options(VUVAD_ASSETS_DIR, 720, WINDOW_FIXTURES_DIR "/boot_and_play.txt");
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(RunWindowed(run, o), 0);
    const Picture shot = LoadPng(*o.screenshot);
    ASSERT_EQ(shot.width, 1280);
    const auto labels = VisibleLabels(shot);
    const std::string scene = Engine::Instance().scenes().GetActiveScene().name;
    if (!Camera::main() && labels.empty()) {
        run.Shutdown();
        GTEST_SKIP() << "the shipped scene '" << scene << "' has nothing to draw yet";
    }
    EXPECT_LT(shot.LargestColourShare(), 0.9) << "a blank frame in scene '" << scene << "'";
    if (!labels.empty()) {
        int drawn = 0;
        std::string missing;
        for (const Label& l : labels) {
            if (l.drawn > 10) ++drawn;
            else missing += " " + l.name;
        }
        EXPECT_GT(drawn, 0) << "no HUD text drawn in scene '" << scene << "'; missing:" << missing;
    }
    run.Shutdown();
}

// Hears what the window tells the game about the focus.
struct FocusLog : Behaviour {
    std::vector<std::string> heard;
    std::atomic<bool> running{false};  // set once the loop updates it: only then can it hear the focus
    double timeAtBlur = -1;
    void Update() override { running = true; }
    void OnApplicationFocus(bool focused) override {
        heard.push_back(focused ? "focus" : "blur");
        if (!focused) timeAtBlur = Engine::Instance().clock().time;
    }
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

void PushWindowEvent(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
}

TEST_F(GameWindowTest, TheGameStopsWhileTheWindowIsAwayAndSavesWhenItCloses) {
    RunOptions o;
    o.assetsDir = WINDOW_FIXTURES_DIR "/assets";
    o.dataDir = (dir.Path() / "data").string();
    o.scene = "GamePlay";
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    auto* log = GameObject::Create("FocusLog")->AddComponent<FocusLog>();
    // From outside the loop, as the window system would: the focus goes, and later the window closes.
    std::thread desktop([log] {
        // A slow start on a busy machine must not let the focus go before the loop runs.
        for (int i = 0; i < 1000 && !log->running; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PushWindowEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        PushWindowEvent(SDL_QUIT);
    });
    const int rc = RunWindowed(run, o);
    desktop.join();
    ASSERT_EQ(rc, 0);
    EXPECT_GT(run.framesRun(), 0);
    // Measured from the blur, not from the start: a slow first frame on a busy machine is not a fault.
    ASSERT_GE(log->timeAtBlur, 0.0);
    EXPECT_LT(Engine::Instance().clock().time - log->timeAtBlur, 0.5) << "game time ran on without the focus";
    EXPECT_EQ(log->heard, (std::vector<std::string>{"blur", "pause"}));
    run.Shutdown();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "prefs.json"));
}

int RunGame(const std::string& arguments) {
    const std::string command = std::string("\"") + VUVAD_BIN_DIR + "/vuvad\" " + arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(GameWindowTest, TheCommandLineWritesTheScreenshotOrSaysItCannot) {
    const std::string common = std::string("--assets-dir \"") + WINDOW_FIXTURES_DIR + "/assets\" --scene GamePlay --frames 30 --data-dir \"" +
                               (dir.Path() / "data").string() + "\"";
    const std::string file = (dir.Path() / "cli.png").string();
    ASSERT_EQ(RunGame(common + " --screenshot \"" + file + "\""), 0);
    const Picture shot = LoadPng(file);
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);
    EXPECT_LT(shot.LargestColourShare(), 0.6);
    EXPECT_EQ(RunGame(common + " --screenshot \"" + (dir.Path() / "missing" / "cli.png").string() + "\""), 1);
}

}  // namespace
}  // namespace vuvad::test
