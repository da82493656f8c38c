/*
 * Runs the HUD panel from the menu before a run to the score during it. Start sets captions and
 * buttons for the saved mode, OnEnable subscribes to the reward callbacks and wires the power-up
 * buttons, and a tap swaps the menu for the touch pad and tells GamePlayManager to start the run.
 * A power-up button only requests a video; the button is hidden later, when the matching reward
 * callback arrives. Widgets may be left unset, in which case the step that needs them is skipped.
 */
#include "game/shell/Controls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLookup.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/LocalizationText.h"
#include "game/rewards/Callbacks.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/LevelBasedParams.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

using game::rewards::Callbacks;
using vuvad::GameObject;

namespace {

bool IsMergeMode() { return PlayerPrefsHandler::CurrentMode() == GameMode::Merge; }
bool IsInfiniteMode() { return PlayerPrefsHandler::CurrentMode() == GameMode::Infinite; }

// Tests the reference first, so a scene that leaves a widget unset loses that widget only and the
// rest of the caller's work goes on.
void Show(const vuvad::Ref<GameObject>& object, bool flag) {
    if (object) object->SetActive(flag);
}

template <class W>
void Show(const vuvad::Ref<W>& widget, bool flag) {
    if (widget) widget->gameObject().SetActive(flag);
}

void ShowChild(vuvad::Component& owner, const char* child, bool flag) {
    if (vuvad::Transform* t = owner.transform().Find(child)) t->gameObject().SetActive(flag);
}

// Switches the object around the text, not the text itself, so whatever else sits under that
// parent appears and disappears with the number.
void ShowParent(const vuvad::Ref<vuvad::Text>& text, bool flag) {
    if (!text) return;
    if (vuvad::Transform* parent = text->transform().parent()) parent->gameObject().SetActive(flag);
}

}  // namespace

void Controls::Start() {
    Show(mergeModeBtn, !IsMergeMode());
    Show(infiniteModeBtn, !IsInfiniteMode());
    // Infinite mode offers just the magnet out of the three power-ups. It returns here because the
    // rest of the method needs a level record, and GamePlayManager builds no level in this mode.
    if (IsInfiniteMode()) {
        if (levelNoText) game::host::LocalizationText::Show(*levelNoText, "InfiniteLevelCaption", {}, "关卡");
        Show(ballUpgradeBtn, false);
        Show(shieldBtn, false);
        Show(magnetBtn, true);
        SetHighScoreText(PlayerPrefsHandler::HighScore());
        return;
    }
    // The counter starts at 0 and grows by one for each completed level, so the caption adds one:
    // a counter of 4 reads as level 5.
    if (levelNoText)
        game::host::LocalizationText::Show(*levelNoText, "LevelCaption", std::to_string(PlayerPrefsHandler::LevelsCounter() + 1),
                                          "Level {}");
    // GamePlayManager fills currentLevel in its own Start. If this Start runs before that one,
    // there is no upgrade value to show yet and the button keeps the caption it already has.
    auto* manager = GamePlayManager::Instance();
    LevelBasedParams* level = manager ? manager->currentLevel.get() : nullptr;
    if (!level) {
        vuvad::Log::Warning("Controls: no level record yet; the upgrade button keeps its caption");
        return;
    }
    if (ballUpgradeBtn)
        if (auto* caption = vuvad::FindWidget<vuvad::Text>(ballUpgradeBtn->transform(), "Text"))
            game::host::LocalizationText::Show(*caption, "UpgradeBall", std::to_string(level->ballUpgradeValue), "升级小球{}");
}

void Controls::OnEnable() {
    // The handlers capture a bare this, so they must not outlive the panel. Registering them with
    // this as owner lets OnDisable take them out again; a new callback added here needs its
    // RemoveOwner there.
    Callbacks::OnRewardUpgradeBall.Add([this] { DisableUpgradeBtn(); }, this);
    Callbacks::OnRewardShield.Add([this] { DisableShieldBtn(); }, this);
    Callbacks::OnRewardMagnet.Add([this] { DisableMagnetBtn(); }, this);
    SetPowerUpButtons();
}

void Controls::OnDisable() {
    Callbacks::OnRewardUpgradeBall.RemoveOwner(this);
    Callbacks::OnRewardShield.RemoveOwner(this);
    Callbacks::OnRewardMagnet.RemoveOwner(this);
}

// Pairs each button with the reward id it asks for. Because it runs on every OnEnable, it has to
// give the same result however often it is repeated.
void Controls::SetPowerUpButtons() {
    const std::pair<vuvad::Ref<vuvad::Button>*, const char*> buttons[] = {
        {&ballUpgradeBtn, Callbacks::UpgradeBallString},
        {&shieldBtn, Callbacks::ShieldString},
        {&magnetBtn, Callbacks::MagnetString}};
    // The click handlers hold this Ref instead of a bare pointer and test it on each click, so a
    // click after the panel is gone does nothing.
    vuvad::Ref<Controls> self(this);
    for (auto [button, reward] : buttons) {
        if (!*button) continue;
        vuvad::Button& b = **button;
        // Cleared before adding, otherwise each time the panel is enabled another listener would
        // pile up and a single click would request several videos.
        b.onClick.RemoveAllListeners();
        b.onClick.AddListener([self, id = std::string(reward)] {
            if (self) self->WatchVideoToPowerUp(id);
        });
        ShowChild(b, "FreeText", true);
        ShowChild(b, "PriceText", false);
    }
}

