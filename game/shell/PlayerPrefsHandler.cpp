/*
 * Reads and writes the game's progress as integers in the engine's preferences, with the default
 * for a missing key given at each read. Nothing is cached or range-checked here: each call goes
 * straight to the store, and flags are kept as 0 or 1.
 */
#include "game/shell/PlayerPrefsHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace GameData::MyScripts {

using vuvad::Preferences;

const std::array<std::string, 18> PlayerPrefsHandler::LevelsSequenceArray{
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"};

// A player with no stored coins has 1000; the other counters here start at 0. The default is not
// written back by reading it.
int PlayerPrefsHandler::Coins() { return Preferences::GetInt(CoinsKey, 1000); }
void PlayerPrefsHandler::SetCoins(int value) { Preferences::SetInt(CoinsKey, value); }
int PlayerPrefsHandler::CurrentMode() { return Preferences::GetInt(CurrentModeKey, 0); }
void PlayerPrefsHandler::SetCurrentMode(int value) { Preferences::SetInt(CurrentModeKey, value); }
int PlayerPrefsHandler::LevelsCounter() { return Preferences::GetInt(LevelsCounterKey, 0); }
void PlayerPrefsHandler::SetLevelsCounter(int value) { Preferences::SetInt(LevelsCounterKey, value); }
int PlayerPrefsHandler::HighScore() { return Preferences::GetInt(HighScoreKey, 0); }
void PlayerPrefsHandler::SetHighScore(int value) { Preferences::SetInt(HighScoreKey, value); }
int PlayerPrefsHandler::BallSkinsUnlocked() { return Preferences::GetInt(BallSkinsUnlockedKey, 0); }
void PlayerPrefsHandler::SetBallSkinsUnlocked(int value) { Preferences::SetInt(BallSkinsUnlockedKey, value); }

void PlayerPrefsHandler::SetCurrentLevel(const std::string& modeName, int levelNo) {
    // The mode's name is itself the key, so each mode keeps its own level number, and a name equal
    // to another key would share its value.
    Preferences::SetInt(modeName, levelNo);
}
int PlayerPrefsHandler::GetCurrentLevel(const std::string& modeName) { return Preferences::GetInt(modeName, 0); }

void PlayerPrefsHandler::SetBool(const std::string& key, bool value) { Preferences::SetInt(key, value ? 1 : 0); }
// Only a stored 1 is true; a missing key or any other number gives false.
bool PlayerPrefsHandler::GetBool(const std::string& key) { return Preferences::GetInt(key, 0) == 1; }

void PlayerPrefsHandler::SetSoundControllerBool(const std::string& key, bool value) {
    Preferences::SetInt(key, value ? 1 : 0);
}
// Differs from GetBool in its default: a key never written reads as true, so sound settings start
// switched on.
bool PlayerPrefsHandler::GetSoundControllerBool(const std::string& key) { return Preferences::GetInt(key, 1) == 1; }

float PlayerPrefsHandler::GetBallSize(int ballNumber) {
    // The two tables are matched by position: 8 is at index 2, so its size is 1.2. A value such as
    // 3 matches nothing and falls through to the error and 1.0.
    for (std::size_t i = 0; i < BallNumbers.size(); ++i)
        if (BallNumbers[i] == ballNumber) return BallSizes[i];
    vuvad::Log::Error("GetBallSize: " + std::to_string(ballNumber) + " is not a ball value");
    return 1.0f;
}

}  // namespace GameData::MyScripts
