#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/geo/IPConsensusValidator.h"

namespace game::geo {

// The consensus check's screen: two buttons wired to the validator on the same object, progress,
// the result text and a panel for a blocked city. It never starts a check by itself. Every
// element is optional.
class SimpleValidationUI : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Text> statusText;
    vuvad::Ref<vuvad::Text> cityText;
    vuvad::Ref<vuvad::Text> resultText;
    vuvad::Ref<vuvad::Button> validateButton;
    vuvad::Ref<vuvad::Button> clearCacheButton;
    vuvad::Ref<vuvad::Slider> progressSlider;
    vuvad::Ref<vuvad::GameObject> loadingPanel;
    vuvad::Ref<vuvad::GameObject> blockedPanel;

    void Start() override;
    void OnDestroy() override;

    void UpdateUIState(bool isComplete, bool isBlocked);
    void StartValidation();
    void ClearCache();
    void OnValidationComplete(const MultiAPIVerification& result);
    void OnValidationFailed(const std::string& error);
    void OnProgressUpdate(float progress);

    IPConsensusValidator* validator() const { return validator_.get(); }

    static void Describe(vuvad::TypeBuilder<SimpleValidationUI>& t);

private:
    vuvad::Ref<IPConsensusValidator> validator_;
};
VUVAD_TYPE(SimpleValidationUI, "SimpleValidationUI");

// Registers SimpleValidationUI and LocationResultsView (apart from RegisterGeoTypes, which knows no UI).
void RegisterValidationUITypes();

}  // namespace game::geo
