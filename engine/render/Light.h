#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"

namespace vuvad {

// Directional light shines along the object's forward axis; ambient light comes from everywhere.
enum class LightType { Directional, Ambient };

class Light final : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;

    static void Describe(TypeBuilder<Light>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;
};
VUVAD_TYPE(Light, "Light");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::LightType, "Directional", "Ambient");
