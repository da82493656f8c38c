/*
 * Drives a simple screen around an IPConsensusValidator: buttons start a check or force a new one,
 * and the validator's events fill the labels, slider and panels. Start finds or adds the validator
 * on the same object and subscribes to it, and OnDestroy drops those subscriptions. Results come
 * back only through the events, so StartValidation sets the waiting state and returns without an
 * answer. The widgets are optional and each is tested before use.
 */
#include "game/geo/ui/SimpleValidationUI.h"
#include "registered/vuvad_game_geo_ui.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/NumberFormat.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/ui/LocationResultsView.h"
#include "game/host/LocalizationText.h"

namespace game::geo {

using game::host::LocalizationText;

namespace {

// Returns an owned string, so the views passed in need to live only for the call. That allows
// temporaries such as the formatted percentage to be passed directly.
std::string Line(std::string_view key, std::string_view argument, std::string_view fallback) {
    return LocalizationText::Compose(key, argument, fallback) + "\n";
}

}  // namespace

void SimpleValidationUI::Start() {
    IPConsensusValidator* v = GetComponent<IPConsensusValidator>();
    // The screen works without a validator placed beside it, in which case the added one has its
    // default settings. From here on validator_ is set.
    if (!v) v = gameObject().AddComponent<IPConsensusValidator>();
    validator_ = v;
    // The buttons may outlive this screen: their listeners check it is still there.
    vuvad::Ref<SimpleValidationUI> self(this);
    if (validateButton) validateButton->onClick.AddListener([self] {
        if (self) self->StartValidation();
    });
    if (clearCacheButton) clearCacheButton->onClick.AddListener([self] {
        if (self) self->ClearCache();
    });
    // These three may capture this directly because they are registered under it as owner and
    // removed in OnDestroy. The button listeners have no such tag and use the checked reference
    // instead.
    v->OnConsensusReached.Add([this](const MultiAPIVerification& r) { OnValidationComplete(r); }, this);
    v->OnVerificationFailed.Add([this](const std::string& e) { OnValidationFailed(e); }, this);
    v->OnProgressUpdate.Add([this](float p) { OnProgressUpdate(p); }, this);
    UpdateUIState(false, false);
}

void SimpleValidationUI::OnDestroy() {
    // validator_ is set in Start, so a screen destroyed before Start has nothing to remove.
    if (!validator_) return;
    validator_->OnConsensusReached.RemoveOwner(this);
    validator_->OnVerificationFailed.RemoveOwner(this);
    validator_->OnProgressUpdate.RemoveOwner(this);
}

void SimpleValidationUI::UpdateUIState(bool isComplete, bool isBlocked) {
    if (loadingPanel) loadingPanel->SetActive(!isComplete);
    // The blocked panel is changed only once a check is complete; with isComplete false, isBlocked
    // is ignored and the panel stays as it was.
    if (isComplete && blockedPanel) blockedPanel->SetActive(isBlocked);
}

void SimpleValidationUI::StartValidation() {
    // The waiting state is set before the validator starts. Should it report before
    // StartVerification returns, the handlers' texts and panels then stand and are not overwritten
    // by "checking".
    if (loadingPanel) loadingPanel->SetActive(true);
    if (statusText) LocalizationText::Show(*statusText, "GeoChecking", "", "验证中...");
    if (blockedPanel) blockedPanel->SetActive(false);
    if (validator_) validator_->StartVerification();
}

void SimpleValidationUI::ClearCache() {
    // Changes no label or panel itself; the screen keeps its last contents until the validator
    // raises an event.
    if (validator_) validator_->ForceRevalidation();
}

void SimpleValidationUI::OnValidationComplete(const MultiAPIVerification& r) {
    UpdateUIState(true, r.isBlocked);
    if (cityText) cityText->SetText(r.city);
    if (resultText) {
        auto word = [](std::string_view key, std::string_view fallback) {
            return LocalizationText::Compose(key, "", fallback);
        };
        // Each line is composed apart, so each has its own translation key and fallback with one
        // {} for the value. The last one calls Compose directly and so ends without a line break.
        std::string lines = Line("GeoCity", r.city, "城市: {}") +
                            Line("GeoConfidence", vuvad::FormatPercent(r.confidence, 0), "置信度: {}") +
                            Line("GeoVotes", std::to_string(r.voteCount), "投票数: {}") +
                            Line("GeoConsensusLine", r.consensusReached ? word("GeoYes", "是") : word("GeoNo", "否"),
                                 "共识: {}") +
                            LocalizationText::Compose("GeoAccess",
                                                      r.accessAllowed ? word("GeoAllowed", "允许") : word("GeoDenied", "拒绝"),
                                                      "访问: {}");
        resultText->SetText(std::move(lines));
    }
    if (statusText)
        LocalizationText::Show(*statusText, r.accessAllowed ? "GeoPassed" : "GeoRestricted", "",
                               r.accessAllowed ? "验证通过" : "访问受限");
    // Runs after UpdateUIState and so has the final say: a result with isBlocked false and
    // accessAllowed false still ends with the panel shown.
    if (blockedPanel) blockedPanel->SetActive(!r.accessAllowed);
}

void SimpleValidationUI::OnValidationFailed(const std::string& error) {
    // City and result labels are left alone, so they may still show an earlier check. The screen
    // gives a general message, and the error's details go to the log.
    if (loadingPanel) loadingPanel->SetActive(false);
    if (statusText) LocalizationText::Show(*statusText, "GeoFailed", "", "验证失败");
    vuvad::Log::Error("验证失败: " + error);
}

void SimpleValidationUI::OnProgressUpdate(float progress) {
    // Passed on unscaled, so the slider's range has to match the validator's progress values.
    if (progressSlider) progressSlider->SetValue(progress);
}

void SimpleValidationUI::Describe(vuvad::TypeBuilder<SimpleValidationUI>& t) {
    // Besides the widgets, two methods are listed as operations under their own names. validator_
    // is left out because Start finds it.
    t.Field("statusText", &SimpleValidationUI::statusText)
        .Field("cityText", &SimpleValidationUI::cityText)
        .Field("resultText", &SimpleValidationUI::resultText)
        .Field("validateButton", &SimpleValidationUI::validateButton)
        .Field("clearCacheButton", &SimpleValidationUI::clearCacheButton)
        .Field("progressSlider", &SimpleValidationUI::progressSlider)
        .Field("loadingPanel", &SimpleValidationUI::loadingPanel)
        .Field("blockedPanel", &SimpleValidationUI::blockedPanel)
        .Operation("StartValidation", &SimpleValidationUI::StartValidation)
        .Operation("ClearCache", &SimpleValidationUI::ClearCache);
}

void RegisterValidationUITypes() {
    // Registers the consensus types first, so one call covers both the screen's types and those of
    // the validator it relies on.
    RegisterConsensusTypes();
    vuvad::registered::vuvad_game_geo_ui();
}

}  // namespace game::geo
