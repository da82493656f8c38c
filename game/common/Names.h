#pragma once

// Names the game's parts use verbatim to find one another: scenes, menu panels and object tags.
namespace GameData::MyScripts {

namespace Scenes {
inline constexpr const char* Splash = "MySplash";
inline constexpr const char* GamePlay = "GamePlay";
}  // namespace Scenes

// Panels and pop-ups as the menu managers name them.
namespace Menus {
inline constexpr const char* HUD = "HUD";
inline constexpr const char* Loading = "Loading";
inline constexpr const char* LevelComplete = "LevelComplete";
inline constexpr const char* RevivePopup = "RevivePopup";
inline constexpr const char* LevelFailed = "LevelFailed";
inline constexpr const char* Settings = "Settings";
inline constexpr const char* NoVideo = "NoVideo";
inline constexpr const char* Reward = "Reward";
inline constexpr const char* BreakTheWallPopup = "BreakTheWallPopup";
inline constexpr const char* RemoveAdsPopup = "RemoveAdsPopup";
inline constexpr const char* BallsSkinsSelection = "BallsSkinsSelection";
inline constexpr const char* CurrencyCounter = "CurrencyCounter";
}  // namespace Menus

// Tags by which contact handlers recognise the other object.
namespace Tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* Ball = "Ball";
inline constexpr const char* Obstacle = "Obstacle";
inline constexpr const char* Wall = "Wall";
inline constexpr const char* Ground = "Ground";
inline constexpr const char* SlopeDownward = "SlopeDownward";
inline constexpr const char* SlopeUpward = "SlopeUpward";
inline constexpr const char* LevelEndPoint = "LevelEndPoint";
inline constexpr const char* LevelFailTrigger = "LevelFailTrigger";
inline constexpr const char* RevivePointTrigger = "RevivePointTrigger";
inline constexpr const char* WallTriggerToUpgrade = "WallTriggerToUpgrade";
inline constexpr const char* Lifter = "Lifter";
inline constexpr const char* Hole = "Hole";
inline constexpr const char* EventTrigger = "EventTrigger";
inline constexpr const char* Trailer = "Trailer";
inline constexpr const char* Vehicle = "Vehicle";
}  // namespace Tags

}  // namespace GameData::MyScripts
