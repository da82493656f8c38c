#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace GameData::MyScripts {

// Put on a button: releasing the pointer performs the action bound to `buttonName`, after the
// click sound.
class OnClickEvents : public vuvad::Behaviour, public vuvad::IPointerDownHandler, public vuvad::IPointerUpHandler {
public:
    // The store page of this application.
    static constexpr const char* kApplicationId = "com.vuvadazav.ballmerge2048";
    static constexpr float kWallPopupResumeDelay = 1.0f;

    std::string buttonName;

    void OnPointerDown(const vuvad::PointerEventData&) override {}
    void OnPointerUp(const vuvad::PointerEventData& e) override;
    // What a release does; also reachable from data.
    void Perform();
    // The break-the-wall pop-up's resume, run a second after it was closed.
    void ResumePlayerAfterWallPopup();

    static void Describe(vuvad::TypeBuilder<OnClickEvents>& t);
};
VUVAD_TYPE(OnClickEvents, "OnClickEvents");

}  // namespace GameData::MyScripts
