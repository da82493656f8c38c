/*
 * Shows the age question over the paused splash animation and remembers that it was confirmed.
 * Start launches AskOnce, which waits briefly and then either switches the whole object off or
 * opens the panel. HidePanel ends the question by storing the answer flag and letting the splash
 * go on.
 */
#include "game/rewards/NeutralAgeScreenPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/UrlOpener.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"

namespace game::rewards {

using GameData::MyScripts::PlayerPrefsHandler;

void NeutralAgeScreenPanel::Start() { StartRoutine(AskOnce()); }

vuvad::Routine NeutralAgeScreenPanel::AskOnce() {
    co_await vuvad::WaitForSeconds(kAskAfter);
    // Checked after the wait, so the object stays active for the first second even when the
    // question was confirmed in an earlier run.
    if (PlayerPrefsHandler::GetBool(HasAskedForAgeString)) {
        gameObject().SetActive(false);
        co_return;
    }
    // Paused before the panel opens, so the splash cannot play to its end behind the question.
    SetSplashRunning(false);
    if (auto* panel = agePanel.get()) panel->SetActive(true);
    else vuvad::Log::Warning("NeutralAgeScreenPanel '" + gameObject().name() + "': agePanel is not set");
}

// A disabled animator holds its pose and time; enabling it again goes on from there.
void NeutralAgeScreenPanel::SetSplashRunning(bool running) {
    if (auto* animator = animatorOfSplash.get()) animator->set_enabled(running);
}

void NeutralAgeScreenPanel::HidePanel() {
    if (auto* panel = agePanel.get()) panel->SetActive(false);
    // The flag is stored only on confirmation, so closing the game with the panel open does not
    // count as an answer.
    PlayerPrefsHandler::SetBool(HasAskedForAgeString, true);
    SetSplashRunning(true);
    // Done last, after the splash has been resumed; agePanel is a separate reference and is hidden
    // on its own above.
    gameObject().SetActive(false);
}

// On the device the host shows the privacy policy itself; it has no way to open an address.
void NeutralAgeScreenPanel::GotoPolicySection() {
    if (vuvad::Application::isAndroid()) {
        if (auto* bridge = game::host::Constant::Require("NeutralAgeScreenPanel.GotoPolicySection")) bridge->clickYS();
        // Returns even without a bridge, so Android never falls through to the link below.
        return;
    }
    vuvad::OpenURL(PrivacyPolicyLink);
}
void NeutralAgeScreenPanel::GotoTermsSection() { vuvad::OpenURL(TermsLink); }

void NeutralAgeScreenPanel::Describe(vuvad::TypeBuilder<NeutralAgeScreenPanel>& t) {
    using N = NeutralAgeScreenPanel;
    t.Field("agePanel", &N::agePanel)
        .Field("animatorOfSplash", &N::animatorOfSplash)
        .Operation("HidePanel", &N::HidePanel)
        .Operation("GotoPolicySection", &N::GotoPolicySection)
        .Operation("GotoTermsSection", &N::GotoTermsSection);
}

}  // namespace game::rewards
