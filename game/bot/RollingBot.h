#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/bot/BotInput.h"

namespace RollingBall::MyScripts {
class GamePlayManager;
}

namespace game::bot {

// What one rolling-ball course played by the bot came to.
struct CourseRecord {
    int course = -1;         // the saved course it was played at (0 to 19)
    std::string outcome;     // "complete", "skipped" or "left"
    int livesUsed = 0;       // lives lost on the way, refills included
    int refills = 0;         // lives refilled for a video
    double gameSeconds = 0;  // from the course's start to its outcome
};

// What the bot wants of the ball this frame, in the world: the horizontal velocity to head for.
struct RollingPlan {
    vuvad::Vector3 velocity;
    bool wait = false;  // a gap ahead with nothing to carry the ball over it yet
};

// Plans the ball's way along the course's own path (as the progress bar follows it): pursue a
// point a little ahead, slow for bends, and wait at a gap until a platform comes to carry it.
struct PlatformWatch {
    std::map<const void*, vuvad::Vector3> lastSeen;  // each platform's place last frame
    std::map<const void*, double> stillSince;        // since when it has rested
};
RollingPlan PlanRolling(RollingBall::MyScripts::GamePlayManager& manager, double gameTime, PlatformWatch& watch);

// Plays rolling-ball courses through the player's own input: swipes on the HUD (pointer strokes
// whose per-frame travel is the steering), and taps on the menus' buttons. It only looks at the
// scene; it never changes it.
class RollingBot final : public vuvad::InputSource {
public:
    struct Settings {
        int refillsPerCourse = 4;  // then the course is skipped for a video
        float tapDelay = 0.4f;     // seconds a screen is looked at before its button is tapped
        float maxStroke = 40.0f;   // pixels a frame
    };

    RollingBot() = default;
    explicit RollingBot(Settings settings) : settings_(settings) {}

    void Poll(double gameTime) override;

    const std::vector<CourseRecord>& courses() const { return courses_; }
    int coursesPlayed() const { return static_cast<int>(courses_.size()); }

private:
    struct Current {
        CourseRecord record;
        double startTime = 0;
        bool complete = false;
        bool skipped = false;
        int lastLiveCount = 0;
    };

    void Track(RollingBall::MyScripts::GamePlayManager* manager, double gameTime);
    void Finish();
    bool HandleScreens(RollingBall::MyScripts::GamePlayManager& manager, double gameTime);
    void Swipe(vuvad::Vector2 delta);
    void Lift();

    Settings settings_;
    vuvad::Ref<RollingBall::MyScripts::GamePlayManager> manager_;
    std::optional<Current> current_;
    std::vector<CourseRecord> courses_;
    std::optional<vuvad::Vector2> stroke_;  // a swipe in progress
    TapFinger finger_;
    ScreenWatch screens_;
    bool asked_ = false;
    PlatformWatch platforms_;
};

}  // namespace game::bot
