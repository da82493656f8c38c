/*
 * Gives a test a newly set-up engine, a fixed random seed, captured logs, and helpers to load a
 * course, pass time and build a ball. The engine's time moves on when Frames, Seconds or RunUntil
 * is called, so a test decides how many updates lie between an action and its check. Manager and
 * BallBody reach into the running scene and need a manager to exist there, as it does after
 * StartScene.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HostTransport.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/setup/GameSetup.h"

namespace rolling_test {

using RollingBall::MyScripts::GamePlayManager;
using RollingBall::MyScripts::PlayerPrefsHandler;

// The game's own engine set-up with empty progress and no host. Either an empty scene for pieces
// built in code, or the shipped rolling-ball scene at a chosen course.
struct RollingWorld : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;
    // Declared before the engine, so it is already capturing while the engine is set up and lasts
    // until after it is gone.
    vuvad::LogCapture logs;
    std::unique_ptr<vuvad::Engine> engine;

    RollingWorld() {
        vuvad::Host::SetTransport(nullptr);
        vuvad::Preferences::Close();
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        // A fixed seed makes random choices repeat from run to run.
        vuvad::Random::InitState(1);
        engine = std::make_unique<vuvad::Engine>();
        game::SetUpEngine(*engine);
    }
    ~RollingWorld() override {
        // Destroyed by hand, because as a member it would otherwise outlive the Close below.
        engine.reset();
        vuvad::Preferences::Close();
    }

    void StartScene(int course) {
        // The scene takes its course from the saved level, so this has to come before the load.
        PlayerPrefsHandler::SetCurrentLevel(course);
        ASSERT_TRUE(engine->scenes().LoadSceneNow("RollingBall")) << Errors();
    }
    void Frames(int n) { engine->RunFrames(n, kFrame); }
    // The half rounds to the nearest frame: 0.3 seconds is 18 frames, even if the division comes
    // out slightly below 18.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame. A limit of 1 second allows about 60 frames.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            engine->RunFrame(kFrame);
        }
        return done();
    }

    GamePlayManager& Manager() const { return *GamePlayManager::Instance(); }
    vuvad::Rigidbody& BallBody() const { return *Manager().ball->body; }

    // A ball as the scene has it, built in code: a heavy sphere with the movement on it.
    template <class... Components>
    vuvad::GameObject* MakeBall(vuvad::Vector3 at) {
        auto* ball = vuvad::GameObject::Create("Ball");
        ball->set_tag(PlayerPrefsHandler::BallTag);
        ball->transform().SetPosition(at);
        // Body and collider go on first, so the extra components find them when they are added.
        auto* body = ball->AddComponent<vuvad::Rigidbody>();
        body->mass = 10;
        ball->AddComponent<vuvad::SphereCollider>()->radius = 0.5f;
        (ball->AddComponent<Components>(), ...);
        return ball;
    }

    std::string Errors() const {
        std::string out;
        for (const auto& e : logs.Texts(vuvad::LogLevel::Error)) out += e + "\n";
        return out;
    }
};

}  // namespace rolling_test
