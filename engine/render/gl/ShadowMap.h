#pragma once
#include <string>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/gl/GlCommon.h"

namespace vuvad::gl {

// The depth of the scene as the directional light sees it, over a square that follows the camera:
// it covers the camera's view up to `distance` ahead, and moves in whole texels so that shadow
// edges do not crawl while the camera turns.
class ShadowMap {
public:
    static constexpr int kSize = 1024;
    static constexpr float kDistance = 50.0f;   // how far ahead of the camera shadows reach
    static constexpr float kCasterReach = 40.0f;  // how far towards the light casters may stand

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool Init(std::string* error);

    // Places the square for a camera at `eye` looking along `forward` (with `right` and `up`),
    // `tanY` the tangent of half its vertical field of view, for light shining towards -toLight.
    void Fit(Vector3 eye, Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, float nearPlane,
             float farPlane, Vector3 toLight);

    // Whether a sphere can throw a shadow into the square.
    bool Reaches(Vector3 center, float radius) const;
    // Whether any of a sphere can fall in the square's shadows: outside it, everything is lit.
    bool Covers(Vector3 center, float radius) const;

    // Binds the depth target and clears it; End gives the previous framebuffer back.
    void Begin();
    void End(int width, int height);

    const Matrix4x4& lightViewProjection() const { return lightViewProjection_; }
    // World to shadow-map coordinates (x, y in 0..1, depth in 0..1).
    const Matrix4x4& textureMatrix() const { return textureMatrix_; }
    GLuint texture() const { return depth_; }
    // World units one texel covers.
    float texelSize() const { return texel_; }

private:
    GLuint framebuffer_ = 0, depth_ = 0;
    GLint previous_ = 0;
    Matrix4x4 lightViewProjection_, textureMatrix_;
    Vector3 axisX_, axisY_, axisZ_;  // light space: x, y across the square, z along the light
    float centerX_ = 0.0f, centerY_ = 0.0f, halfExtent_ = 1.0f, zMin_ = 0.0f, zMax_ = 1.0f;
    float texel_ = 0.0f;
};

}  // namespace vuvad::gl
