/*
 * Builds a merge-ball course in code and steps the engine over it in whole physics frames. The
 * fixture registers the component types and installs input, physics, tweens and animation, then
 * static helpers create ground, trigger zones, free balls, a player and a level manager as
 * ordinary game objects. Tests act on those objects and read the outcome through the raw pointers
 * in Player and Level, which are good only while the scene objects live. Preferences are wiped at
 * both ends, so stored values do not pass from one test to the next.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/input/InputEvents.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "game/cameras/CameraTypes.h"
#include "game/misc/MiscTypes.h"
#include "game/rewards/panels/RewardPanelTypes.h"
#include "game/common/Layers.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/merge/Ball.h"
#include "game/merge/BallController.h"
#include "game/merge/MergeTypes.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/LevelBasedParams.h"
#include "game/shell/MergeFlowTypes.h"
#include "tests/support/EngineFixture.h"

namespace merge_test {

using namespace vuvad;
using namespace GameData::MyScripts;
namespace L = GameData::MyScripts::Layers;

// Used both as the frame length and as the fixed physics step, so one frame gives one step and 50
// frames make a second.
constexpr float kStep = 0.02f;

// A course built in code: real physics, tweens and animators, the merge types registered, and a
// fresh preference store (merge mode, level 0).
struct MergeWorld : vuvad::test::EngineFixture {
    LogCapture log;

    MergeWorld() {
        RegisterPhysicsTypes();
        RegisterAnimTypes();
        RegisterInputTypes();
        RegisterRenderTypes();
        RegisterMergeFlowTypes();
        RegisterMergeTypes();
        RegisterCameraTypes();
        game::misc::RegisterMiscTypes();
        game::rewards::RegisterRewardPanelTypes();  // the player rig carries the skin handler
        InstallInput(engine);
        InstallPhysics(engine);
        InstallTweens(engine);
        InstallAnimation(engine);
        engine.settings().fixedDeltaTime = kStep;
        Physics::SetGravity(Vector3(0, -9.81f, 0));
        // Collision pairs are reset before the game's layers are configured, because a test may
        // change them: one course test makes debris ignore the player, and that must not carry
        // over.
        Physics::ResetLayerCollisionMatrix();
        L::ConfigureLayers();
        Preferences::DeleteAll();
    }
    ~MergeWorld() { Preferences::DeleteAll(); }

    // Frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
    }
    // Adding a half before the cast rounds to the nearest step, so a float quotient just under a
    // whole number does not lose one: 0.7 s gives 35 steps.
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

    // Shared by Ground and Zone. The position is the centre and size is the full extent. No
    // Rigidbody is added, so the box stays where it is put.
    static GameObject* Box(const std::string& name, const std::string& tag, int layer, Vector3 centre, Vector3 size,
                           bool trigger) {
        GameObject* o = GameObject::Create(name);
        o->set_tag(tag);
        o->set_layer(layer);
        o->transform().SetPosition(centre);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->SetTrigger(trigger);
        return o;
    }

    // A flat strip whose top is at y = 0.
    static GameObject* Ground(float zFrom, float zTo, const std::string& tag = "Ground", float width = 20.0f) {
        // Ground(-5, 60) is centred at z = 27.5 with length 65; a height of 1 centred at y = -0.5
        // spans -1 to 0.
        return Box(tag, tag, L::Ground, Vector3(0, -0.5f, (zFrom + zTo) / 2), Vector3(width, 1, zTo - zFrom), false);
    }

    // With its centre at y = 0.5 the default zone spans y from -0.5 to 1.5, which covers a ball of
    // radius 0.5 resting on the ground.
    static GameObject* Zone(const std::string& tag, Vector3 centre, Vector3 size = Vector3(20, 2, 1),
                            int layer = L::Trigger) {
        return Box(tag, tag, layer, centre, size, true);
    }

    // A free ball as the course has it: the value and body on the root, the collider on a child.
    static GameObject* FreeBall(int number, Vector3 position) {
        GameObject* o = GameObject::Create("Ball" + std::to_string(number));
        o->set_tag("Ball");
        o->set_layer(L::Ball);
        o->transform().SetPosition(position);
        o->AddComponent<Rigidbody>();
        o->AddComponent<Ball>()->number = number;
        GameObject* c = GameObject::Create("Collider", &o->transform());
        // Tag and layer are repeated on the child, so code sees a ball whether it looks at the
        // collider's object or at the body's.
        c->set_tag("Ball");
        c->set_layer(L::Ball);
        c->AddComponent<SphereCollider>()->radius = 0.5f;
        return o;
    }

    struct Player {
        GameObject* object = nullptr;
        PlayerBallMerge* merge = nullptr;
        BallController* controller = nullptr;
        Rigidbody* body = nullptr;
        GameObject* cameraTarget = nullptr;
        // Looks the child up by name on each call and gives null when no visual was made for the
        // value, as for 8 on a player built with {2, 4}.
        GameObject* Visual(int value) const {
            Transform* t = object->transform().Find("Ball" + std::to_string(value));
            return t ? &t->gameObject() : nullptr;
        }
    };

    // The player ball: body, collider, controller, ball stack and one visual per value (each with
    // a rolling animator and a hidden "ShieldEffect"), a parking point and a camera target.
    static Player MakePlayer(Vector3 position = Vector3(0, 0.5f, 0), int value = 2,
                             std::vector<int> visuals = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048}) {
        Player p;
        p.object = GameObject::Create("Player");
        p.object->set_tag("Player");
        p.object->set_layer(L::Player);
        p.object->transform().SetPosition(position);
        p.body = p.object->AddComponent<Rigidbody>();
        // The root must not turn, or its children, including the parking point behind it, would
        // swing round with it.
        p.body->constraints = RigidbodyConstraints::FreezeRotation;
        p.object->AddComponent<SphereCollider>()->radius = 0.5f;
        p.controller = p.object->AddComponent<BallController>();
        p.merge = p.object->AddComponent<PlayerBallMerge>();
        for (int v : visuals) {
            GameObject* visual = GameObject::Create("Ball" + std::to_string(v), &p.object->transform());
            visual->AddComponent<Animator>()->set_enabled(false);
            GameObject::Create("ShieldEffect", &visual->transform())->SetActive(false);
            visual->SetActive(v == value);
            PlayerBall entry;
            entry.ballNumber = v;
            entry.ballObject = visual;
            p.merge->playerBalls.push_back(entry);
            if (v == value) p.merge->currentBall = entry;
        }
        // Set again after the loop so the number holds even when visuals has no entry for value;
        // ballObject then keeps its default.
        p.merge->currentBall.ballNumber = value;
        GameObject* park = GameObject::Create("Unmerged", &p.object->transform());
        // At 1.5 behind, a parked ball of radius 0.5 leaves a gap of 0.5 to the player's own
        // collider of the same radius.
        park->transform().SetLocalPosition(Vector3(0, 0, -1.5f));
        p.merge->unmergingPoint = &park->transform();
        // Created without a parent, so it does not inherit the player's movement.
        p.cameraTarget = GameObject::Create("CameraTarget");
        p.cameraTarget->transform().SetPosition(position);
        p.controller->cameraTarget = &p.cameraTarget->transform();
        return p;
    }

    // A level manager with a level record, as the level set-up leaves them (no level built).
    struct Level {
        GamePlayManager* manager = nullptr;
        LevelBasedParams* record = nullptr;
    };
    static Level MakeLevel(const Player* player = nullptr) {
        Level l;
        l.manager = GameObject::Create("GamePlayManager")->AddComponent<GamePlayManager>();
        l.record = GameObject::Create("Level")->AddComponent<LevelBasedParams>();
        l.manager->currentLevel = l.record;
        // Without a player currentPlayer is left alone, which lets a test create the manager
        // before any player exists.
        if (player) l.manager->currentPlayer = player->object;
        return l;
    }
};

}  // namespace merge_test
