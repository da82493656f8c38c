/*
 * Gives the rolling-ball mode one place for its stored values and for the strings by which its
 * scenes, menus, buttons and course objects are known. The accessors are static and hold no state,
 * so no instance is needed. The names are matched as plain text, for example by OnClickEvents
 * against a button's name and by ReviveTrigger against a tag, so a changed constant needs the same
 * change in the scene data.
 */
#pragma once
#include <string>

namespace RollingBall::MyScripts {

// The rolling-ball mode's own small persisted store, and the names the mode uses verbatim.
class PlayerPrefsHandler {
public:
    // Changing a key's text orphans the values saved under the old one, and the getter falls back
    // to its default.
    static constexpr const char* CurrentLevelKey = "rollingBallCurrentLevel";
    static constexpr const char* LevelCounterKey = "rollingBallLevelCounter";
    static constexpr const char* SkinNoKey = "rollingBallSkinNo";
    // Has no accessor pair of its own in this class, unlike the three keys above.
    static constexpr const char* VibrationKey = "Vibration";
    // SetCurrentLevel does not check against this; it stores the number it is given.
    static constexpr int TotalLevels = 20;

    // Scenes.
    static constexpr const char* SplashScene = "MySplash";
    static constexpr const char* GamePlayScene = "GamePlay";
    // Menus.
    static constexpr const char* HUD = "HUD";
    static constexpr const char* LevelComplete = "LevelComplete";
    static constexpr const char* LevelFail = "LevelFail";
    // Used twice by OnClickEvents: as the button's name and as the sub-menu that button opens.
    static constexpr const char* Settings = "Settings";
    // Also both a button and a menu, but shown with SwitchMenu as a main menu, not as a sub-menu.
    static constexpr const char* BallCustomization = "BallCustomization";
    // Buttons.
    static constexpr const char* RefillBalls = "RefillBalls";
    static constexpr const char* NextComplete = "NextComplete";
    static constexpr const char* Replay = "Replay";
    static constexpr const char* Home = "Home";
    // A button only: it hides whatever sub-menus are open rather than one by name.
    static constexpr const char* SettingsClose = "SettingsClose";
    static constexpr const char* SkipLevel = "SkipLevel";
    // Course tags.
    static constexpr const char* BallTag = "Ball";
    static constexpr const char* PendulumTag = "Pendulum";
    static constexpr const char* PendulumSingleSideTag = "PendulumSingleSide";
    static constexpr const char* MovingPlatformTag = "MovingPlatform";
    static constexpr const char* CirclePlatformTag = "CirclePlatform";
    static constexpr const char* PlatformTag = "Platform";
    static constexpr const char* PropTag = "Prop";
    static constexpr const char* OppositeGravityTag = "OppositeGravity";
    static constexpr const char* ReverseViewTriggerTag = "ReverseViewTrigger";
    static constexpr const char* NonReverseViewTriggerTag = "NonReverseViewTrigger";
    static constexpr const char* TopViewTriggerTag = "TopViewTrigger";
    static constexpr const char* TopViewTrigger2Tag = "TopViewTrigger2";
    static constexpr const char* NonTopViewTriggerTag = "NonTopViewTrigger";
    static constexpr const char* CameraViewTriggerTag = "CameraViewTrigger";
    static constexpr const char* ActivateCameraReCenteringTag = "ActivateCameraReCentering";
    static constexpr const char* LevelCompleteTriggerTag = "LevelCompleteTrigger";
    static constexpr const char* CollectableTag = "Collectable";
    static constexpr const char* NormalDragTag = "NormalDrag";
    static constexpr const char* NoneTag = "None";

    static int GetCurrentLevel();
    // Also registered as a handler of the shell's TestingLevelChosen event, so its signature must
    // keep fitting that event.
    static void SetCurrentLevel(int levelNo);
    // The number shown on the level label, stored separately from the current level.
    static int GetLevelCounter();
    static void SetLevelCounter(int counter);
    static int GetSkinNo();
    static void SetSkinNo(int skinNo);
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key);
    static void SetSoundControllerBool(const std::string& key, bool value);
    // Use this getter for switches that should start out on, and GetBool for those that should
    // start out off.
    static bool GetSoundControllerBool(const std::string& key);
};

}  // namespace RollingBall::MyScripts
