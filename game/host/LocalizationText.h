#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game::host {

// Keeps the label beside it in the current language; a change shows on the next frame.
class LocalizationText : public vuvad::Behaviour {
public:
    std::string key;

    void Start() override;
    void Update() override;

    static void Describe(vuvad::TypeBuilder<LocalizationText>& t);

private:
    void Refresh();
};

}  // namespace game::host
