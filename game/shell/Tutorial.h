#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace GameData::MyScripts {

class Controls;

enum class TutorialType { None = 0, HoldToDrive = 1, SteerToTurn = 2, TapToGear = 3 };

// Where the hand and the hint text go for one kind of hint.
struct TutorialParams {
    vuvad::Vector3 handPos;
    vuvad::Vector3 descriptionPos;
    std::string handAnimationName;
    std::string descriptionString;
    vuvad::Vector2 anchorMix;  // the anchors' minimum
    vuvad::Vector2 anchorMax;
    static void Describe(vuvad::TypeBuilder<TutorialParams>& t);
};

// A hint panel with an animated hand and a text; each kind shows until it is closed once.
class Tutorial : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::GameObject> tutorialPanel;  // children "Hand" and "TutorialDescription/DescriptionText"
    vuvad::Ref<Controls> controls;
    std::vector<TutorialParams> tutorialsParams;
    vuvad::Ref<vuvad::Transform> hand;
    vuvad::Ref<vuvad::Transform> tutorialDescription;
    TutorialType currentTutorial = TutorialType::None;

    void Start() override;

    static TutorialType GetTutorialType(const std::string& tutorialName);
    static const char* TypeName(TutorialType type);
    void ShowTutorial(const std::string& tutorialName);
    void SetTutorialData(const TutorialParams& data);
    // Shows the entry of tutorialsParams at `index` (for data bindings).
    void SetTutorialDataAt(int index);
    void CloseTutorial();

    static void Describe(vuvad::TypeBuilder<Tutorial>& t);

private:
    void FindParts();
};
VUVAD_TYPE(Tutorial, "Tutorial");

}  // namespace GameData::MyScripts

VUVAD_ENUM_NAMES(GameData::MyScripts::TutorialType, "None", "HoldToDrive", "SteerToTurn", "TapToGear");
