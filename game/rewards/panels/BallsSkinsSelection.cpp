/*
 * Drives a two-page skin picker from one number, _currentSkinNo. A tap on a skin changes it, and
 * Refresh redraws labels, frames, preview and lower buttons from it and from the stored unlock
 * bits; an unlocked choice is put on the player's balls in the same pass. A locked one goes
 * through ShowRewardedAd, and the reward comes back through the Callbacks list that the panel
 * joins only while it is enabled. That callback stores the unlock and refreshes again.
 */
#include "game/rewards/panels/BallsSkinsSelection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/host/HostState.h"
#include "game/host/LocalizationText.h"
#include "game/rewards/Callbacks.h"
#include "game/rewards/panels/BallsSkinsHandler.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/SoundController.h"

namespace game::rewards {

using GameData::MyScripts::GamePlayManager;
using GameData::MyScripts::PlayerPrefsHandler;
using GameData::MyScripts::SoundController;
using vuvad::Log;

namespace {
void Click() {
    if (auto* sound = SoundController::Instance()) sound->PlayBtnClickSound();
}

void Show(const vuvad::Ref<vuvad::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The button of `skin`: page 0 holds 0 to 5, page 1 the rest.
vuvad::Transform* ButtonOf(const vuvad::Ref<vuvad::Transform>& page0, const vuvad::Ref<vuvad::Transform>& page1,
                           int skin) {
    // Skin 4 is child 4 of page 0, and skin 7 is child 7 - 6 = 1 of page 1, so the order of the
    // children must match the skin numbers. The result is null for an unset page or one with too
    // few buttons, and callers have to test it.
    const vuvad::Ref<vuvad::Transform>& page = skin < BallsSkinsSelection::kPageSize ? page0 : page1;
    const int at = skin < BallsSkinsSelection::kPageSize ? skin : skin - BallsSkinsSelection::kPageSize;
    return page && at < page->childCount() ? page->GetChild(at) : nullptr;
}
}  // namespace

// The mask is shifted by skin, so the number must be in range before the call: shifting by a
// negative amount is undefined in C++.
bool BallsSkinsSelection::Unlocked(int skin) { return (PlayerPrefsHandler::BallSkinsUnlocked() >> skin) & 1; }

// Looked up again on each call, so the panel keeps no pointer to a player that may be replaced.
// Null when there is no level, no player or no handler on the player.
BallsSkinsHandler* BallsSkinsSelection::Handler() const {
    auto* level = GamePlayManager::Instance();
    return level && level->currentPlayer ? level->currentPlayer->GetComponent<BallsSkinsHandler>() : nullptr;
}

void BallsSkinsSelection::OnEnable() {
    // The second argument is the owner that OnDisable removes by. The lambda holds this, so the
    // entry has to go when the panel is disabled.
    Callbacks::OnRewardBallSkin.Add([this] { OnRewardBallSkin(); }, this);
    Refresh();
}

void BallsSkinsSelection::OnDisable() { Callbacks::OnRewardBallSkin.RemoveOwner(this); }

void BallsSkinsSelection::Refresh() {
    // -1 means that no skin is chosen, and the panel is left as it stands.
    if (_currentSkinNo == -1) return;
    for (int skin = 0; skin < BallsSkinsHandler::kSkinCount; ++skin) {
        vuvad::Transform* button = ButtonOf(ballsButtonsContainer0, ballsButtonsContainer1, skin);
        if (!button) continue;
        if (vuvad::Transform* label = button->Find("LockedText")) {
            // A localized label is handed only the key; a plain text component gets the words
            // themselves.
            const char* key = Unlocked(skin) ? UnlockedKey : LockedKey;
            if (auto* text = label->gameObject().GetComponent<game::host::LocalizationText>()) text->key = key;
            else if (auto* plain = label->gameObject().GetComponent<vuvad::Text>())
                plain->SetText(Unlocked(skin) ? "已解锁" : "未解锁");
        }
        // Each button goes back to the plain frame here and the chosen one gets its own after the
        // loop, so the previous choice need not be remembered.
        if (auto* image = button->gameObject().GetComponent<vuvad::Image>()) image->sprite = unselectedSprite;
    }
    if (vuvad::Transform* current = ButtonOf(ballsButtonsContainer0, ballsButtonsContainer1, _currentSkinNo))
        if (auto* image = current->gameObject().GetComponent<vuvad::Image>()) image->sprite = selectedSprite;
    if (mainBallRender && _currentSkinNo >= 0 && _currentSkinNo < static_cast<int>(ballsRenders.size()))
        mainBallRender->sprite = ballsRenders[static_cast<std::size_t>(_currentSkinNo)];
    // The range tests come first because Unlocked shifts by this number. A number outside 0 to 8
    // counts as locked.
    const bool unlocked = _currentSkinNo >= 0 && _currentSkinNo < BallsSkinsHandler::kSkinCount && Unlocked(_currentSkinNo);
    Show(tapToTryBtn, !unlocked);
    Show(selectedBtn, unlocked);
    if (!unlocked) return;
    if (BallsSkinsHandler* handler = Handler()) {
        // The index must be set first, since ApplySkin() without arguments wears whatever was set
        // last. OnEnable comes through here too, so opening the panel on an unlocked skin already
        // puts it on.
        handler->SetSkinIndex(_currentSkinNo);
        handler->ApplySkin();
    }
}

void BallsSkinsSelection::SelectBall(int skinNo) {
    Click();
    if (skinNo < 0 || skinNo >= BallsSkinsHandler::kSkinCount) {
        Log::Warning("BallsSkinsSelection.SelectBall: there is no skin " + std::to_string(skinNo));
        return;
    }
    // Reached only with a valid number, so a rejected one leaves the former choice in place.
    _currentSkinNo = skinNo;
    Refresh();
}

void BallsSkinsSelection::ShowRewardedAd() {
    Click();
    // This only stores the number in the handler; the balls change when the skin is applied.
    if (BallsSkinsHandler* handler = Handler()) handler->SetSkinIndex(_currentSkinNo);
    Callbacks::RequestRewardedVideo(Callbacks::BallSkinString, "BallsSkinsSelection.ShowRewardedAd");
}

void BallsSkinsSelection::OnRewardBallSkin() {
    if (auto* sound = SoundController::Instance()) sound->PlayBuySound();
    Log::Info("_currentSkinNo: " + std::to_string(_currentSkinNo));
    // Without a level the bit is added to the mask directly: mask 1 with skin 3 gives 1 | 8 = 9,
    // which keeps skin 0. The save has to come before Refresh, which reads the mask again to show
    // the selected mark and wear the skin.
    if (auto* level = GamePlayManager::Instance()) level->SaveBallSkinUnlocked(_currentSkinNo);
    else PlayerPrefsHandler::SetBallSkinsUnlocked(PlayerPrefsHandler::BallSkinsUnlocked() | (1 << _currentSkinNo));
    Refresh();
}

void BallsSkinsSelection::CloseBallsSkinsSelection() {
    Click();
    auto* level = GamePlayManager::Instance();
    if (level && level->uiManager) level->uiManager->SwitchMenu(GameData::MyScripts::Menus::HUD);
    if (auto* bridge = game::host::Constant::Require("BallsSkinsSelection.CloseBallsSkinsSelection"))
        bridge->changeState(game::host::HostState::EnteringPlay);
}

// The visible arrow leads to the other page: page 0 has the right one, page 1 the left one.
void BallsSkinsSelection::ShowPage(int page) {
    if (ballsButtonsContainer1) ballsButtonsContainer1->gameObject().SetActive(page == 1);
    if (ballsButtonsContainer0) ballsButtonsContainer0->gameObject().SetActive(page == 0);
    Show(leftArrowBtn, page == 1);
    Show(rightArrowBtn, page == 0);
}

void BallsSkinsSelection::RightArrowClicked() {
    Click();
    ShowPage(1);
}

void BallsSkinsSelection::LeftArrowClicked() {
    Click();
    ShowPage(0);
}

void BallsSkinsSelection::Describe(vuvad::TypeBuilder<BallsSkinsSelection>& t) {
    t.Field("tapToTryBtn", &BallsSkinsSelection::tapToTryBtn)
        .Field("selectedBtn", &BallsSkinsSelection::selectedBtn)
        .Field("rightArrowBtn", &BallsSkinsSelection::rightArrowBtn)
        .Field("leftArrowBtn", &BallsSkinsSelection::leftArrowBtn)
        .Field("mainBallRender", &BallsSkinsSelection::mainBallRender)
        .Field("ballsButtonsContainer0", &BallsSkinsSelection::ballsButtonsContainer0)
        .Field("ballsButtonsContainer1", &BallsSkinsSelection::ballsButtonsContainer1)
        .Field("selectedSprite", &BallsSkinsSelection::selectedSprite)
        .Field("unselectedSprite", &BallsSkinsSelection::unselectedSprite)
        .Field("ballsRenders", &BallsSkinsSelection::ballsRenders)
        .Field("_currentSkinNo", &BallsSkinsSelection::_currentSkinNo)
        .Operation("SelectBall", &BallsSkinsSelection::SelectBall)
        .Operation("ShowRewardedAd", &BallsSkinsSelection::ShowRewardedAd)
        .Operation("CloseBallsSkinsSelection", &BallsSkinsSelection::CloseBallsSkinsSelection)
        .Operation("RightArrowClicked", &BallsSkinsSelection::RightArrowClicked)
        .Operation("LeftArrowClicked", &BallsSkinsSelection::LeftArrowClicked);
}

}  // namespace game::rewards
