#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/rollingball/BallAppearance.h"

namespace RollingBall::MyScripts {


// The skin screen: browse the six skins on the ball itself; the selected one shows its mark, any
// other offers a claim by video, and a completed video selects the skin being shown.
class BallCustomization : public vuvad::Behaviour {
public:
    vuvad::Ref<BallAppearance> _ball;
    int _ballIndex = 0;
    vuvad::Ref<vuvad::GameObject> selectedImage;
    vuvad::Ref<vuvad::GameObject> claimBtn;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void RightBtnClicked();
    void LeftBtnClicked();
    void ClaimBtnClicked();
    void SelectBtnClicked();
    void BackBtnClicked();

    static void Describe(vuvad::TypeBuilder<BallCustomization>& t);

private:
    BallAppearance* Ball();
    void Preview(int index);
    void UpdateButtons();
};
VUVAD_TYPE(BallCustomization, "BallCustomization");

}  // namespace RollingBall::MyScripts
