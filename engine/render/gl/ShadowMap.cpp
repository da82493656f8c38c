#include "engine/render/gl/ShadowMap.h"

#include <algorithm>
#include <cmath>

namespace vuvad::gl {

ShadowMap::~ShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowMap::Init(std::string* error) {
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear compare filtering blends four depth tests per tap: soft edges for the price of one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float lit[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // beyond the square nothing is in shadow
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete && error) *error = "the shadow map's depth target is not supported";
    return complete;
}

void ShadowMap::Fit(Vector3 eye, Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, float nearPlane,
                    float farPlane, Vector3 toLight) {
    axisZ_ = (-toLight).normalized();
    const Vector3 helper = std::fabs(axisZ_.y) > 0.99f ? Vector3::forward() : Vector3::up();
    axisX_ = Vector3::Cross(helper, axisZ_).normalized();
    axisY_ = Vector3::Cross(axisZ_, axisX_);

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

    halfExtent_ = radius;
    texel_ = 2.0f * radius / static_cast<float>(kSize);
    centerX_ = std::floor(Vector3::Dot(center, axisX_) / texel_) * texel_;
    centerY_ = std::floor(Vector3::Dot(center, axisY_) / texel_) * texel_;
    const float cz = Vector3::Dot(center, axisZ_);
    zMin_ = cz - radius - kCasterReach;
    zMax_ = cz + radius;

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

void ShadowMap::Begin() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::End(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glViewport(0, 0, width, height);
}

}  // namespace vuvad::gl
