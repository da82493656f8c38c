#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace vuvad::gl {

// An SDL window with an OpenGL 3.3 core context made current on the calling thread. Works with
// SDL_VIDEODRIVER=offscreen (no display) and under Xvfb.
class GlWindow {
public:
    struct Settings {
        std::string title = "VuvadAzav 2048";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool vsync = true;
    };

    // Null with *error when no window or no 3.3 core context can be made.
    static std::unique_ptr<GlWindow> Open(const Settings& settings, std::string* error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    // Pixels GL draws into, and the window's size in the units mouse positions use.
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    void Swap();
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // The driver agreed to wait for the display on each swap (some agree and do not wait).
    bool vsync() const { return vsync_; }
    // "llvmpipe (LLVM 15.0.6, 256 bits)"...
    std::string rendererName() const;

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool fullscreen_ = false;
};

}  // namespace vuvad::gl
