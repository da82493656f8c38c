/*
 * Runs a started game in a window. RunWindowed opens the window and its renderer, joins them to
 * the engine and then loops: events, focus, size, one game frame, swap, and a sleep to hold the
 * frame rate. While the window lacks the focus, FocusPause keeps the game and its sound still and
 * the loop just redraws. A screenshot run uses the same loop with a fixed time step, ignores input
 * and focus, and ends by writing a PNG.
 */
#include "WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "SimulatedHost.h"
#include "WindowAudio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/SdlInput.h"
#include "engine/ui/Canvas.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The fixed step makes a screenshot independent of the machine's speed: the default 60 frames are
// one second of game time.
constexpr float kScreenshotFrameSeconds = 1.0f / 60.0f;
constexpr int kDefaultScreenshotFrames = 60;

// Screen, canvas and input each keep their own size, so they are changed together; otherwise
// touches and layout would disagree.
void SetScreenSize(int width, int height) {
    vuvad::Screen::SetSize(width, height);
    vuvad::Canvas::SetScreenSize(vuvad::Vector2(static_cast<float>(width), static_cast<float>(height)));
    vuvad::Input::SetScreenSize(static_cast<float>(width), static_cast<float>(height));
}

// Window and drawable sizes can differ on high-density displays, so event handling gets both.
vuvad::gl::ViewGeometry Geometry(const vuvad::gl::GlWindow& window) {
    vuvad::gl::ViewGeometry g;
    window.WindowSize(g.windowWidth, g.windowHeight);
    window.DrawableSize(g.drawableWidth, g.drawableHeight);
    return g;
}

// The window's parts that must go before the engine does: the renderer, then the window.
struct WindowParts {
    std::unique_ptr<vuvad::gl::GlWindow> window;
    std::unique_ptr<vuvad::gl::GlRenderer> renderer;
    vuvad::gl::GlRenderSystem* system = nullptr;

    // The render system belongs to the engine, which outlives these parts, so it must let go of
    // the renderer first. The renderer goes before the window because its GL objects need the
    // window's context.
    ~WindowParts() {
        if (system) system->Detach();
        renderer.reset();
        window.reset();
    }
};

// Holds the game still while the window is in the background, sound included.
class FocusPause {
public:
    explicit FocusPause(vuvad::Engine& engine) : engine_(engine) {}
    bool paused() const { return paused_; }

    // The messages go out before the listener's state is read, so a pause that a component sets in
    // answer to them is remembered as the game's own.
    void Lose() {
        if (paused_) return;
        paused_ = true;
        engine_.SendApplicationFocus(false);
        engine_.SendApplicationPause(true);
        listenerWasPaused_ = vuvad::AudioListener::pause();
        vuvad::AudioListener::SetPause(true);
        SubmitSound();
    }
    // Puts back the state found by Lose: sound the game had paused itself stays paused. This comes
    // before the messages, so a component's change in answer to them is not overwritten.
    void Regain() {
        if (!paused_) return;
        paused_ = false;
        vuvad::AudioListener::SetPause(listenerWasPaused_);
        SubmitSound();
        engine_.SendApplicationFocus(true);
        engine_.SendApplicationPause(false);
    }

private:
    // No frame runs while paused, so the sound state is handed over now.
    void SubmitSound() { SubmitSoundNow(engine_); }

    vuvad::Engine& engine_;
    bool paused_ = false;
    bool listenerWasPaused_ = false;
};

}  // namespace

