#include "game/geo/ui/SimpleValidationUI.h"
#include "registered/vuvad_game_geo_ui.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/NumberFormat.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/ui/LocationResultsView.h"

namespace game::geo {

void SimpleValidationUI::Start() {
    IPConsensusValidator* v = GetComponent<IPConsensusValidator>();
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
    v->OnConsensusReached.Add([this](const MultiAPIVerification& r) { OnValidationComplete(r); }, this);
    v->OnVerificationFailed.Add([this](const std::string& e) { OnValidationFailed(e); }, this);
    v->OnProgressUpdate.Add([this](float p) { OnProgressUpdate(p); }, this);
    UpdateUIState(false, false);
}

void SimpleValidationUI::OnDestroy() {
    if (!validator_) return;
    validator_->OnConsensusReached.RemoveOwner(this);
    validator_->OnVerificationFailed.RemoveOwner(this);
    validator_->OnProgressUpdate.RemoveOwner(this);
}

void SimpleValidationUI::UpdateUIState(bool isComplete, bool isBlocked) {
    if (loadingPanel) loadingPanel->SetActive(!isComplete);
    if (isComplete && blockedPanel) blockedPanel->SetActive(isBlocked);
}

void SimpleValidationUI::StartValidation() {
    if (loadingPanel) loadingPanel->SetActive(true);
    if (statusText) statusText->SetText("验证中...");
    if (blockedPanel) blockedPanel->SetActive(false);
    if (validator_) validator_->StartVerification();
}

void SimpleValidationUI::ClearCache() {
    if (validator_) validator_->ForceRevalidation();
}

void SimpleValidationUI::OnValidationComplete(const MultiAPIVerification& r) {
    UpdateUIState(true, r.isBlocked);
    if (cityText) cityText->SetText(r.city);
    if (resultText) {
        resultText->SetText("城市: " + r.city + "\n" + fmt::format("置信度: {}\n", vuvad::FormatPercent(r.confidence, 0)) +
                            fmt::format("投票数: {}\n", r.voteCount) + "共识: " + (r.consensusReached ? "是" : "否") +
                            "\n" + "访问: " + (r.accessAllowed ? "允许" : "拒绝"));
    }
    if (statusText) statusText->SetText(r.accessAllowed ? "验证通过" : "访问受限");
    if (blockedPanel) blockedPanel->SetActive(!r.accessAllowed);
}

void SimpleValidationUI::OnValidationFailed(const std::string& error) {
    if (loadingPanel) loadingPanel->SetActive(false);
    if (statusText) statusText->SetText("验证失败");
    vuvad::Log::Error("验证失败: " + error);
}

void SimpleValidationUI::OnProgressUpdate(float progress) {
    if (progressSlider) progressSlider->SetValue(progress);
}

void SimpleValidationUI::Describe(vuvad::TypeBuilder<SimpleValidationUI>& t) {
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
    RegisterConsensusTypes();
    vuvad::registered::vuvad_game_geo_ui();
}

}  // namespace game::geo
