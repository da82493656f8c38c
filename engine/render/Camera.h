#pragma once
#include <array>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace vuvad {

// A perspective view of the world. Its pose is its transform (scale ignored).
//
// Conventions the GL front end relies on:
// - View space is the camera's own left-handed space: +x right, +y up, +z forward, with no flip
//   of z; projectionMatrix() expects exactly this space.
// - projectionMatrix() gives OpenGL clip space: ndc z = -1 on the near plane, +1 on the far
//   plane, clip w = view z. Upload projectionMatrix() * worldToCameraMatrix() as is.
// - Nothing is mirrored between world and screen, so a triangle seen clockwise in the world is
//   clockwise on screen: meshes are clockwise in front (see Mesh.h), hence glFrontFace(GL_CW).
// - Screen points are pixels with the origin at the bottom-left corner; viewport points are 0..1
//   from the same corner. The z of both is the distance along the camera's forward axis.
class Camera final : public Behaviour {
public:
    static constexpr int kLayerCount = 32;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    int cullingMask = -1;  // bit n set: layer n is drawn
    float depth = 0.0f;    // cameras draw in increasing depth
    // Per-layer distances measured from the camera position (true) or along its forward axis.
    bool layerCullSpherical = false;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    static const std::vector<Ref<Camera>>& allCameras();

    // Width over height of the screen, unless set explicitly.
    float aspect() const;
    void set_aspect(float aspect);
    void ResetAspect() { aspectOverride_ = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Zero means "the far plane". Fewer than 32 values leave the rest 0; extra values are ignored.
    std::array<float, kLayerCount> layerCullDistances() const;
    void set_layerCullDistances(std::span<const float> distances);
    // The distance beyond which objects of the layer are not drawn.
    float CullDistance(int layer) const;
    // True when an object of `layer` at `worldPoint` is not drawn: masked out, or beyond its layer's
    // distance or the far plane.
    bool Culls(int layer, Vector3 worldPoint) const;

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the point, away from the camera.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    static void Describe(TypeBuilder<Camera>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;

private:
    float tanHalfFov() const;
    std::vector<float> layerCullDistances_;  // as the data gave it; read through CullDistance
    float aspectOverride_ = 0.0f;
};
VUVAD_TYPE(Camera, "Camera");

}  // namespace vuvad
