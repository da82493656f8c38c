/*
 * Opens an SDL window, makes an OpenGL context for it current and wraps swapping, sizes and
 * full-screen switching. Open goes through SDL start-up, attributes, window, context and version
 * check in that order, and any failure yields null. The destructor undoes the same steps in
 * reverse and copes with a window that was only partly set up.
 */
#include "engine/render/gl/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace vuvad::gl {

std::unique_ptr<GlWindow> GlWindow::Open(const Settings& settings, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<GlWindow> {
        // SDL's message is copied now, before the destructor of a half-built window makes further
        // SDL calls.
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // No window object exists yet, so a failure here does not reach the destructor's matching
    // quit.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL's video");
    // A full-screen game should not vanish when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // These attributes must be set before the window and context are created, as SDL reads them
    // then.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // From here on the window's destructor undoes whatever was set up.
    std::unique_ptr<GlWindow> w(new GlWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                  settings.height, flags);
    if (!w->window_) return fail("cannot open a window");
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail("cannot make an OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) return fail("cannot use the OpenGL context");
    if (epoxy_gl_version() < 33) {
        if (error) *error = "the OpenGL context is older than 3.3";
        return nullptr;
    }
    // The interval is read back because a successful request alone does not show that it took
    // effect.
    w->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

GlWindow::~GlWindow() {
    // The context goes before the window it was made for, and members still null are skipped.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void GlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // The flag is flipped back if SDL refuses, so it keeps matching the window. The desktop mode
    // leaves the display's resolution alone.
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) fullscreen_ = !fullscreen_;
}

std::string GlWindow::rendererName() const {
    const auto* name = glGetString(GL_RENDERER);
    // glGetString can return null, from which a std::string must not be built.
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace vuvad::gl
