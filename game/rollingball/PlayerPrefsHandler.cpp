/*
 * Keeps the mode's values as integers in the engine's Preferences, with nothing cached here. Each
 * getter supplies the value that applies until its key is first written.
 */
#include "game/rollingball/PlayerPrefsHandler.h"

#include "engine/core/Preferences.h"

namespace RollingBall::MyScripts {

using vuvad::Preferences;

int PlayerPrefsHandler::GetCurrentLevel() { return Preferences::GetInt(CurrentLevelKey, 0); }
void PlayerPrefsHandler::SetCurrentLevel(int levelNo) { Preferences::SetInt(CurrentLevelKey, levelNo); }
// Starts at 1 while the current level starts at 0, so the label reads level 1 on a fresh store.
int PlayerPrefsHandler::GetLevelCounter() { return Preferences::GetInt(LevelCounterKey, 1); }
void PlayerPrefsHandler::SetLevelCounter(int counter) { Preferences::SetInt(LevelCounterKey, counter); }
int PlayerPrefsHandler::GetSkinNo() { return Preferences::GetInt(SkinNoKey, 0); }
void PlayerPrefsHandler::SetSkinNo(int skinNo) { Preferences::SetInt(SkinNoKey, skinNo); }
void PlayerPrefsHandler::SetBool(const std::string& key, bool value) { Preferences::SetInt(key, value ? 1 : 0); }
// A missing key, or a stored number other than 1, reads as false.
bool PlayerPrefsHandler::GetBool(const std::string& key) { return Preferences::GetInt(key, 0) == 1; }
void PlayerPrefsHandler::SetSoundControllerBool(const std::string& key, bool value) {
    Preferences::SetInt(key, value ? 1 : 0);
}
// Unlike GetBool, a key that was never written reads as true.
bool PlayerPrefsHandler::GetSoundControllerBool(const std::string& key) { return Preferences::GetInt(key, 1) == 1; }

}  // namespace RollingBall::MyScripts
