#pragma once
#include <string>

#include "game/common/GameMode.h"

namespace GameData::MyScripts {

// The persisted progress of the merge and infinite modes and the shared shell: fixed keys, their
// defaults, and booleans kept as 1 and 0 over the engine's preferences.
class PlayerPrefsHandler {
public:
    static constexpr const char* CurrentModeKey = "currentMode";
    static constexpr const char* LevelsCounterKey = "levelCounterString";
    static constexpr const char* HighScoreKey = "HighScore";
    static constexpr const char* CoinsKey = "Coins";
    static constexpr const char* BallSkinsUnlockedKey = "BallSkinsUnlocked";
    static constexpr const char* FirstPlayKey = "FirstPlay";
    static constexpr const char* ReviveKey = "Revive";
    // Followed by the mode's number: remove-ads is granted per mode.
    static constexpr const char* RemoveAdsKeyPrefix = "RemoveAds";

    static int Coins();
    static void SetCoins(int value);
    static GameMode CurrentMode();
    static void SetCurrentMode(GameMode mode);
    static int LevelsCounter();
    static void SetLevelsCounter(int value);
    static int HighScore();
    static void SetHighScore(int value);
    static int BallSkinsUnlocked();
    static void SetBallSkinsUnlocked(int value);

    // The saved level of a mode, kept under the mode's name.
    static void SetCurrentLevel(GameMode mode, int levelNo);
    static int GetCurrentLevel(GameMode mode);

    static void SetBool(const std::string& key, bool value);
    // A missing flag reads false.
    static bool GetBool(const std::string& key);
    static void SetSoundControllerBool(const std::string& key, bool value);
    // A missing sound setting reads true.
    static bool GetSoundControllerBool(const std::string& key);

    static bool AdsRemoved(GameMode mode);
    static void SetAdsRemoved(GameMode mode);
};

}  // namespace GameData::MyScripts
