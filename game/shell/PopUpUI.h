#pragma once
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace GameData::MyScripts {

// A pop-up panel ("LevelComplete", "RevivePopup", "BreakTheWallPopup", ...). Showing it runs its
// scene actions and its role's set-up; its buttons ask for rewarded videos or decline them.
class PopUpUI : public vuvad::Behaviour {
public:
    static constexpr const char* CounterTextPath = "Counter/FillerBg/Filler/Text";
    static constexpr const char* CounterFillPath = "Counter/FillerBg/Filler";
    static constexpr int ReviveSeconds = 5;

    std::string popupTag;  // "tag" in data: the panel's role
    vuvad::ActionList onEnableEvent;

    void OnEnable() override;
    void OnDisable() override;

    void OnEnableEventFunction();
    void WatchVideoToRevive();
    void WatchVideoToRemoveAds();
    void WatchVideoToDownGradeWall();
    void NoThanks();
    void DisableRevivePopup();
    // Shows time, time - 1, ... 1 a second each, the filled circle emptying with the time left, then
    // restarts the mode; hiding the pop-up stops it.
    vuvad::Routine CountDown(int time);
    void StartCountDown(int time);

    static void Describe(vuvad::TypeBuilder<PopUpUI>& t);

private:
    bool IsRevivePopup() const;
};
VUVAD_TYPE(PopUpUI, "PopUpUI");

}  // namespace GameData::MyScripts
