#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// Marks a level object that the easy levels leave out: it hides itself at start when levels are
// made easy.
class Experimental : public vuvad::Behaviour {
public:
    void Start() override;
    static void Describe(vuvad::TypeBuilder<Experimental>&) {}
};
VUVAD_TYPE(Experimental, "Experimental");

}  // namespace GameData::MyScripts
