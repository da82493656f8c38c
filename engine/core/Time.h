#pragma once
#include <cstdint>

namespace vuvad {

// The game clock as components read it. Inside a fixed step, deltaTime is the fixed step length.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float smoothDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float realtimeSinceStartup();
    static std::int64_t frameCount();
    static bool inFixedTimeStep();
    static double timeAsDouble();
};

class Application {
public:
    // Last writer wins; the headless runner ignores it.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
    static bool quitRequested();
    // The platform identity the game's code tests ("is this Android?"), set by the host transport.
    static bool isAndroid();
    static void SetAndroid(bool android);
    static const char* platformName();
};

}  // namespace vuvad