void Controls::EnableHud(bool flag) { gameObject().SetActive(flag); }

// The menu goes through EnableMenuItems, not just Show, because in merge mode that call also uses
// up a pending revive flag.
void Controls::TapToPlay() {
    if (auto* sound = SoundController::Instance()) sound->PlayBtnClickSound();
    EnableMenuItems(false);
    EnableControls();
}

void Controls::EnableControls() {
    Show(menuItems, false);
    Show(touchPad, true);
    // The score displays belong to infinite mode; in the other modes this call hides them.
    EnableScorerUI(IsInfiniteMode());
    if (auto* manager = GamePlayManager::Instance()) manager->StartPlaying();
    else vuvad::Log::Warning("Controls.EnableControls: no level manager in this scene");
}

void Controls::DisableControls() { Show(touchPad, false); }

// In merge mode a call with either flag consumes GameManager's isRevived. RevivePlayer sets it
// just before calling this with true, so the menu comes back without the upgrade button, and the
// flag is already cleared by the next call.
void Controls::EnableMenuItems(bool flag) {
    Show(menuItems, flag);
    if (!IsMergeMode()) return;
    auto* gm = GameManager::Instance();
    if (gm && gm->isRevived) {
        gm->isRevived = false;
        DisableUpgradeBtn();
    }
}

void Controls::DisableUpgradeBtn() { Show(ballUpgradeBtn, false); }
void Controls::DisableShieldBtn() { Show(shieldBtn, false); }
void Controls::DisableMagnetBtn() { Show(magnetBtn, false); }

// Only the request is made here. The effect and the hiding of the button wait for the reward
// callback, so a request that brings no reward leaves the button as it was.
void Controls::WatchVideoToPowerUp(const std::string& powerUpName) {
    Callbacks::RequestRewardedVideo(powerUpName, "Controls.WatchVideoToPowerUp");
}

void Controls::ShowMagnetEffectTimer(bool flag) { Show(magnetEffectTimer, flag); }

void Controls::SetMagnetEffectTimerValue(int timerValue) {
    if (!magnetEffectTimer) return;
    if (auto* text = vuvad::FindWidget<vuvad::Text>(magnetEffectTimer->transform(), "TimerText"))
        text->SetText(std::to_string(timerValue));
}

void Controls::EnableScorerUI(bool flag) {
    ShowParent(highScoreText, flag);
    ShowParent(currentScoreText, flag);
}

void Controls::SetScoreText(int newScore) {
    if (currentScoreText) currentScoreText->SetText(std::to_string(newScore));
}

// Zero stands for no record yet and is shown as dashes: 0 gives "---", 120 gives "120".
void Controls::SetHighScoreText(int highScore) {
    if (highScoreText) highScoreText->SetText(highScore == 0 ? "---" : std::to_string(highScore));
}

void Controls::ShowHighScoreNotification() { Show(highScoreNotification, true); }

void Controls::Describe(vuvad::TypeBuilder<Controls>& t) {
    t.Field("touchPad", &Controls::touchPad)
        .Field("menuItems", &Controls::menuItems)
        .Field("ballUpgradeBtn", &Controls::ballUpgradeBtn)
        .Field("shieldBtn", &Controls::shieldBtn)
        .Field("magnetBtn", &Controls::magnetBtn)
        .Field("mergeModeBtn", &Controls::mergeModeBtn)
        .Field("infiniteModeBtn", &Controls::infiniteModeBtn)
        .Field("magnetEffectTimer", &Controls::magnetEffectTimer)
        .Field("levelNoText", &Controls::levelNoText)
        .Field("highScoreText", &Controls::highScoreText)
        .Field("currentScoreText", &Controls::currentScoreText)
        .Field("highScoreNotification", &Controls::highScoreNotification)
        .Operation("EnableHud", &Controls::EnableHud)
        .Operation("TapToPlay", &Controls::TapToPlay)
        .Operation("EnableControls", &Controls::EnableControls)
        .Operation("DisableControls", &Controls::DisableControls)
        .Operation("EnableMenuItems", &Controls::EnableMenuItems)
        .Operation("DisableUpgradeBtn", &Controls::DisableUpgradeBtn)
        .Operation("DisableShieldBtn", &Controls::DisableShieldBtn)
        .Operation("DisableMagnetBtn", &Controls::DisableMagnetBtn)
        .Operation("WatchVideoToPowerUp", &Controls::WatchVideoToPowerUp)
        .Operation("ShowMagnetEffectTimer", &Controls::ShowMagnetEffectTimer)
        .Operation("SetMagnetEffectTimerValue", &Controls::SetMagnetEffectTimerValue)
        .Operation("EnableScorerUI", &Controls::EnableScorerUI)
        .Operation("SetScoreText", &Controls::SetScoreText)
        .Operation("SetHighScoreText", &Controls::SetHighScoreText)
        .Operation("ShowHighScoreNotification", &Controls::ShowHighScoreNotification)
        .Operation("SetPowerUpButtons", &Controls::SetPowerUpButtons);
}

}  // namespace GameData::MyScripts
