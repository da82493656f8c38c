#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vuvad {
class Text;
}

namespace game::rewards {

// The ad-break panel: counts 3, 2, 1 half a second apart, then tells the host the break may
// begin and hides itself. Every showing starts the count again.
class AdsUI : public vuvad::Behaviour {
public:
    static constexpr const char* kPrefix = "SHOWING AD IN ";
    static constexpr int kCountFrom = 3;
    static constexpr float kStepSeconds = 0.5f;

    vuvad::Ref<vuvad::Text> text;

    void OnEnable() override;

    static void Describe(vuvad::TypeBuilder<AdsUI>& t);

private:
    vuvad::Routine Countdown();
    void Show(int count);
};
VUVAD_TYPE(AdsUI, "AdsUI");

}  // namespace game::rewards
