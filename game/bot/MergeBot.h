#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "game/bot/BotInput.h"

namespace GameData::MyScripts {
class GamePlayManager;
}

namespace game::bot {

// What one level played by the bot came to.
struct LevelRecord {
    int level = -1;          // the saved merge level it was played at (0 to 17)
    std::string outcome;     // "complete" or "over"
    int ballValue = 0;       // the player's value when the level ended
    int revivesUsed = 0;
    int coins = 0;           // the coin total once the level was left
    double gameSeconds = 0;  // from the level's start to its outcome
    std::string finale;      // the finale set-up the level ended in (its prefab's name)
};

// What the bot sees of the course ahead, as a player sees it on the screen.
struct CourseView {
    struct Ball {
        float x, z, radius;
        int value;
    };
    struct Area {  // where the ball must not be: x and z ranges of the ball's centre
        float x0, x1, z0, z1;
        bool deadly;  // a hole: not a step but the level
    };
    struct Wall {
        float z;
        int value;
    };
    struct Item {
        enum class Kind { Coin, Magnet, Shield, Upgrade };
        Kind kind;
        float x, z;
    };
    bool seen = false;
    float x = 0, z = 0;
    int value = 2;
    bool shield = false;
    bool running = false;
    float minX = -4.4f, maxX = 4.4f;
    float lateralSpeed = 10.0f;  // units per second at full axis
    int upgradeValue = 16;
    std::optional<float> finale;  // where the level's ending stands (its walls end the level)
    std::vector<Ball> balls;
    std::vector<Area> areas;
    std::vector<Wall> walls;
    std::vector<Item> items;
};

// Reads the scene as the screen shows it: the player's place and value, the free balls, obstacles,
// holes, walls and pick-ups ahead.
CourseView LookAtCourse();

// Only the player's part of the view (place, value, shield, limits): what the bot reads every frame.
CourseView LookAtPlayer();

// The lane x of the ball slice by slice down the road ahead (slice s at z = view.z + s * kRouteSlice),
// planned over the road ahead: merge what can be merged in order, keep off obstacles and holes,
// have the value of the walls before reaching them.
inline constexpr float kRouteSlice = 0.6f;
std::vector<float> PlanRoute(const CourseView& view);
// The lane the ball should be in one slice ahead.
float PlanSteering(const CourseView& view);
// The "Horizontal" axis that brings the ball onto `laneX` by the next slice.
float AxisToward(const CourseView& view, float laneX);

// Plays merge levels through the player's own inputs: taps on the screen's buttons and the touch
// pad's "Horizontal" axis. It only looks at the scene; it never changes it.
class MergeBot final : public vuvad::InputSource {
public:
    struct Settings {
        int revivesPerLevel = 2;   // taken when a revive is offered; then the pop-up is declined
        int shieldFromLevel = 12;  // from this saved level on, the HUD's shield is taken first
        float tapDelay = 0.4f;     // seconds a screen is looked at before its button is tapped
        // Frames between looks at the whole course; in between the ball follows the planned route.
        int replanFrames = 4;
        // A player's hand is not exact: the lane aimed at is off by up to this much across the road,
        // a new amount (from the game's seeded random numbers) every aimDriftSeconds.
        float aimError = 0.0f;
        float aimDriftSeconds = 1.0f;
    };

    MergeBot() = default;
    explicit MergeBot(Settings settings) : settings_(settings) {}

    void Poll(double gameTime) override;

    // Levels that ended (their scene was left) so far, in play order.
    const std::vector<LevelRecord>& levels() const { return levels_; }
    int levelsPlayed() const { return static_cast<int>(levels_.size()); }

private:
    struct Current {
        LevelRecord record;
        double startTime = 0;
        bool complete = false;
        bool over = false;
        int overValue = 0;
        double overTime = 0;
    };

    void TrackLevel(GameData::MyScripts::GamePlayManager* manager, double gameTime);
    void Finish();
    bool HandleScreens(GameData::MyScripts::GamePlayManager& manager, double gameTime);

    Settings settings_;
    vuvad::Ref<GameData::MyScripts::GamePlayManager> manager_;
    std::optional<Current> current_;
    std::vector<LevelRecord> levels_;
    TapFinger finger_;
    SteeringStick stick_;
    ScreenWatch screens_;
    std::optional<double> asked_;  // when a button of the current screen was tapped
    std::vector<float> route_;  // from PlanRoute
    float routeZ_ = 0;          // where its slice 0 lies
    int sinceReplan_ = 0;
    float aimOffset_ = 0;
    double aimSince_ = -1e9;
};

}  // namespace game::bot
