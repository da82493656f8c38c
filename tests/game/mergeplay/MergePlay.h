#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SimulatedHost.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/platform/HostTransport.h"
#include "game/bot/MergeBot.h"
#include "game/common/GameMode.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/setup/GameSetup.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/LevelBasedParams.h"

namespace mergeplay {

using GameData::MyScripts::GamePlayManager;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::PlayerPrefsHandler;

// The shipped merge scene under the game's own engine set-up, started at a chosen saved level as
// `--mode merge` starts it, with the bot as the player's only input (or none).
struct MergePlayTest : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;
    vuvad::LogCapture logs;
    std::unique_ptr<vuvad::Engine> engine;
    std::shared_ptr<SimulatedHost> sim;
    game::bot::MergeBot* bot = nullptr;

    MergePlayTest() { Fresh(); }
    ~MergePlayTest() override {
        engine.reset();
        vuvad::Host::SetTransport(nullptr);
        vuvad::Preferences::Close();
    }

    // A new engine and empty progress, seeded as a run with --seed 1 is.
    void Fresh() {
        engine.reset();
        vuvad::Host::SetTransport(nullptr);
        sim.reset();
        bot = nullptr;
        vuvad::Preferences::Close();
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        vuvad::Random::InitState(1);
        engine = std::make_unique<vuvad::Engine>();
        game::SetUpEngine(*engine);
        logs.Clear();
    }

    // `videos`: the simulated Android host, which offers rewarded videos and sends their reward to
    // the persistent "RewardNode" the splash scene would have left.
    void Start(int level, bool withBot = true, bool videos = false) {
        if (videos) {
            sim = std::make_shared<SimulatedHost>(SimulatedHost::Settings{});
            vuvad::Host::SetTransport(sim);
            engine->AddSystem<SimulatedHostSystem>(sim);
            auto* keep = vuvad::GameObject::Create("RewardNode");
            keep->AddComponent<game::host::RewardNode>();
            vuvad::DontDestroyOnLoad(*keep);
        }
        PlayerPrefsHandler::SetCurrentMode(GameMode::Merge);
        PlayerPrefsHandler::SetCurrentLevel(GameMode::Merge, level);
        if (withBot) bot = &engine->GetSystem<vuvad::InputSystem>()->AddSource<game::bot::MergeBot>();
        ASSERT_TRUE(engine->scenes().LoadSceneNow("GamePlay")) << Errors();
    }

    void Frames(int n) { engine->RunFrames(n, kFrame); }
    // Frames until `done` holds or `seconds` of game time passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            engine->RunFrame(kFrame);
        }
        return done();
    }
    bool LevelsPlayed(int n, float seconds) {
        return RunUntil([&] { return bot && bot->levelsPlayed() >= n; }, seconds);
    }

    // Frames until the level-start stickman has rolled up into the ball and handed the level to
    // the player's ball, waiting for the tap; whether that happened within `seconds`.
    bool PastRunUp(float seconds = 6.0f) {
        return RunUntil(
            [&] {
                GamePlayManager* m = Manager();
                vuvad::Transform* man = m && m->currentLevel ? m->currentLevel->transform().Find("StickManStart/Runner/Man") : nullptr;
                return man && !man->gameObject().activeSelf() && m->currentPlayer && m->currentPlayer->activeSelf();
            },
            seconds);
    }

    GamePlayManager* Manager() const { return GamePlayManager::Instance(); }
    GameData::MyScripts::PlayerBallMerge* PlayerBall() const {
        auto* m = Manager();
        return m && m->currentPlayer ? m->currentPlayer->GetComponent<GameData::MyScripts::PlayerBallMerge>() : nullptr;
    }
    std::string Errors() const {
        std::string out;
        for (const auto& e : logs.Texts(vuvad::LogLevel::Error)) out += e + "\n";
        return out;
    }
};

}  // namespace mergeplay
