// Merge play drawn frame after frame at 60 frames a second while physics steps at 50: every frame
// must show the course moved on, never the last picture again.
#include <algorithm>
#include <cstring>
#include <memory>

#include "GameRun.h"
#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TempDir.h"
#include "tests/window/WindowTestSupport.h"

namespace vuvad::test {
namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr float kFrame = 1.0f / 60.0f;

// Share of pixels that differ between two pictures of the same size.
double ChangedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) changed += std::memcmp(&a[i], &b[i], 3) != 0;
    return static_cast<double>(changed) / static_cast<double>(a.size() / 4);
}

TEST(SmoothMotionTest, EveryFrameOfMergePlayShowsTheCourseMovedOn) {
    UseHeadlessDevices();
    std::string error;
    auto window = gl::GlWindow::Open({"capture", kWidth, kHeight, false, false}, &error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context: " << error;
    auto renderer = gl::GlRenderer::Create(&error);
    if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context: " << error;

    ScopedTempDir dir{"vuvad-smooth"};
    RunOptions o;
    o.assetsDir = VUVAD_ASSETS_DIR;
    o.dataDir = (dir.Path() / "data").string();
    o.mode = "merge";
    o.bot = true;
    o.seed = 1;
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    Screen::SetSize(kWidth, kHeight);
    Canvas::SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    Input::SetScreenSize(static_cast<float>(kWidth), static_cast<float>(kHeight));

    // Until the bot has started the level and the ball rolls (a unit on, so that the capture is over
    // before the ball meets the free ball of 4 at 22).
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_TRUE(player);
    const float startZ = player->transform().position().z;
    for (int i = 0; i < 600 && player->transform().position().z < startZ + 1.0f; ++i) run.Frame(kFrame);
    ASSERT_GT(player->transform().position().z, startZ + 1.0f) << "the ball never started rolling";

    // The ball rolls on at a steady speed meanwhile (checked below), so every frame should move.
    struct Frame {
        double changed;     // share of pixels unlike the frame before
        float ball, camera;  // how far the ball as drawn and the camera went along the course
    };
    std::vector<Frame> frames;
    std::vector<std::uint8_t> last;
    float lastBall = DrawnPose::Position(player->transform()).z;
    float lastCamera = Camera::main()->transform().position().z;
    const float captureStartZ = player->transform().position().z;
    for (int i = 0; i < 120; ++i) {
        run.Frame(kFrame);
        renderer->RenderFrame(kWidth, kHeight);
        std::vector<std::uint8_t> picture = gl::ReadFramebuffer(kWidth, kHeight);
        window->Swap();
        const float ball = DrawnPose::Position(player->transform()).z;
        const float camera = Camera::main()->transform().position().z;
        if (!last.empty()) frames.push_back({ChangedShare(last, picture), ball - lastBall, camera - lastCamera});
        last = std::move(picture);
        lastBall = ball;
        lastCamera = camera;
    }
    ASSERT_GT(player->transform().position().z, captureStartZ + 10.0f) << "the ball stopped during the capture";

    // A frame without a physics step draws the ball and the camera where they were: no advance,
    // and a picture that changes only where the HUD or another effect moves (a dip between its
    // neighbours). With the ball drawn between steps, each frame goes on by about the same.
    auto median = [&](auto field) {
        std::vector<float> v;
        for (const Frame& f : frames) v.push_back(f.*field);
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const float ballStep = median(&Frame::ball), cameraStep = median(&Frame::camera);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        EXPECT_GT(f.ball, 0.5f * ballStep) << "frame " << i << ": the ball as drawn stood still";
        EXPECT_GT(f.camera, 0.5f * cameraStep) << "frame " << i << ": the camera stood still";
        if (i > 0 && i + 1 < frames.size()) {
            EXPECT_GT(f.changed, 0.7 * std::min(frames[i - 1].changed, frames[i + 1].changed))
                << "frame " << i << " repeats the picture before it";
        }
    }
    run.Shutdown();
}

}  // namespace
}  // namespace vuvad::test
