/*
 * Lets the player page through ball skins while keeping the skin on show apart from the saved one.
 * _ballIndex holds the skin on show; this screen writes the saved number just in SelectBtnClicked.
 * The arrows go through Preview, which dresses the ball without saving. A claim only requests the
 * video, and the reward event then runs SelectBtnClicked. Leaving the screen puts the saved skin
 * back on the ball.
 */
#include "game/rollingball/BallCustomization.h"

#include "game/rewards/Callbacks.h"
#include "game/rollingball/BallAppearance.h"
#include "game/rollingball/BallController.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/GamePlayUIManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/shell/SoundController.h"

namespace RollingBall::MyScripts {

using game::rewards::Callbacks;

namespace {
void Click() {
    if (auto* sound = GameData::MyScripts::SoundController::Instance()) sound->PlayBtnClickSound();
}
}  // namespace

// Looks the ball up on first need and keeps it. The result is null while the manager or its ball
// is absent, so callers must check it.
BallAppearance* BallCustomization::Ball() {
    if (!_ball)
        if (GamePlayManager* m = GamePlayManager::Instance(); m && m->ball)
            _ball = vuvad::Ref<BallAppearance>(m->ball->gameObject().GetComponent<BallAppearance>());
    return _ball.get();
}

void BallCustomization::Start() { Ball(); }

void BallCustomization::OnEnable() {
    // Each opening starts from the saved skin, not from the last one previewed.
    _ballIndex = PlayerPrefsHandler::GetSkinNo();
    Callbacks::OnRewardRollingBallSkin.Add([this] { SelectBtnClicked(); }, this);
    UpdateButtons();
}

// Without this the reward event would still select a skin while the screen is disabled.
void BallCustomization::OnDisable() { Callbacks::OnRewardRollingBallSkin.RemoveOwner(this); }

void BallCustomization::Preview(int index) {
    _ballIndex = index;
    if (BallAppearance* ball = Ball()) ball->ApplySkin(_ballIndex);
    UpdateButtons();
}

void BallCustomization::RightBtnClicked() {
    Click();
    // The last index is 5, so a step right from 5 gives 0 and a step left from 0 gives 5.
    Preview(_ballIndex + 1 > kBallSkinCount - 1 ? 0 : _ballIndex + 1);
}

void BallCustomization::LeftBtnClicked() {
    Click();
    Preview(_ballIndex <= 0 ? kBallSkinCount - 1 : _ballIndex - 1);
}

void BallCustomization::ClaimBtnClicked() {
    Click();
    Callbacks::RequestRewardedVideo(Callbacks::RollingBallSkinRewardString, "BallCustomization.ClaimBtnClicked");
}

void BallCustomization::SelectBtnClicked() {
    Click();
    PlayerPrefsHandler::SetSkinNo(_ballIndex);
    if (BallAppearance* ball = Ball()) ball->ApplySkin(_ballIndex);
    // Matches what UpdateButtons would set, since the shown skin is now the saved one.
    if (selectedImage) selectedImage->SetActive(true);
    if (claimBtn) claimBtn->SetActive(false);
}

void BallCustomization::BackBtnClicked() {
    Click();
    GamePlayManager* m = GamePlayManager::Instance();
    if (m && m->uiManager) m->uiManager->SwitchMenu(PlayerPrefsHandler::HUD);
    // Undoes a preview that was never selected; after a selection it reapplies the same skin.
    if (BallAppearance* ball = Ball()) ball->ApplySkin(PlayerPrefsHandler::GetSkinNo());
    if (m)
        if (CameraController* camera = m->GetCameraController()) camera->SetBackNormalView();
}

void BallCustomization::UpdateButtons() {
    const bool selected = _ballIndex == PlayerPrefsHandler::GetSkinNo();
    if (selectedImage) selectedImage->SetActive(selected);
    if (claimBtn) claimBtn->SetActive(!selected);
}

void BallCustomization::Describe(vuvad::TypeBuilder<BallCustomization>& t) {
    t.Field("selectedImage", &BallCustomization::selectedImage)
        .Field("claimBtn", &BallCustomization::claimBtn)
        .Operation("RightBtnClicked", &BallCustomization::RightBtnClicked)
        .Operation("LeftBtnClicked", &BallCustomization::LeftBtnClicked)
        .Operation("ClaimBtnClicked", &BallCustomization::ClaimBtnClicked)
        .Operation("SelectBtnClicked", &BallCustomization::SelectBtnClicked)
        .Operation("BackBtnClicked", &BallCustomization::BackBtnClicked);
}

}  // namespace RollingBall::MyScripts
