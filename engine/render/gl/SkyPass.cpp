/*
 * Draws a three-colour sky gradient on a grid at the far plane, either straight into the bound
 * framebuffer or through a stored picture. `Init` must succeed before either drawing call.
 * `DrawKept` compares the view with that of its previous call: a steady view gets the picture
 * copied to the screen, redrawn first when it is out of date, while a changed view returns false
 * and leaves the sky to `Draw`. Both routes end in `DrawCells`, which skips cells marked in
 * `hidden_` only for `Draw`. The view reaches them as a `Look`, whose right and up vectors are
 * already scaled to the screen's edges.
 */
#include "engine/render/gl/SkyPass.h"

#include <cmath>
#include <vector>

namespace vuvad::gl {

namespace {

// A grid over the screen at the far plane; each corner finds the colour of its own view ray, and
// the pixels between blend them. The grid is fine enough that the blend stays within a shade or two.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
    float h = normalize(uForward + aCorner.x * uRight + aCorner.y * uUp).y;
    vColor = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.7)) : mix(uHorizon, uGround, pow(-h, 0.5));
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

}  // namespace

SkyPass::~SkyPass() {
    // The GL names are deleted here, so the context that made them must still be current.
    FreeKept();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
}

bool SkyPass::Init(std::string* error) {
    if (!program_.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
    forward_ = program_.Uniform("uForward");
    right_ = program_.Uniform("uRight");
    up_ = program_.Uniform("uUp");
    zenith_ = program_.Uniform("uZenith");
    horizon_ = program_.Uniform("uHorizon");
    ground_ = program_.Uniform("uGround");

    // Corners run row by row from the bottom left in clip space: of 24 columns, column 0 lands at
    // -1, 12 at 0 and 24 at 1. `DrawCells` computes its indices from this order.
    std::vector<float> corners;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c)
            corners.insert(corners.end(), {2.0f * static_cast<float>(c) / static_cast<float>(kColumns) - 1.0f,
                                           2.0f * static_cast<float>(r) / static_cast<float>(kRows) - 1.0f});
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // The vertex array records this binding, so binding `vao_` in `DrawCells` also brings back
    // `ebo_`. Its contents are uploaded there, as the set of visible cells changes.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
    return true;
}

// Because right and up carry the field of view and the aspect, a zoom or a reshaped window counts
// as a change just as a turn does.
bool SkyPass::Look::Near(const Look& other) const {
    constexpr float kTurn = 1e-3f;
    auto close = [](Vector3 a, Vector3 b) {
        return std::fabs(a.x - b.x) <= kTurn && std::fabs(a.y - b.y) <= kTurn && std::fabs(a.z - b.z) <= kTurn;
    };
    return close(forward, other.forward) && close(right, other.right) && close(up, other.up) && zenith == other.zenith &&
           horizon == other.horizon && ground == other.ground;
}

void SkyPass::FreeKept() {
    if (keptFramebuffer_) glDeleteFramebuffers(1, &keptFramebuffer_);
    if (keptTexture_) glDeleteTextures(1, &keptTexture_);
    // Zeroed names make a second call harmless, and `DrawKept` reads a zero framebuffer as having
    // no picture. The kept size is left alone, so a refused size is remembered.
    keptFramebuffer_ = keptTexture_ = 0;
    hasKept_ = false;
}

void SkyPass::Draw(Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, Color zenith, Color horizon,
                   Color ground) {
    // Scaling here lets the shader use clip coordinates directly: with `tanY` 0.5 and aspect 2,
    // right is multiplied by 1 and up by 0.5, so a corner at (1, 1) gets the ray through the
    // screen's corner.
    DrawCells({forward, right * (tanY * aspect), up * tanY, zenith, horizon, ground}, false);
}

bool SkyPass::DrawKept(Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, Color zenith, Color horizon,
                       Color ground, int width, int height) {
    const Look look{forward, right * (tanY * aspect), up * tanY, zenith, horizon, ground};
    const bool steady = hasLast_ && look.Near(last_);
    // Stored even when the view moved, so the next call compares with this frame. The first call
    // has nothing to compare with and returns false.
    last_ = look;
    hasLast_ = true;
    // A turning view draws the sky where the meshes leave it open: cheaper than a picture a frame.
    if (!steady) return false;

    GLint screen = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    if (width != keptWidth_ || height != keptHeight_) {
        FreeKept();
        glGenTextures(1, &keptTexture_);
        glBindTexture(GL_TEXTURE_2D, keptTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &keptFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, keptTexture_, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        // Refused at this size: the sky is drawn each frame, without asking again until it changes.
        if (!complete) FreeKept();
        keptWidth_ = width;
        keptHeight_ = height;
    }
    // Still zero on later calls at a size that was refused, which sends the caller to `Draw`.
    if (!keptFramebuffer_) return false;
    // Compared with the view the picture was drawn for, not with the last frame: a drift of 0.0004
    // a frame passes the steady test each time, but by the third frame it adds up to 0.0012 and
    // the picture is redrawn.
    if (!hasKept_ || !look.Near(kept_)) {
        glBindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer_);
        glViewport(0, 0, width, height);
        // All cells are drawn because the picture outlives this frame's hidden marks; a hole left
        // now would show once the meshes there move.
        DrawCells(look, true);
        kept_ = look;
        hasKept_ = true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screen));
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The blit needed separate read and draw bindings; this puts both on the framebuffer that was
    // bound for drawing at entry.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    return true;
}

void SkyPass::DrawCells(const Look& look, bool all) {
    indices_.clear();
    const auto stride = static_cast<GLuint>(kColumns + 1);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            if (!all && hidden_.Covered(column, row)) continue;
            // Index of the cell's lower-left corner. Row 1, column 2 gives 1 * 25 + 2 = 27, and
            // the two triangles are 27, 28, 53 and 27, 53, 52.
            const auto a = static_cast<GLuint>(row) * stride + static_cast<GLuint>(column);
            indices_.insert(indices_.end(), {a, a + 1, a + stride + 1, a, a + stride + 1, a + stride});
        }
    // With every cell hidden it returns before touching any GL state.
    if (indices_.empty()) return;
    glUseProgram(program_.id());
    glUniform3f(forward_, look.forward.x, look.forward.y, look.forward.z);
    glUniform3f(right_, look.right.x, look.right.y, look.right.z);
    glUniform3f(up_, look.up.x, look.up.y, look.up.z);
    glUniform3f(zenith_, look.zenith.r, look.zenith.g, look.zenith.b);
    glUniform3f(horizon_, look.horizon.r, look.horizon.g, look.horizon.b);
    glUniform3f(ground_, look.ground.r, look.ground.g, look.ground.b);
    // At the far plane, after the opaque meshes: only the pixels they left empty are shaded.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly 1, the same as a pixel cleared to the far plane, so GL_LESS would
    // reject it there. The kept framebuffer has no depth attachment, and there the test passes
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(GLuint)), indices_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // Depth comparison and depth writes are put back for later passes; blending and culling stay
    // off.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

}  // namespace vuvad::gl
