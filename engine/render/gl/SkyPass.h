#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/gl/CoveredCells.h"
#include "engine/render/gl/GlCommon.h"

namespace vuvad::gl {

// Fills what the opaque meshes left of the screen with a gradient by the height of each pixel's
// view ray; drawn after them, so that it costs only the pixels it shows. The gradient is laid on a
// dome of rings around the eye, each ring carrying its own colour: a software rasteriser then
// only blends vertex colours per pixel. Cells of the grid known to be hidden are left out.
// While the view does not turn, the gradient is the same every frame: it is kept in a picture of
// its own and copied in place of the clear.
class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    bool Init(std::string* error);
    // Cleared by the caller each frame, then marked with what the opaque meshes hide.
    CoveredCells& hidden() { return hidden_; }
    void Draw(Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, Color zenith, Color horizon,
              Color ground);
    // Fills the whole of the bound framebuffer (`width` by `height`) with the kept picture of the
    // sky, if the view has not turned since the last frame, and returns whether it did; if not, the
    // sky is for `Draw` after the opaque meshes.
    bool DrawKept(Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, Color zenith, Color horizon,
                  Color ground, int width, int height);

private:
    // What the picture of the sky depends on.
    struct Look {
        Vector3 forward, right, up;  // right and up as far as the screen's edges reach
        Color zenith, horizon, ground;
        // Turned by less than about half a pixel, the gradient shifts by less than half a shade.
        bool Near(const Look& other) const;
    };
    void DrawCells(const Look& look, bool all);
    void FreeKept();

    static constexpr int kColumns = 24, kRows = 32;
    Program program_;
    CoveredCells hidden_{kColumns, kRows};
    std::vector<GLuint> indices_;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLint forward_ = -1, right_ = -1, up_ = -1, zenith_ = -1, horizon_ = -1, ground_ = -1;
    Look last_{}, kept_{};
    bool hasLast_ = false, hasKept_ = false;
    GLuint keptFramebuffer_ = 0, keptTexture_ = 0;
    int keptWidth_ = 0, keptHeight_ = 0;
};

}  // namespace vuvad::gl
