#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh3D.h"

namespace GameData::MyScripts {

// A numbered glass wall of the infinite mode: shows its value and bursts into pieces. Whether the
// ball breaks it is the infinite ball's decision.
class WallBreak : public vuvad::Behaviour {
public:
    static constexpr float kPieceImpulse = 15.0f;

    float value = 2.0f;
    char16_t alphabet = 0;
    vuvad::Ref<vuvad::TextMesh3D> textOnWall;
    vuvad::Ref<vuvad::GameObject> glassPieces;
    vuvad::Ref<vuvad::GameObject> GreenGradient;

    void Start() override;
    void SetValues(const std::string& txt);
    void BreakWall();
    // The label for the current value and letter ("16", "16B").
    std::string ValueText() const;

    static void Describe(vuvad::TypeBuilder<WallBreak>& t);
};
VUVAD_TYPE(WallBreak, "WallBreak");

}  // namespace GameData::MyScripts
