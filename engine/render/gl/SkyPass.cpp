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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
    return true;
}

void SkyPass::Draw(Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, Color zenith, Color horizon,
                   Color ground) {
    indices_.clear();
    const auto stride = static_cast<GLuint>(kColumns + 1);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            if (hidden_.Covered(column, row)) continue;
            const auto a = static_cast<GLuint>(row) * stride + static_cast<GLuint>(column);
            indices_.insert(indices_.end(), {a, a + 1, a + stride + 1, a, a + stride + 1, a + stride});
        }
    if (indices_.empty()) return;
    const Vector3 r = right * (tanY * aspect), u = up * tanY;
    glUseProgram(program_.id());
    glUniform3f(forward_, forward.x, forward.y, forward.z);
    glUniform3f(right_, r.x, r.y, r.z);
    glUniform3f(up_, u.x, u.y, u.z);
    glUniform3f(zenith_, zenith.r, zenith.g, zenith.b);
    glUniform3f(horizon_, horizon.r, horizon.g, horizon.b);
    glUniform3f(ground_, ground.r, ground.g, ground.b);
    // At the far plane, after the opaque meshes: only the pixels they left empty are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(GLuint)), indices_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

}  // namespace vuvad::gl
