/*
 * Draws a frame by running the scene, the UI and an optional banner over one set of shared
 * textures, fonts and glyphs, and turns finished frames into image files. Create builds the shared
 * resources first because both passes are constructed with a reference to them. ReadFramebuffer
 * returns rows in the order WritePng expects.
 */
#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"

#include "engine/render/Screen.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiRenderer.h"

namespace vuvad::gl {

// Defined here, where the types held by the unique pointers are complete. Members are destroyed in
// reverse order, so both passes go before the resources they refer to.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
    // The version is coded as major * 10 + minor, so 31 is reported as "3.1".
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is needed; the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                            std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->shared_ = std::make_unique<SharedResources>();
    r->scene_ = std::make_unique<SceneRenderer>(*r->shared_);
    r->ui_ = std::make_unique<UiRenderer>(*r->shared_);
    // The UI is not initialised if the scene fails, so the scene's message is kept.
    if (!r->scene_->Init(error) || !r->ui_->Init(error)) return nullptr;
    return r;
}

void GlRenderer::RenderFrame(int width, int height) {
    // Reset before the size check, so a skipped frame reports fresh statistics rather than the
    // last frame's.
    stats_ = RenderStats{};
    if (width <= 0 || height <= 0) return;
    // The atlas may be emptied only here, before either pass looks up glyphs for this frame.
    shared_->atlas.BeginFrame();
    scene_->Render(width, height, options_, stats_);
    if (options_.drawUi) ui_->Render(width, height, options_, stats_);
    if (banner_) ui_->DrawBanner(banner_(), width, height, stats_);
    // A GL error means a frame drew wrongly; once per kind is enough to go on.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (reportedErrors_.insert(e).second) Log::Error("OpenGL error " + std::to_string(e) + " while drawing a frame");
}

void GlRenderSystem::Render() {
    if (renderer_) renderer_->RenderFrame(Screen::width(), Screen::height());
}

std::vector<std::uint8_t> ReadFramebuffer(int width, int height) {
    std::vector<std::uint8_t> bottomFirst(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Without this, GL could pad rows, and the buffer has room only for tightly packed ones.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
    std::vector<std::uint8_t> out(bottomFirst.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first: at height 720, output row 0 is read from row 719.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * row], &bottomFirst[static_cast<std::size_t>(height - 1 - y) * row], row);
    // The window may keep any alpha; a picture of it is opaque.
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaTopFirst,
              std::string* error) {
    if (width <= 0 || height <= 0 ||
        rgbaTopFirst.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    // The last argument is the row stride in bytes, four per pixel without padding.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgbaTopFirst.data(), width * 4)) {
        if (error) *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace vuvad::gl
