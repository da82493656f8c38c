#include "engine/render/gl/ShadowMap.h"

#include <algorithm>
#include <cmath>

namespace vuvad::gl {

namespace {

// A depth texture for shadow lookups and a framebuffer that draws into it.
bool MakeDepthTarget(int size, GLuint& texture, GLuint& framebuffer) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear compare filtering blends four depth tests per tap: soft edges for the price of one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the square nothing is in shadow: lookups there clamp to the ring of edge texels, which
    // no caster is drawn into (a border colour costs the software rasteriser more per lookup).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return complete;
}

}  // namespace

ShadowMap::~ShadowMap() {
    for (GLuint f : {framebuffer_, stillFramebuffer_})
        if (f) glDeleteFramebuffers(1, &f);
    for (GLuint t : {depth_, still_})
        if (t) glDeleteTextures(1, &t);
}

bool ShadowMap::Init(std::string* error) {
    const bool complete = MakeDepthTarget(kSize, depth_, framebuffer_) && MakeDepthTarget(kSize, still_, stillFramebuffer_);
    if (!complete && error) *error = "the shadow map's depth target is not supported";
    sampled_ = depth_;
    return complete;
}

bool ShadowMap::Fit(Vector3 eye, Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, float nearPlane,
                    float farPlane, Vector3 toLight) {
    // The bounding sphere of the view's first `kDistance` units: its size does not change as the
    // camera turns, so the square keeps its texel size.
    const float n = nearPlane, f = std::min(farPlane, kDistance);
    const float tanX = tanY * aspect;
    Vector3 corners[8];
    int k = 0;
    for (float d : {n, f})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) corners[k++] = eye + forward * d + right * (sx * tanX * d) + up * (sy * tanY * d);
    Vector3 center;
    for (const Vector3& c : corners) center += c;
    center = center / 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, (c - center).magnitude());
    radius = std::ceil(radius);

    const bool sameLight = toLight.x == toLight_.x && toLight.y == toLight_.y && toLight.z == toLight_.z;
    if (placed_ && sameLight && radius == viewRadius_) {
        const float x = Vector3::Dot(center, axisX_) - centerX_, y = Vector3::Dot(center, axisY_) - centerY_;
        const float z = Vector3::Dot(center, axisZ_);
        if (std::fabs(x) + radius <= halfExtent_ && std::fabs(y) + radius <= halfExtent_ &&
            z - radius - kCasterReach >= zMin_ && z + radius <= zMax_)
            return false;
    }
    placed_ = true;
    toLight_ = toLight;
    viewRadius_ = radius;
    axisZ_ = (-toLight).normalized();
    const Vector3 helper = std::fabs(axisZ_.y) > 0.99f ? Vector3::forward() : Vector3::up();
    axisX_ = Vector3::Cross(helper, axisZ_).normalized();
    axisY_ = Vector3::Cross(axisZ_, axisX_);

    halfExtent_ = std::ceil(radius * (1.0f + kSlack));
    texel_ = 2.0f * halfExtent_ / static_cast<float>(kSize);
    centerX_ = std::floor(Vector3::Dot(center, axisX_) / texel_) * texel_;
    centerY_ = std::floor(Vector3::Dot(center, axisY_) / texel_) * texel_;
    const float cz = Vector3::Dot(center, axisZ_);
    zMin_ = cz - halfExtent_ - kCasterReach;
    zMax_ = cz + halfExtent_;

    // Rows map world points to clip space: x and y across the square, z through the depth range.
    Matrix4x4 m = Matrix4x4::identity();
    const float sx = 1.0f / halfExtent_, sz = 2.0f / (zMax_ - zMin_);
    const Vector3 rows[3] = {axisX_ * sx, axisY_ * sx, axisZ_ * sz};
    const float offsets[3] = {-centerX_ * sx, -centerY_ * sx, -zMin_ * sz - 1.0f};
    for (int r = 0; r < 3; ++r) {
        m(r, 0) = rows[r].x;
        m(r, 1) = rows[r].y;
        m(r, 2) = rows[r].z;
        m(r, 3) = offsets[r];
    }
    m(3, 0) = m(3, 1) = m(3, 2) = 0.0f;
    m(3, 3) = 1.0f;
    lightViewProjection_ = m;
    Matrix4x4 bias = Matrix4x4::identity();
    for (int r = 0; r < 3; ++r) {
        bias(r, r) = 0.5f;
        bias(r, 3) = 0.5f;
    }
    textureMatrix_ = bias * m;
    return true;
}

bool ShadowMap::Reaches(Vector3 center, float radius) const {
    const float x = Vector3::Dot(center, axisX_) - centerX_, y = Vector3::Dot(center, axisY_) - centerY_;
    const float z = Vector3::Dot(center, axisZ_);
    return std::fabs(x) <= halfExtent_ + radius && std::fabs(y) <= halfExtent_ + radius && z + radius >= zMin_ &&
           z - radius <= zMax_;
}

bool ShadowMap::Covers(Vector3 center, float radius) const {
    // A few texels to spare for the filter and the lookup's step off the surface.
    const float reach = halfExtent_ + radius + 4.0f * texel_;
    return std::fabs(Vector3::Dot(center, axisX_) - centerX_) <= reach &&
           std::fabs(Vector3::Dot(center, axisY_) - centerY_) <= reach;
}

void ShadowMap::BeginStill() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
    glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer_);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::BeginMoving() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
    // A plain copy between depth textures of one format: far cheaper than drawing the casters again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glDepthMask(GL_TRUE);
    glBlitFramebuffer(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSize, kSize);
    sampled_ = depth_;
}

void ShadowMap::KeepEdgesLit(bool on) {
    if (on) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(1, 1, kSize - 2, kSize - 2);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void ShadowMap::End(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glViewport(0, 0, width, height);
}

}  // namespace vuvad::gl
