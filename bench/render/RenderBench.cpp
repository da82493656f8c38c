// Frames per second of a merge level drawn offscreen at 1280 x 720. For the software figure:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 taskset -c 0,1 build-release/bin/bench_render
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "MergeCourse.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "game/setup/GameSetup.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Window {
    std::unique_ptr<vuvad::gl::GlWindow> window;
    std::unique_ptr<vuvad::gl::GlRenderer> renderer;
    std::string error;

    Window() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = vuvad::gl::GlWindow::Open({"bench", kWidth, kHeight, false, false}, &error);
        if (window) renderer = vuvad::gl::GlRenderer::Create(&error);
        if (renderer) std::printf("renderer: %s\n", window->rendererName().c_str());
        vuvad::Screen::SetSize(kWidth, kHeight);
        vuvad::Canvas::SetScreenSize({kWidth, kHeight});
    }
};

Window& TheWindow() {
    static Window w;
    return w;
}

// Draws frames while the engine runs; a built course has its camera and player carried along it.
void DrawCourse(benchmark::State& state, vuvad::Engine& engine, vuvad::Transform* camera, vuvad::Transform* player) {
    Window& w = TheWindow();
    float z = 0.0f;
    for (auto _ : state) {
        z = z > 190.0f ? 0.0f : z + 0.25f;
        if (player) player->SetPosition({0, 0.8f, z});
        if (camera) camera->SetPosition({0, 6, z - 8});
        engine.RunFrame(1.0f / 60.0f);
        w.renderer->RenderFrame(kWidth, kHeight);
        glFinish();
        w.window->Swap();
    }
    const auto& s = w.renderer->stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = s.drawCalls;
    state.counters["meshes"] = s.meshInstances;
    state.counters["triangles"] = static_cast<double>(s.meshTriangles);
    state.counters["glyphs"] = s.worldGlyphs + s.uiGlyphs;
}

// The built course with its HUD; `shadows` as the "shadows" setting gives it.
void MergeCourse(benchmark::State& state, bool shadows) {
    Window& w = TheWindow();
    if (!w.renderer) return state.SkipWithError(("no OpenGL 3.3: " + w.error).c_str());
    vuvad::Engine engine;
    vuvad::RegisterCoreTypes();
    vuvad::RegisterRenderTypes();
    vuvad::RegisterUiTypes();
    vuvad::InstallRender(engine);
    vuvad::Transform& camera = bench::BuildMergeCourse();
    bench::BuildMergeHud();
    w.renderer->options().shadows = shadows;
    DrawCourse(state, engine, &camera, &vuvad::GameObject::Find("Player")->transform());
    w.renderer->options().shadows = true;
}

void BM_MergeCourse(benchmark::State& state) { MergeCourse(state, true); }
BENCHMARK(BM_MergeCourse)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_MergeCourseNoShadows(benchmark::State& state) { MergeCourse(state, false); }
BENCHMARK(BM_MergeCourseNoShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The shipped merge scene as it stands, the game running but nobody steering (skipped while the
// scene has no camera).
void BM_ShippedMergeScene(benchmark::State& state) {
    Window& w = TheWindow();
    if (!w.renderer) return state.SkipWithError(("no OpenGL 3.3: " + w.error).c_str());
    vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
    vuvad::Engine engine;
    game::SetUpEngine(engine);
    if (!engine.scenes().LoadSceneNow("GamePlay")) return state.SkipWithError("the merge scene does not load");
    engine.RunFrames(30, 1.0f / 60.0f);  // the level manager builds the level and shows its camera
    if (!vuvad::Camera::main()) return state.SkipWithError("the merge scene has no camera yet");
    DrawCourse(state, engine, nullptr, nullptr);
}
BENCHMARK(BM_ShippedMergeScene)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
