#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "game/bot/BotInput.h"
#include "game/bot/MergeBot.h"

namespace GameData::MyScripts {
class GamePlayManager;
}

namespace game::bot {

// One infinite run played by the bot, from the tap to the game over (or the end of the session).
struct InfiniteRunRecord {
    double gameSeconds = 0;  // from the tap to the game over
    int score = 0;
    std::string highestLabel;  // the strongest value the ball reached ("512", "16B")
    std::string outcome;       // "over" or "running"
};

// What the bot saw over the whole session.
struct InfiniteSummary {
    int score = 0;      // the last run's
    int highScore = 0;  // the stored one
    int highestValue = 2;
    std::string highestLetter;
    std::string highestLabel;
    int wallsBroken = 0;
    int gapPiecesFilled = 0;
    int patchesCreated = 0;
    int patchesDestroyed = 0;
    std::vector<int> livePatches;  // sampled every 10 game seconds
    int maxLivePatches = 0;
    std::vector<InfiniteRunRecord> runs;
};

// Reads the infinite course as the screen shows it, in the terms the merge planner plans with:
// values are expressed relative to the player's own (its value is 2 when one more step down ends
// the run, otherwise 4); cones, the minus side of gates and unfilled gaps off the rail are areas
// to keep out of; the plus side of a gate is a ball to take head on.
CourseView LookAtInfiniteCourse();

// Plays the infinite mode through the player's own inputs: taps on the screen's buttons and the
// touch pad's "Horizontal" axis. It only looks at the scene; it never changes it.
class InfiniteBot final : public vuvad::InputSource {
public:
    struct Settings {
        float tapDelay = 0.4f;
        int replanFrames = 2;
    };

    InfiniteBot() = default;
    explicit InfiniteBot(Settings settings) : settings_(settings) {}

    void Poll(double gameTime) override;
    InfiniteSummary Summary() const;

private:
    void Track(GameData::MyScripts::GamePlayManager* manager, double gameTime);
    bool HandleScreens(GameData::MyScripts::GamePlayManager& manager, double gameTime);

    Settings settings_;
    vuvad::Ref<GameData::MyScripts::GamePlayManager> manager_;
    std::optional<InfiniteRunRecord> run_;
    std::optional<double> runStart_;
    int runBestOrdinal_ = -1;
    int bestOrdinal_ = -1;
    int lastScore_ = 0;
    std::vector<InfiniteRunRecord> runs_;
    std::vector<int> livePatches_;
    double nextSample_ = 0;
    TapFinger finger_;
    SteeringStick stick_;
    ScreenWatch screens_;
    std::optional<double> asked_;
    float planned_ = 0;
    int sinceReplan_ = 0;
};

}  // namespace game::bot
