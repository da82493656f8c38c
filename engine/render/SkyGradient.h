#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"

namespace vuvad {

// A sky behind the first camera of the frame, in place of its flat background colour: `zenith`
// straight up, `horizon` at eye level, `ground` straight down, blended by the view ray's height.
// The first enabled one counts.
class SkyGradient final : public Behaviour {
public:
    Color zenith{0.25f, 0.52f, 0.92f, 1.0f};
    Color horizon{0.78f, 0.9f, 1.0f, 1.0f};
    Color ground{0.62f, 0.72f, 0.82f, 1.0f};

    static void Describe(TypeBuilder<SkyGradient>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;
};
VUVAD_TYPE(SkyGradient, "SkyGradient");

}  // namespace vuvad
