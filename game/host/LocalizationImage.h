#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace game::host {

// Shows the picture of the current language on the image beside it.
class LocalizationImage : public vuvad::Behaviour {
public:
    vuvad::SpriteRef zh;
    vuvad::SpriteRef en;
    std::string key;  // the language applied last

    void Start() override;
    void Update() override;

    static void Describe(vuvad::TypeBuilder<LocalizationImage>& t);

private:
    void Apply();
};
VUVAD_TYPE(LocalizationImage, "LocalizationImage");

}  // namespace game::host
