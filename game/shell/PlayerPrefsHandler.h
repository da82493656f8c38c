/*
 * Gathers the names, preference keys and ball tables that the merge and infinite modes share, with
 * static accessors over the stored values. Nothing needs to be constructed. The constants are
 * fixed at compile time, the accessors work on the preferences, and the few mutable statics at the
 * end live only as long as the process.
 */
#pragma once
#include <array>
#include <string>

namespace GameData::MyScripts {

// The persisted progress of the merge and infinite modes and the shared shell, over the engine's
// preferences, with the fixed keys, defaults and tables the game reads.
class PlayerPrefsHandler {
public:
    // Shared names the rest of the game uses verbatim.
    static constexpr const char* SplashScene = "MySplash";
    static constexpr const char* GamePlayScene = "GamePlay";

    // Names of menus and pop-ups, compared as exact text, so upper and lower case matter.
    static constexpr const char* HUD = "HUD";
    static constexpr const char* Loading = "Loading";
    static constexpr const char* LevelComplete = "LevelComplete";
    static constexpr const char* RevivePopup = "RevivePopup";
    static constexpr const char* Settings = "Settings";
    static constexpr const char* NoVideo = "NoVideo";
    static constexpr const char* Reward = "Reward";
    static constexpr const char* BreakTheWallPopup = "BreakTheWallPopup";
    static constexpr const char* RemoveAdsPopup = "RemoveAdsPopup";
    static constexpr const char* BallsSkinsSelection = "BallsSkinsSelection";
    static constexpr const char* CurrencyCounter = "CurrencyCounter";

    // Object tags. They have to match the tags in the scene data letter for letter.
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* BallTag = "Ball";
    static constexpr const char* ObstacleTag = "Obstacle";
    static constexpr const char* WallTag = "Wall";
    static constexpr const char* GroundTag = "Ground";
    static constexpr const char* SlopeDownwardTag = "SlopeDownward";
    static constexpr const char* SlopeUpwardTag = "SlopeUpward";
    static constexpr const char* LevelEndPointTag = "LevelEndPoint";
    static constexpr const char* LevelFailTriggerTag = "LevelFailTrigger";
    static constexpr const char* RevivePointTriggerTag = "RevivePointTrigger";
    static constexpr const char* WallTriggerToUpgradeTag = "WallTriggerToUpgrade";
    static constexpr const char* LifterTag = "Lifter";
    static constexpr const char* HoleTag = "Hole";
    static constexpr const char* EventTriggerTag = "EventTrigger";

    // The text can differ from the constant's name, as it does here. A mode name passed to
    // SetCurrentLevel becomes a preference key, so changing its text would lose the level saved
    // under it.
    static constexpr const char* MergeModeName = "VuvadAzav2048";
    static constexpr const char* InfiniteModeName = "InfiniteZone";
    static constexpr const char* RollingBallModeName = "RollingBall";

    // Persisted keys.
    static constexpr const char* CurrentModeKey = "currentMode";
    // The value is stored as an integer despite the key's text. Changing the text of any of these
    // keys makes existing saves read as the default.
    static constexpr const char* LevelsCounterKey = "levelCounterString";
    static constexpr const char* HighScoreKey = "HighScore";
    static constexpr const char* CoinsKey = "Coins";
    static constexpr const char* BallSkinsUnlockedKey = "BallSkinsUnlocked";
    // This key and the next have no accessor of their own in this class.
    static constexpr const char* FirstPlayKey = "FirstPlay";
    static constexpr const char* ReviveKey = "Revive";

    // Setters store what they are given, negative numbers included; any limit is up to the caller.
    static int Coins();
    static void SetCoins(int value);
    static int CurrentMode();
    static void SetCurrentMode(int value);
    static int LevelsCounter();
    static void SetLevelsCounter(int value);
    static int HighScore();
    static void SetHighScore(int value);
    static int BallSkinsUnlocked();
    static void SetBallSkinsUnlocked(int value);

    // Level numbers are kept per mode name and read as 0 until one is stored.
    static void SetCurrentLevel(const std::string& modeName, int levelNo);
    static int GetCurrentLevel(const std::string& modeName);

    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key);
    // Stored in the same way as SetBool, but the matching getter returns true for a key never set.
    // Reading such a key with GetBool would give false instead.
    static void SetSoundControllerBool(const std::string& key, bool value);
    static bool GetSoundControllerBool(const std::string& key);

    // Display scale for a ball value (2 → 1.0 … 2048 → 2.0); values that are not ball values give
    // 1.0 and an error in the log.
    static float GetBallSize(int ballNumber);

    // Defined in the .cpp file; entry n is the text of n, from "0" to "17". Its size is written
    // out separately from the constant below, so the two must be changed together.
    static const std::array<std::string, 18> LevelsSequenceArray;
    static constexpr int MergeBallsTotalLevels = 18;
    // Entry i is 2 to the power i + 1, so 64 is at index 5. GetBallSize uses the position found
    // here in BallSizes, so both tables need the same length and order.
    static constexpr std::array<int, 11> BallNumbers{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    // Entry i is 1.0 + 0.1 * i: index 5, for ball 64, gives 1.5.
    static constexpr std::array<float, 11> BallSizes{1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};
    // From here on the values can be changed at run time and are shared by the whole program, but
    // they are not saved: each start begins with these defaults.
    static inline bool MakeLevelsEasy = false;
    static inline std::string InterType = "Simple";
    static inline int InterTimeInterval = 30;
    static inline bool EnableFailOver = false;
};

}  // namespace GameData::MyScripts
