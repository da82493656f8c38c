#pragma once
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SimulatedHost.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/platform/HostTransport.h"
#include "game/cameras/CameraTypes.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/merge/MergeTypes.h"
#include "game/rewards/RemoteSettings.h"
#include "game/setup/GameSetup.h"
#include "game/shell/BootTypes.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/MergeFlowTypes.h"

namespace mergeflow {

using GameData::MyScripts::GameManager;
using GameData::MyScripts::GamePlayManager;
using GameData::MyScripts::PlayerPrefsHandler;

// The merge scene of the test data (tests/game/mergeflow/data) under the real engine set-up, with a
// persistent game manager and host bridge as the splash scene leaves them. With `videos` the host
// is the simulated Android one, which offers rewarded videos (3 s each) and records ad breaks;
// otherwise the bridge runs off the device, where a video is granted at once and none is offered.
struct MergeFlowTest : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;
    vuvad::LogCapture logs;
    std::filesystem::path root = VUVAD_TEST_DATA_DIR;
    std::unique_ptr<vuvad::Engine> engine;
    std::shared_ptr<SimulatedHost> sim;

    MergeFlowTest() {
        vuvad::Preferences::Close();
        vuvad::Resources::SetRoot(root);
        engine = std::make_unique<vuvad::Engine>();
        game::SetUpEngine(*engine);
        // Until the game's set-up registers them all.
        GameData::MyScripts::RegisterBootTypes();
        GameData::MyScripts::RegisterMergeTypes();
        GameData::MyScripts::RegisterCameraTypes();
        GameData::MyScripts::RegisterMergeFlowTypes();
    }
    ~MergeFlowTest() override {
        engine.reset();
        vuvad::Host::SetTransport(nullptr);
        vuvad::Preferences::Close();
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        game::rewards::RemoteSettings::MakeLevelsEasy = false;
    }

    // A fresh engine and fresh progress, for the next row of a table.
    void Restart() {
        engine.reset();
        vuvad::Host::SetTransport(nullptr);
        sim.reset();
        vuvad::Preferences::Close();
        engine = std::make_unique<vuvad::Engine>();
        game::SetUpEngine(*engine);
        logs.Clear();
    }

    // Starts the game and loads the merge scene; `mode` is stored after the game manager woke.
    void Boot(bool videos = false, int mode = 0) {
        if (videos) {
            sim = std::make_shared<SimulatedHost>(SimulatedHost::Settings{});
            vuvad::Host::SetTransport(sim);
            engine->AddSystem<SimulatedHostSystem>(sim);
        }
        auto* keep = vuvad::GameObject::Create("RewardNode");
        engine->SuspendAwake();
        keep->AddComponent<GameManager>()->isTesting = false;
        keep->AddComponent<game::host::Constant>();
        keep->AddComponent<game::host::RewardNode>();
        engine->ResumeAwake({keep});
        vuvad::DontDestroyOnLoad(*keep);
        PlayerPrefsHandler::SetCurrentMode(GameData::MyScripts::ModeOfNumber(mode));
        bool loaded = engine->scenes().LoadSceneNow("GamePlay");
        std::string errors;
        for (const auto& e : logs.Texts(vuvad::LogLevel::Error)) errors += e + "\n";
        ASSERT_TRUE(loaded) << errors;
        Frames(1);
    }

    void Frames(int n) { engine->RunFrames(n, kFrame); }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }

    GamePlayManager& Manager() {
        auto* m = GamePlayManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Scene loads so far (the first is the boot).
    std::size_t Loads() const { return engine->scenes().history().size(); }
    vuvad::GameObject& Object(const std::string& path) {
        std::string head = path.substr(0, path.find('/'));
        for (auto& o : engine->objects())
            if (!o->IsPendingDestroy() && o->name() == head && !o->transform().parent()) {
                if (head.size() == path.size()) return *o;
                if (auto* t = o->transform().Find(path.substr(head.size() + 1))) return t->gameObject();
            }
        ADD_FAILURE() << "no object " << path;
        if (!missing_) missing_ = vuvad::GameObject::Create("(missing)");
        return *missing_;
    }
    vuvad::Ref<vuvad::GameObject> missing_;
    long HostCalls(const std::string& method, int arg) const {
        if (!sim) return 0;
        return std::count_if(sim->calls().begin(), sim->calls().end(), [&](const SimulatedHost::CallRecord& c) {
            return c.method == method && c.args.size() == 1 && vuvad::HostResult(c.args[0], -1) == arg;
        });
    }
};

inline bool Near(vuvad::Vector3 a, vuvad::Vector3 b, float eps = 1e-3f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

}  // namespace mergeflow
