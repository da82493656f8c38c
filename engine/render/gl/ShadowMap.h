#pragma once
#include <string>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/gl/GlCommon.h"

namespace vuvad::gl {

// The depth of the scene as the directional light sees it, over a square that follows the camera:
// it covers the camera's view up to `distance` ahead, with some room to spare so that it can stay
// where it is for a while, and moves in whole texels so that shadow edges do not crawl. Casters
// that stand still are drawn into a layer of their own, kept while the square stays; each frame
// the map starts as a copy of it and only the moving casters are drawn over that.
class ShadowMap {
public:
    static constexpr int kSize = 1024;
    static constexpr float kDistance = 50.0f;   // how far ahead of the camera shadows reach
    static constexpr float kCasterReach = 40.0f;  // how far towards the light casters may stand
    static constexpr float kSlack = 0.2f;         // room around the view, as a share of its size

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool Init(std::string* error);

    // Places the square for a camera at `eye` looking along `forward` (with `right` and `up`),
    // `tanY` the tangent of half its vertical field of view, for light shining towards -toLight.
    // The square stays where it is while it still holds that view; returns whether it moved
    // (the still layer is then out of date).
    bool Fit(Vector3 eye, Vector3 forward, Vector3 right, Vector3 up, float tanY, float aspect, float nearPlane,
             float farPlane, Vector3 toLight);

    // Whether a sphere can throw a shadow into the square.
    bool Reaches(Vector3 center, float radius) const;
    // Whether any of a sphere can fall in the square's shadows: outside it, everything is lit.
    bool Covers(Vector3 center, float radius) const;

    // Binds the still layer's depth target and clears it; End gives the previous framebuffer back.
    void BeginStill();
    // Binds the map itself, a copy of the still layer, for the moving casters; the map is then what
    // the frame samples.
    void BeginMoving();
    void End(int width, int height);
    // While casters are drawn: the outermost texels stay clear, for lookups beyond the square.
    static void KeepEdgesLit(bool on);
    // With nothing moving, the frame samples the still layer as it is.
    void SampleStill() { sampled_ = still_; }

    const Matrix4x4& lightViewProjection() const { return lightViewProjection_; }
    // World to shadow-map coordinates (x, y in 0..1, depth in 0..1).
    const Matrix4x4& textureMatrix() const { return textureMatrix_; }
    GLuint texture() const { return sampled_; }
    // World units one texel covers.
    float texelSize() const { return texel_; }

private:
    GLuint framebuffer_ = 0, depth_ = 0;
    GLuint stillFramebuffer_ = 0, still_ = 0;
    GLuint sampled_ = 0;
    GLint previous_ = 0;
    Matrix4x4 lightViewProjection_, textureMatrix_;
    Vector3 axisX_, axisY_, axisZ_;  // light space: x, y across the square, z along the light
    float centerX_ = 0.0f, centerY_ = 0.0f, halfExtent_ = 1.0f, zMin_ = 0.0f, zMax_ = 1.0f;
    float texel_ = 0.0f;
    bool placed_ = false;
    Vector3 toLight_;
    float viewRadius_ = 0.0f;
};

}  // namespace vuvad::gl
