/*
 * Leads the player from a level count to a rating and on to the store page. The invoker opens the
 * panel at certain counts in merge mode, unless the stored flag is already 1. The handler turns
 * the star fill into lit stars, and a high rating sets that flag and activates the review object.
 * A lower rating leaves the flag alone, so the panel can come up again later.
 */
#include "game/rewards/panels/RateUs.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/math/NumberFormat.h"
#include "engine/platform/UrlOpener.h"
#include "game/common/GameMode.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/rewards/RemoteConfig.h"
#include "game/shell/OnClickEvents.h"
#include "game/shell/SoundController.h"

namespace game::rewards {

using GameData::MyScripts::PlayerPrefsHandler;
using vuvad::Log;

namespace {
void Report(const std::string& event) {
    if (auto* analytics = FirebaseManager::Instance()) analytics->ReportEvent(event);
}
void Click() {
    if (auto* sound = GameData::MyScripts::SoundController::Instance()) sound->PlayBtnClickSound();
}
}  // namespace

// True at 5, 10, 15 and so on. Zero needs its own test because 0 % 5 is 0 as well.
bool RateUsInvoker::Due(int levelsCounter) { return levelsCounter != 0 && levelsCounter % 5 == 0; }

void RateUsInvoker::OnEnable() {
    if (vuvad::Preferences::GetInt(RateUsHandler::RateUsKey, 0) == 1) return;
    if (PlayerPrefsHandler::CurrentMode() != GameData::MyScripts::GameMode::Merge) return;
    const int counter = PlayerPrefsHandler::LevelsCounter();
    Log::Info("PlayerPrefsHandler.LevelsCounter: " + std::to_string(counter));
    if (Due(counter) && rateUsPanel) rateUsPanel->SetActive(true);
}

void RateUsInvoker::Describe(vuvad::TypeBuilder<RateUsInvoker>& t) { t.Field("rateUsPanel", &RateUsInvoker::rateUsPanel); }

void RateUsHandler::FillImage(float fillAmount) {
    Log::Info("fillAmount: " + vuvad::FormatFloat(fillAmount));
    // A fill of 0.5 gives 2.5, which is rounded up to three lit stars; the reported event carries
    // the unrounded 2.5.
    const float s = fillAmount * 5.0f;
    const int shown = static_cast<int>(std::ceil(s));
    for (std::size_t i = 0; i < AllStars.size(); ++i)
        if (AllStars[i]) AllStars[i]->SetActive(static_cast<int>(i) < shown);
    Report("RateUs_Stars_" + vuvad::FormatFloat(s));
    if (fillAmount >= HighRating) {
        vuvad::Preferences::SetInt(RateUsKey, 1);
        Report("RateUs_Panel_Opened");
        Click();
        if (reviewManager) reviewManager->SetActive(true);
    } else {
        Log::Info("RateUs_Panel_Closed");
    }
    // Both outcomes close the panel after the delay, so the lit stars stay visible for that long.
    Invoke(&RateUsHandler::HidePanel, CloseDelay);
    if (Hand) Hand->SetActive(false);
}

// Leaves the stored flag untouched, so closing the panel this way does not stop later prompts.
void RateUsHandler::ClosePanel() {
    Click();
    HidePanel();
}

void RateUsHandler::HidePanel() { gameObject().SetActive(false); }

void RateUsHandler::Describe(vuvad::TypeBuilder<RateUsHandler>& t) {
    t.Field("Hand", &RateUsHandler::Hand)
        .Field("AllStars", &RateUsHandler::AllStars)
        .Field("reviewManager", &RateUsHandler::reviewManager)
        .Operation("FillImage", &RateUsHandler::FillImage)
        .Operation("ClosePanel", &RateUsHandler::ClosePanel)
        .Operation("HidePanel", &RateUsHandler::HidePanel);
}

void ReviewManger::Start() { StartRoutine(RequestReview()); }

vuvad::Routine ReviewManger::RequestReview() {
    co_await vuvad::NextFrame{};
    // The market scheme is handled by the store app on Android, so a device without such an app
    // has nothing to open the link with.
    vuvad::OpenURL(std::string("market://details?id=") + GameData::MyScripts::OnClickEvents::kApplicationId);
}

}  // namespace game::rewards
