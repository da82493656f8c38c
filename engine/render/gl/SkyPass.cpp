#include "engine/render/gl/SkyPass.h"

namespace vuvad::gl {

namespace {

// One triangle over the whole screen; the ray through each corner goes to the fragments.
const char* kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vRay = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float h = normalize(vRay).y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.7)) : mix(uHorizon, uGround, pow(-h, 0.5));
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

SkyPass::~SkyPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::Init(std::string* error) {
    if (!program_.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
    forward_ = program_.Uniform("uForward");
    right_ = program_.Uniform("uRight");
    up_ = program_.Uniform("uUp");
    zenith_ = program_.Uniform("uZenith");
    horizon_ = program_.Uniform("uHorizon");
    ground_ = program_.Uniform("uGround");
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::Draw(Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, Color zenith, Color horizon,
                   Color ground) {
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
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

}  // namespace vuvad::gl
