// Text, lights, lines and trails: data the front end draws.
#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/TextMesh3D.h"

namespace vuvad {

// Called for both turning on and turning off; both must reach Track, or the list would no longer
// match the enabled texts.
void TextMesh3D::OnEffectiveEnabledChanged(bool enabled) { EnabledList<TextMesh3D>::Track(*this, enabled); }

void TextMesh3D::Describe(TypeBuilder<TextMesh3D>& t) {
    // Each Range belongs to the field registered just before it: 0 to 0.5 for outlineWidth and 0
    // to 512 for minScreenSize. Inserting a field between the two would move the limit to the
    // wrong one.
    t.Field("text", &TextMesh3D::text)
        .Field("fontSize", &TextMesh3D::fontSize)
        .Field("characterSize", &TextMesh3D::characterSize)
        .Field("color", &TextMesh3D::color)
        .Field("anchor", &TextMesh3D::anchor)
        .Field("alignment", &TextMesh3D::alignment)
        .Field("font", &TextMesh3D::font)
        .Field("bold", &TextMesh3D::bold)
        .Field("outlineWidth", &TextMesh3D::outlineWidth)
        .Range(0.0, 0.5)
        .Field("outlineColor", &TextMesh3D::outlineColor)
        .Field("faceCamera", &TextMesh3D::faceCamera)
        .Field("standOff", &TextMesh3D::standOff)
        .Field("minScreenSize", &TextMesh3D::minScreenSize)
        .Range(0.0, 512.0)
        .Operation("SetText", &TextMesh3D::SetText);
}

void Light::OnEffectiveEnabledChanged(bool enabled) { EnabledList<Light>::Track(*this, enabled); }

void Light::Describe(TypeBuilder<Light>& t) {
    // The member type is registered as "lightType", so scene data must use that key.
    t.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("groundColor", &Light::groundColor)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Range(0.0, 1.0);
}

void SkyGradient::OnEffectiveEnabledChanged(bool enabled) { EnabledList<SkyGradient>::Track(*this, enabled); }

void SkyGradient::Describe(TypeBuilder<SkyGradient>& t) {
    // The keys equal the member names here. Renaming a key would break scene data that uses the
    // old one.
    t.Field("zenith", &SkyGradient::zenith).Field("horizon", &SkyGradient::horizon).Field("ground", &SkyGradient::ground);
}

// ---- LineRenderer ----

void LineRenderer::OnEffectiveEnabledChanged(bool enabled) { EnabledList<LineRenderer>::Track(*this, enabled); }

// Shared bounds check of the point accessors; what names the caller in the log. A line of 3 points
// accepts 0 to 2, and index 3 is logged and refused without throwing.
bool LineRenderer::CheckIndex(int index, const char* what) const {
    if (index >= 0 && index < positionCount()) return true;
    Log::Error(std::string(what) + ": index " + std::to_string(index) + " is out of bounds (the line of '" +
               gameObject().name() + "' has " + std::to_string(positionCount()) + " points)");
    return false;
}

// A negative count empties the line. Growing keeps the existing points and adds value-initialised
// ones at the end; shrinking drops the tail.
void LineRenderer::set_positionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count))); }

// A write outside the line is logged and dropped; it does not grow the line, so set the count
// first.
void LineRenderer::SetPosition(int index, Vector3 position) {
    if (CheckIndex(index, "LineRenderer.SetPosition")) positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // The zero returned for a bad index looks like a real point at the origin, so the log entry is
    // the only sign of the mistake.
    return CheckIndex(index, "LineRenderer.GetPosition") ? positions_[static_cast<std::size_t>(index)] : Vector3::zero();
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    // Stored points are local to the transform unless useWorldSpace is set. For a bad index in
    // local mode, the zero fallback is transformed too and comes out as the object's own position.
    return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    // The private point list is registered as "positions", so scene data sets the number of points
    // along with their values.
    t.Inherits<Renderer>()
        .Field("positions", &LineRenderer::positions_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

// ---- TrailRenderer ----

void TrailRenderer::OnEffectiveEnabledChanged(bool enabled) { EnabledList<TrailRenderer>::Track(*this, enabled); }

// Index 0 is the oldest point and the last index the newest, since Record appends at the back and
// erases from the front. A bad index gives zero without logging, unlike in LineRenderer.
Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return points_[static_cast<std::size_t>(index)].position;
}

// Ages the trail, then extends it. Pass a clock that does not run backwards, because the expiry
// search relies on the points being in time order.
void TrailRenderer::Record(float now) {
    // Points are in time order: the expired ones are a prefix.
    auto firstLive = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time <= time; });
    // With time = 5 and now = 12, a point recorded at 6 goes and one recorded at 7 stays. If all
    // have expired, the search returns the end and the trail empties.
    points_.erase(points_.begin(), firstLive);
    // Checked after the expiry, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    const Vector3 position = DrawnPose::Position(transform());
    // Compares squared lengths to avoid a square root: with a minimum of 0.1, a move of 0.05 gives
    // 0.0025 against 0.01 and adds nothing. An empty trail takes a point at once, so an emitter
    // standing still gets a new one when its last expires.
    if (points_.empty() || (position - points_.back().position).sqrMagnitude() >= minVertexDistance * minVertexDistance)
        points_.push_back({position, now});
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
    // The recorded points are not registered, so scene data configures a trail but does not supply
    // its points.
    t.Inherits<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Operation("Clear", &TrailRenderer::Clear);
}

}  // namespace vuvad
