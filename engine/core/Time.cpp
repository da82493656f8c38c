/*
 * Answers clock queries from the engine's single Clock and keeps three process-wide values: a
 * frame rate target, a quit request and the platform flag. While a fixed step runs, time and
 * deltaTime switch to the fixed clock, so code that integrates with them works in either kind of
 * update. Nothing here advances the clock.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace vuvad {
namespace {
const Engine::Clock& C() { return Engine::Instance().clock(); }
int gTargetFrameRate = -1;
bool gQuitRequested = false;
bool gAndroid = false;
}  // namespace

float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
double Time::timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
float Time::deltaTime() { return C().inFixedStep ? Engine::Instance().settings().fixedDeltaTime : C().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Instance().settings().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN lengths are ignored, and the previous step length stays in force.
    if (seconds > 0) Engine::Instance().settings().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::smoothDeltaTime() { return C().smoothDeltaTime; }
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Instance().SetTimeScale(scale); }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realTime); }
std::int64_t Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

int Application::targetFrameRate() { return gTargetFrameRate; }
void Application::SetTargetFrameRate(int fps) { gTargetFrameRate = fps; }
// Only raises a flag that nothing here lowers again; the call itself returns normally.
void Application::Quit() { gQuitRequested = true; }
bool Application::quitRequested() { return gQuitRequested; }
bool Application::isAndroid() { return gAndroid; }
void Application::SetAndroid(bool android) { gAndroid = android; }
const char* Application::platformName() { return gAndroid ? "Android" : "LinuxPlayer"; }

}  // namespace vuvad
