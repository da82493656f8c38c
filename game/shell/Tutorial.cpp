/*
 * Shows hint panels and remembers which ones were closed. ShowTutorial only records the kind, and
 * only when its name has no stored flag; SetTutorialData or SetTutorialDataAt then places the
 * parts, fills in the text and opens the panel. CloseTutorial stores the flag and hides the panel,
 * but only while currentTutorial is set, so ShowTutorial has to come first. The enum names double
 * as preference keys, so renaming one makes a closed hint eligible again.
 */
#include "game/shell/Tutorial.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLookup.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/shell/Controls.h"

namespace GameData::MyScripts {

using vuvad::Log;

void TutorialParams::Describe(vuvad::TypeBuilder<TutorialParams>& t) {
    t.Field("handPos", &TutorialParams::handPos)
        .Field("descriptionPos", &TutorialParams::descriptionPos)
        .Field("handAnimationName", &TutorialParams::handAnimationName)
        .Field("descriptionString", &TutorialParams::descriptionString)
        .Field("anchorMix", &TutorialParams::anchorMix)
        .Field("anchorMax", &TutorialParams::anchorMax);
}

void Tutorial::Start() { FindParts(); }

void Tutorial::FindParts() {
    vuvad::GameObject* panel = tutorialPanel.get();
    if (!panel) return;
    // Only empty references are looked up, so parts assigned beforehand are kept and the method
    // can be called repeatedly.
    if (!hand) hand = vuvad::Ref<vuvad::Transform>(panel->transform().Find("Hand"));
    if (!tutorialDescription)
        tutorialDescription = vuvad::Ref<vuvad::Transform>(panel->transform().Find("TutorialDescription"));
}

TutorialType Tutorial::GetTutorialType(const std::string& tutorialName) {
    // Starts at 1 because None is also the answer for no match. "TapToGear" matches names[3] and
    // gives the value 3, so the name list has to follow the order of the enum values.
    for (int i = 1; i < static_cast<int>(vuvad::EnumNames<TutorialType>::names.size()); ++i)
        if (tutorialName == vuvad::EnumNames<TutorialType>::names[static_cast<std::size_t>(i)])
            return static_cast<TutorialType>(i);
    return TutorialType::None;
}

const char* Tutorial::TypeName(TutorialType type) {
    return vuvad::EnumNames<TutorialType>::names[static_cast<std::size_t>(type)];
}

void Tutorial::ShowTutorial(const std::string& tutorialName) {
    // A hint closed earlier leaves currentTutorial unchanged, while an unknown name without a
    // stored flag sets it to None.
    if (!PlayerPrefsHandler::GetBool(tutorialName)) currentTutorial = GetTutorialType(tutorialName);
}

namespace {
void Place(vuvad::Transform* t, vuvad::Vector2 min, vuvad::Vector2 max, vuvad::Vector3 pos) {
    if (!t) return;
    auto& rect = vuvad::RequireRectTransform(t->gameObject());
    rect.SetAnchors(min, max);
    // Only x and y are used; the z of the given position is dropped.
    rect.SetAnchoredPosition(vuvad::Vector2(pos.x, pos.y));
}
}  // namespace

void Tutorial::SetTutorialData(const TutorialParams& data) {
    Log::Info("SetTutorialData: " + data.handAnimationName);
    // Repeated here in case data arrives before Start or the panel was assigned later.
    FindParts();
    // A missing part is logged but does not stop the rest: Place skips null and the panel still
    // opens.
    if (!hand || !tutorialDescription)
        Log::Warning("Tutorial '" + gameObject().name() + "': the panel lacks \"Hand\" or \"TutorialDescription\"");
    Place(hand.get(), data.anchorMix, data.anchorMax, data.handPos);
    Place(tutorialDescription.get(), data.anchorMix, data.anchorMax, data.descriptionPos);
    if (auto* d = tutorialDescription.get())
        if (auto* label = vuvad::FindWidget<vuvad::Text>(*d, "DescriptionText")) label->SetText(data.descriptionString);
    if (auto* panel = tutorialPanel.get()) panel->SetActive(true);
    if (auto* h = hand.get())
        if (auto* animator = h->gameObject().GetComponent<vuvad::Animator>()) animator->Play(data.handAnimationName);
}

void Tutorial::SetTutorialDataAt(int index) {
    // With three entries, 0 to 2 pass, while -1 and 3 are logged and leave the panel as it is.
    if (index < 0 || static_cast<std::size_t>(index) >= tutorialsParams.size()) {
        Log::Warning("Tutorial '" + gameObject().name() + "': no tutorialsParams entry " + std::to_string(index));
        return;
    }
    SetTutorialData(tutorialsParams[static_cast<std::size_t>(index)]);
}

void Tutorial::CloseTutorial() {
    if (currentTutorial == TutorialType::None) return;
    // The name is taken before currentTutorial is reset, or the flag would be stored under "None".
    PlayerPrefsHandler::SetBool(TypeName(currentTutorial), true);
    currentTutorial = TutorialType::None;
    if (auto* panel = tutorialPanel.get()) panel->SetActive(false);
}

void Tutorial::Describe(vuvad::TypeBuilder<Tutorial>& t) {
    t.Field("tutorialPanel", &Tutorial::tutorialPanel)
        .Field("controls", &Tutorial::controls)
        .Field("tutorialsParams", &Tutorial::tutorialsParams)
        .Field("hand", &Tutorial::hand)
        .Field("tutorialDescription", &Tutorial::tutorialDescription)
        .Field("currentTutorial", &Tutorial::currentTutorial)
        .Operation("ShowTutorial", &Tutorial::ShowTutorial)
        .Operation("SetTutorialDataAt", &Tutorial::SetTutorialDataAt)
        .Operation("CloseTutorial", &Tutorial::CloseTutorial);
}

}  // namespace GameData::MyScripts
