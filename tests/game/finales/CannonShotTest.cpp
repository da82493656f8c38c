/*
 * Runs the cannon sequence from OnEnd to the shot, once for each direction, on objects built by
 * hand instead of a loaded level. The set-up gives the controller its references and an animator
 * with just enough states to tell which swing was triggered. The test then reads the outcome from
 * the animator state, the active tile column and the stickman's new body.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "game/finales/StickManController.h"
#include "game/finales/StickManFinaleTypes.h"
#include "tests/support/EngineFixture.h"

namespace finales {
namespace {

using namespace GameData::MyScripts;
using vuvad::GameObject;
using vuvad::Vector3;

// The end sequence on a bare set-up: a ball, a stickman, a cannon with its two swings and the two
// tile columns. Nothing here completes a level.
struct CannonShot : vuvad::test::EngineFixture {
    StickManController* man = nullptr;

    CannonShot() {
        vuvad::RegisterPhysicsTypes();
        vuvad::RegisterAnimTypes();
        RegisterStickManFinaleTypes();
        vuvad::InstallPhysics(engine);
        vuvad::InstallAnimation(engine);
        vuvad::Physics::SetGravity(Vector3(0, -9.81f, 0));
        man = GameObject::Create("Ending")->AddComponent<StickManController>();
        man->ball = GameObject::Create("Ball");
        // Without gravity the ball stays where it was created, as there is no floor under it.
        man->ball->AddComponent<vuvad::Rigidbody>()->useGravity = false;
        man->ball->SetActive(false);
        man->StickManOpen = GameObject::Create("StickMan");
        man->StickManOpen->AddComponent<vuvad::Animator>();
        man->StickManOpen->AddComponent<vuvad::BoxCollider>()->set_enabled(false);
        man->StickManOpen->SetActive(false);
        man->cannon = GameObject::Create("Cannon");
        auto* swing = man->cannon->AddComponent<vuvad::Animator>();
        // Idle goes in first and gets no transition. Each swing gets one whose trigger and target
        // share the state's name, so setting "Rotate90" leads to the state "Rotate90".
        for (const char* state : {"Idle", "Rotate90", "Rotate120"}) {
            swing->states.emplace_back();
            swing->states.back().name = state;
            // Compared as a std::string because == on two char pointers would compare addresses,
            // not text.
            if (std::string(state) == "Idle") continue;
            swing->transitions.emplace_back();
            swing->transitions.back().trigger = swing->transitions.back().to = state;
        }
        swing->states[0].loop = true;
        // The funnel is a child of the cannon, so placing the cannon below carries it and
        // tempCanonPosition along.
        man->cannonFunnel = GameObject::Create("Funnel", &man->cannon->transform());
        man->tempCanonPosition = &man->cannonFunnel->transform();
        man->cannon->transform().SetPosition({0, 1, 12});
        man->upToDownTiles = GameObject::Create("Down");
        man->downToUpTiles = GameObject::Create("Up");
        // Both columns start hidden, so the one found active after the shot was switched on by the
        // sequence.
        man->upToDownTiles->SetActive(false);
        man->downToUpTiles->SetActive(false);
        man->RingsLast = GameObject::Create("RingsLast");
        man->RingsLast->transform().SetPosition({0, 40, 12});
    }
    // Through the run, the jump and the cannon's swing to the shot.
    void ToTheShot() { Frames(6 * 60 + 10); }
};

TEST(CannonShotTest, TheCannonSwingsUpForTheDropAndStraightUpForTheFlight) {
    struct Row {
        bool upToDown;
        const char* swing;
    };
    for (const Row& row : {Row{true, "Rotate120"}, Row{false, "Rotate90"}}) {
        SCOPED_TRACE(row.swing);
        // Built anew for each row, engine included, so that no animator state or active column
        // carries over from the row before.
        CannonShot fresh;
        fresh.man->upToDown = row.upToDown;
        fresh.man->OnEnd();
        fresh.ToTheShot();
        // No transition leads back to Idle, so the swing's state can still be read after the shot.
        EXPECT_TRUE(fresh.man->cannon->GetComponent<vuvad::Animator>()->GetCurrentAnimatorStateInfo().IsName(row.swing));
        EXPECT_EQ(fresh.man->upToDownTiles->activeSelf(), row.upToDown);
        EXPECT_EQ(fresh.man->downToUpTiles->activeSelf(), !row.upToDown);
        EXPECT_TRUE(fresh.man->StickManOpen->GetComponent<vuvad::Rigidbody>()) << "the shot gives him a body";
        EXPECT_EQ(fresh.man->StickManOpen->transform().parent(), nullptr) << "the shot takes him out of the barrel";
    }
}

}  // namespace
}  // namespace finales
