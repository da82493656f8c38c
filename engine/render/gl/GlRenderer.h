#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/gl/RenderTypes.h"

namespace vuvad::gl {

struct SharedResources;
class SceneRenderer;
class UiRenderer;

// The OpenGL 3.3 front end: draws the world through the cameras, the canvases over it and, last,
// an optional banner of host text. Made and used with its GL context current; destroy it before
// the context.
class GlRenderer {
public:
    // Null with *error when the context is older than 3.3 or a shader does not build.
    static std::unique_ptr<GlRenderer> Create(std::string* error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws one frame into the current framebuffer of `width` x `height` pixels.
    void RenderFrame(int width, int height);

    // Text to show over the game each frame ("" for none): the simulated host's panels.
    void SetBanner(std::function<std::string()> banner) { banner_ = std::move(banner); }

    RenderOptions& options() { return options_; }
    const RenderStats& stats() const { return stats_; }

private:
    GlRenderer();

    std::unique_ptr<SharedResources> shared_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::function<std::string()> banner_;
    RenderOptions options_;
    RenderStats stats_;
    std::set<unsigned> reportedErrors_;
};

// Draws through a renderer from the engine's render step. The engine owns the system and may
// outlive the GL context: Detach() before destroying the renderer.
class GlRenderSystem final : public EngineSystem {
public:
    explicit GlRenderSystem(GlRenderer* renderer) : renderer_(renderer) {}
    void Render() override;
    void Attach(GlRenderer* renderer) { renderer_ = renderer; }
    void Detach() { renderer_ = nullptr; }
    GlRenderer* renderer() const { return renderer_; }

private:
    GlRenderer* renderer_;
};

// The current framebuffer's pixels, RGBA8 with the top row first (as image files store them).
std::vector<std::uint8_t> ReadFramebuffer(int width, int height);
// False with *error when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaTopFirst,
              std::string* error);

}  // namespace vuvad::gl