// Needs a run whose Start succeeded, since it takes the engine at once. The parts are local, so
// each return path destroys them before the caller's run and its engine go.
int RunWindowed(GameRun& run, const RunOptions& options) {
    using namespace vuvad;
    const bool screenshot = options.screenshot.has_value();
    const int screenshotFrames = options.frames.value_or(kDefaultScreenshotFrames);

    WindowParts parts;
    std::string error;
    gl::GlWindow::Settings settings;
    settings.vsync = !screenshot;  // a screenshot run is not paced by the display
    parts.window = gl::GlWindow::Open(settings, &error);
    if (!parts.window) {
        Log::Error("vuvad: " + error);
        return 1;
    }
    parts.renderer = gl::GlRenderer::Create(&error);
    if (!parts.renderer) {
        Log::Error("vuvad: " + error);
        return 1;
    }
    Engine& engine = run.engine();
    // A render system left by an earlier call was only detached, so it is given the new renderer
    // and no second one is added.
    if (auto* existing = engine.GetSystem<gl::GlRenderSystem>()) {
        existing->Attach(parts.renderer.get());
        parts.system = existing;
    } else {
        parts.system = &engine.AddSystem<gl::GlRenderSystem>(parts.renderer.get());
    }
    // The banner keeps a plain pointer to the host, which holds because the run owns the host and
    // outlives the renderer.
    if (const SimulatedHost* host = run.simulatedHost()) parts.renderer->SetBanner([host] { return host->Overlay(); });
    parts.renderer->options().shadows = run.userSettings().shadows;
    AttachSoundDevice(engine);
    Log::Info("vuvad: drawing with " + parts.window->rendererName());

    gl::SdlInput input;
    FocusPause focus(engine);
    int width = 0, height = 0;
    auto refreshSize = [&] {
        int w = 0, h = 0;
        parts.window->DrawableSize(w, h);
        // Both sizes start at 0, so the first call passes the real size on; later calls do so just
        // when it changes.
        if (w != width || h != height) {
            width = w;
            height = h;
            SetScreenSize(width, height);
        }
    };
    refreshSize();

    auto last = SteadyClock::now();
    long frames = 0;
    while (!Application::quitRequested()) {
        const auto frameStart = SteadyClock::now();
        gl::WindowActions actions;
        const gl::ViewGeometry view = Geometry(*parts.window);
        SDL_Event event;
        // Scripted and screenshot runs are driven by their script alone.
        const bool feedGame = !screenshot && !focus.paused();
        while (SDL_PollEvent(&event)) input.Handle(event, view, feedGame, actions);
        if (actions.quit) break;
        if (actions.toggleFullscreen) parts.window->ToggleFullscreen();
        if (!screenshot && actions.focusLost) {
            // Keys and buttons held down are let go first, because their release events will not
            // reach the game while it is paused.
            input.ReleaseAll();
            focus.Lose();
        }
        if (!screenshot && actions.focusGained && focus.paused()) {
            focus.Regain();
            last = SteadyClock::now();  // the time away is not game time
        }
        refreshSize();
        if (focus.paused()) {
            // Keep the last picture on screen while waiting for the focus to come back.
            parts.renderer->RenderFrame(width, height);
            parts.window->Swap();
            // A null event leaves what arrives in the queue for the next poll. The 100 ms limit
            // redraws the picture about ten times a second without a busy loop.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }

        float dt = kScreenshotFrameSeconds;
        if (!screenshot) {
            const auto now = SteadyClock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // After a long stall, such as a five-second hang, the game advances by at most
            // maximumDeltaTime.
            dt = std::clamp(dt, 0.0f, engine.settings().maximumDeltaTime);
        }
        run.Frame(dt);
        ++frames;

        // The test follows the frame, so --frames 0 still draws one. Pixels are read before the
        // swap, after which the back buffer's content is undefined.
        if (screenshot && frames >= screenshotFrames) {
            const auto pixels = gl::ReadFramebuffer(width, height);
            if (!gl::WritePng(*options.screenshot, width, height, pixels, &error)) {
                Log::Error("vuvad: screenshot: " + error);
                return 1;
            }
            Log::Info("vuvad: wrote " + *options.screenshot + " after " + std::to_string(frames) + " frames");
            return 0;
        }
        parts.window->Swap();
        if (!screenshot && options.frames && frames >= *options.frames) break;

        if (!screenshot) {
            // Holds the game's frame rate also where the swap does not wait for the display (some
            // drivers claim to) or the display is faster; a swap that does wait leaves nothing to sleep.
            const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            // At 60 frames a second the period is 16.67 ms, or 16.17 ms with vsync, so the sleep
            // ends shortly before the display's own wait. It is measured from frameStart, so the
            // frame's work counts towards it.
            const double period = 1.0 / fps - (parts.window->vsync() ? 0.0005 : 0.0);
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<SteadyClock::duration>(
                                                           std::chrono::duration<double>(period)));
        }
    }
    return 0;
}
