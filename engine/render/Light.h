#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"

namespace vuvad {

// Directional light shines along the object's forward axis; ambient light comes from everywhere.
enum class LightType { Directional, Ambient };
enum class LightShadows { None, Soft };

class Light final : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    // Ambient: the light from below, blended into `color` (from above) by how a face is turned;
    // clear means the same as `color`.
    Color groundColor = Color::clear();
    // Directional: whether objects cast shadows, and how much light a shadow takes away (0 to 1).
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.55f;

    static void Describe(TypeBuilder<Light>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;
};
VUVAD_TYPE(Light, "Light");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::LightType, "Directional", "Ambient");
VUVAD_ENUM_NAMES(vuvad::LightShadows, "None", "Soft");
