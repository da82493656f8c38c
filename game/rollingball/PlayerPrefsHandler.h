#pragma once
#include <string>

namespace RollingBall::MyScripts {

// The rolling-ball mode's own small persisted store.
class PlayerPrefsHandler {
public:
    static constexpr const char* CurrentLevelKey = "rollingBallCurrentLevel";
    static constexpr const char* LevelCounterKey = "rollingBallLevelCounter";
    static constexpr int TotalLevels = 20;

    static int GetCurrentLevel();
    static void SetCurrentLevel(int levelNo);
    static int GetLevelCounter();
    static void SetLevelCounter(int counter);
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key);
    static void SetSoundControllerBool(const std::string& key, bool value);
    static bool GetSoundControllerBool(const std::string& key);
};

}  // namespace RollingBall::MyScripts
