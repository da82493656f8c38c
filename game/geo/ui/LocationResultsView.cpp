/*
 * Shows the latest outcome of up to three location checks, each in its own label. Start writes a
 * "not run" text and subscribes to each check's success and failure events; a success record is
 * turned into JSON and then into lines by RecordLines, while a failure shows its error text. The
 * listeners hold a bare pointer to the view, so OnDestroy must remove every one that Start added.
 * A later event replaces the label's whole text, so no history is kept.
 */
#include "game/geo/ui/LocationResultsView.h"

#include "engine/core/TypeRegistry.h"
#include "game/geo/ValidatorCommon.h"
#include "game/host/LocalizationText.h"

namespace game::geo {
namespace {

// Counted in UTF-16 units and without the ellipsis, so a shortened value takes up to 41.
constexpr std::size_t kValueUnits = 40;

void Show(vuvad::Ref<vuvad::Text>& label, std::string text) {
    // A missing label is skipped, which lets a check be wired up without a place to show it.
    if (label) label->SetText(std::move(text));
}

std::string NotRun() { return game::host::LocalizationText::Compose("GeoNotRun", "", "尚未运行"); }

std::string Failed(const std::string& error) {
    return game::host::LocalizationText::Compose("GeoFailedWith", error, "失败: {}");
}

}  // namespace

std::string LocationResultsView::RecordLines(const vuvad::OrderedJson& record) {
    std::string lines;
    for (const auto& [key, value] : record.items()) {
        std::string shown;
        // Arrays are tested first so that a list of readings becomes "apiDetails: [3]" and not a
        // long dump. Strings are taken directly because dump would add quotes and escapes;
        // numbers, booleans and nested objects do go through dump.
        if (value.is_array()) shown = "[" + std::to_string(value.size()) + "]";
        else if (value.is_string()) shown = value.get<std::string>();
        else shown = value.dump();
        // Exactly 40 units are shown whole; 41 are cut. If a two-unit character straddles the
        // limit, only 39 units remain before the ellipsis.
        if (Utf16Length(shown) > kValueUnits) shown = Utf16Prefix(shown, kValueUnits) + "…";
        if (!lines.empty()) lines += '\n';
        lines += key + ": " + shown;
    }
    return lines;
}

void LocationResultsView::Start() {
    // The checks may outlive this view: their listeners are removed in OnDestroy.
    if (consensusValidator) {
        Show(consensusText, NotRun());
        // The trailing this is the owner tag that RemoveOwner looks for in OnDestroy; a listener
        // added without it would not be found there.
        consensusValidator->OnConsensusReached.Add(
            [this](const MultiAPIVerification& r) { Show(consensusText, RecordLines(vuvad::ToJson(r))); }, this);
        consensusValidator->OnVerificationFailed.Add(
            [this](const std::string& e) { Show(consensusText, Failed(e)); }, this);
    }
    if (preciseValidator) {
        Show(preciseText, NotRun());
        preciseValidator->OnVerificationComplete.Add(
            [this](const GeoLocationResult& r) { Show(preciseText, RecordLines(vuvad::ToJson(r))); }, this);
        preciseValidator->OnVerificationFailed.Add([this](const std::string& e) { Show(preciseText, Failed(e)); },
                                                   this);
    }
    if (enhancedService) {
        Show(enhancedText, NotRun());
        enhancedService->OnLocationReceived.Add(
            [this](const EnhancedIPService::LocationData& d) { Show(enhancedText, RecordLines(vuvad::ToJson(d))); },
            this);
        enhancedService->OnLocationFailed.Add([this](const std::string& e) { Show(enhancedText, Failed(e)); }, this);
    }
}

void LocationResultsView::OnDestroy() {
    // Removal is per event, so each Add in Start needs its RemoveOwner here. The reference is
    // tested again because a check is optional.
    if (consensusValidator) {
        consensusValidator->OnConsensusReached.RemoveOwner(this);
        consensusValidator->OnVerificationFailed.RemoveOwner(this);
    }
    if (preciseValidator) {
        preciseValidator->OnVerificationComplete.RemoveOwner(this);
        preciseValidator->OnVerificationFailed.RemoveOwner(this);
    }
    if (enhancedService) {
        enhancedService->OnLocationReceived.RemoveOwner(this);
        enhancedService->OnLocationFailed.RemoveOwner(this);
    }
}

void LocationResultsView::Describe(vuvad::TypeBuilder<LocationResultsView>& t) {
    // These names are how the view's references are described to the type system; a new check
    // needs both its source and its label listed.
    t.Field("consensusValidator", &LocationResultsView::consensusValidator)
        .Field("consensusText", &LocationResultsView::consensusText)
        .Field("preciseValidator", &LocationResultsView::preciseValidator)
        .Field("preciseText", &LocationResultsView::preciseText)
        .Field("enhancedService", &LocationResultsView::enhancedService)
        .Field("enhancedText", &LocationResultsView::enhancedText);
}

}  // namespace game::geo
