/*
 * Picks the main camera, decides what is too far or masked out, and converts points between world,
 * viewport and screen. The conversions are layered: screen functions only scale by the pixel size
 * and hand over to the viewport ones, which work in view space through the camera matrices. Field
 * of view and aspect feed both the projection matrix and the viewport math, so a change to one
 * formula must be matched in the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Screen.h"

namespace vuvad {

// One pass over the enabled cameras: a tagged one returns at once, while the first live one is
// remembered as the fallback. Refs that no longer resolve are skipped.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : EnabledList<Camera>::Items()) {
        Camera* c = ref.get();
        if (!c) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// Entries can resolve to null, so check each one as main() does.
const std::vector<Ref<Camera>>& Camera::allCameras() { return EnabledList<Camera>::Items(); }

void Camera::OnEffectiveEnabledChanged(bool enabled) { EnabledList<Camera>::Track(*this, enabled); }

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// Zero, negative and NaN values all store 0, which makes aspect() follow the screen again.
void Camera::set_aspect(float aspect) { aspectOverride_ = aspect > 0.0f ? aspect : 0.0f; }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

std::array<float, Camera::kLayerCount> Camera::layerCullDistances() const {
    std::array<float, kLayerCount> out{};
    // Describe lets scene data fill the vector directly, so it can hold more than 32 values;
    // without the cap the copy would run past the array.
    std::copy_n(layerCullDistances_.begin(), std::min<std::size_t>(layerCullDistances_.size(), kLayerCount),
                out.begin());
    return out;
}

void Camera::set_layerCullDistances(std::span<const float> distances) {
    layerCullDistances_.assign(distances.begin(), distances.begin() + std::min<std::size_t>(distances.size(), kLayerCount));
}

float Camera::CullDistance(int layer) const {
    if (layer < 0 || layer >= kLayerCount || static_cast<std::size_t>(layer) >= layerCullDistances_.size())
        return farClipPlane;
    float d = layerCullDistances_[static_cast<std::size_t>(layer)];
    // With a far plane of 1000, an entry of 50 gives 50, while 0, a negative value or 2000 gives
    // 1000.
    return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::Culls(int layer, Vector3 worldPoint) const {
    if (layer < 0 || layer >= kLayerCount || !(cullingMask & (1 << layer))) return true;
    const Vector3 offset = worldPoint - transform().position();
    // For an offset of (3, 0, 4) with forward along +z, the spherical distance is 5 and the axial
    // one 4, so a limit of 4.5 culls only in spherical mode. Points behind the camera have a
    // negative axial distance and are not culled by a positive limit.
    const float distance =
        layerCullSpherical ? offset.magnitude() : Vector3::Dot(offset, transform().forward());
    return distance > CullDistance(layer);
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Unit scale keeps view-space z in world units even when the transform is scaled, as the
    // viewport conversions need.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().Inverse(); }

float Camera::tanHalfFov() const { return std::tan(fieldOfView * kDeg2Rad * 0.5f); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    // A point in the camera's own plane has no projection; keep the result finite.
    const float z = std::fabs(v.z) < 1e-7f ? std::copysign(1e-7f, v.z) : v.z;
    const float t = tanHalfFov();
    // With a 90 degree field of view and aspect 1, view point (1, 0, 2) maps to (0.75, 0.5, 2).
    // The returned z is the unadjusted one, so a negative value still marks a point behind the
    // camera, whose x and y come out mirrored.
    return {v.x / (z * t * aspect()) * 0.5f + 0.5f, v.y / (z * t) * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float t = tanHalfFov();
    const float z = viewport.z;
    // Undoes WorldToViewportPoint: (0.75, 0.5, 2) in the same setup gives back (1, 0, 2). At z = 0
    // every viewport point collapses onto the camera position.
    const Vector3 v((viewport.x * 2.0f - 1.0f) * z * t * aspect(), (viewport.y * 2.0f - 1.0f) * z * t, z);
    return cameraToWorldMatrix().MultiplyPoint3x4(v);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The caller's z is replaced by the near distance. That distance must not be 0, or the point
    // would coincide with the camera and leave no direction.
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), 0.0f});
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    // aspectOverride_ is not registered, so an explicit aspect is set from code and not from scene
    // data.
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("layerCullSpherical", &Camera::layerCullSpherical)
        .Field("layerCullDistances", &Camera::layerCullDistances_);
}

}  // namespace vuvad
