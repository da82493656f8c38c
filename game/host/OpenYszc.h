#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game::host {

// A button that opens the privacy-policy window.
class OpenYszc : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::GameObject> yszc;

    void Start() override;

    static void Describe(vuvad::TypeBuilder<OpenYszc>& t) { t.Field("yszc", &OpenYszc::yszc); }
};
VUVAD_TYPE(OpenYszc, "OpenYszc");

}  // namespace game::host
