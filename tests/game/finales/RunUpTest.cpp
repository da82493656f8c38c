#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/SceneData.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/UiLookup.h"
#include "game/finales/StickManController.h"
#include "game/merge/BallController.h"
#include "game/shell/Controls.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace finales {
namespace {

using GameData::MyScripts::StickManController;
using mergeplay::GamePlayManager;
using vuvad::GameObject;
using vuvad::Vector3;

// The shipped merge scene at its first level, whose start set-up the level's start event runs.
struct RunUpTest : mergeplay::MergePlayTest {
    GameObject* SetUp() const {
        vuvad::Transform* t = Manager()->currentLevel->transform().Find("StickManStart");
        return t ? &t->gameObject() : nullptr;
    }
    GameObject& Part(const char* path) const { return SetUp()->transform().Find(path)->gameObject(); }
    GameObject& TapToPlay() const {
        return vuvad::FindDeep(Manager()->uiManager->controls->menuItems->transform(), "TapToPlay")->gameObject();
    }
    vuvad::VirtualCameraBase* LiveCamera() const {
        auto* brain = Manager()->playerCamera->GetComponent<vuvad::CameraBrain>();
        return brain ? brain->ActiveVirtualCamera() : nullptr;
    }
    vuvad::VirtualCameraBase* PlayerView() const {
        return Manager()->playerCamera->GetComponent<vuvad::VirtualCameraBase>();
    }
    bool Running() const { return Part("Runner/Man").activeSelf(); }
};

// With no running time he rolls up on the very first frame; with some, he is still running then.
TEST_F(RunUpTest, RunningDurationDecidesWhenHeRollsUp) {
    struct Row {
        float runningDuration;
        bool rolledAfterOneFrame;
    };
    for (const Row row : {Row{0.0f, true}, Row{0.5f, false}}) {
        SCOPED_TRACE("runningDuration " + std::to_string(row.runningDuration));
        Fresh();
        GameObject* setUp = vuvad::Instantiate(vuvad::Resources::Load<vuvad::Prefab>("finales/StickManStart"),
                                               Vector3(0, 0, 500), vuvad::Quaternion::identity());
        ASSERT_TRUE(setUp);
        Frames(1);
        auto* man = setUp->transform().Find("Runner")->gameObject().GetComponent<StickManController>();
        GameObject& ball = setUp->transform().Find("Runner/Ball")->gameObject();
        man->runningDuration = row.runningDuration;
        man->OnStart();
        Frames(1);
        EXPECT_EQ(ball.activeSelf(), row.rolledAfterOneFrame);
        auto* anim = man->StickManOpen->GetComponent<vuvad::Animator>();
        EXPECT_EQ(anim->IsTriggerSet("Roll") || anim->GetCurrentAnimatorStateInfo().IsName("Roll"), row.rolledAfterOneFrame);
    }
}

// The level start: the player's ball waits hidden while the stickman runs in under his own camera,
// and nothing on screen can start the run; rolled up he gives the level back to the player's ball,
// right where it stood, with the player camera's view and the tap to play, which starts the run.
TEST_F(RunUpTest, TheRolledUpBallHandsThePlayerTheBallAndTheView) {
    Start(0, false);
    Frames(1);
    const Vector3 startPoint = Manager()->playerPositions->position();
    ASSERT_TRUE(SetUp());
    Frames(35);  // the level start has sent him running
    ASSERT_TRUE(Running());
    EXPECT_FALSE(Manager()->currentPlayer->activeSelf());
    EXPECT_FALSE(TapToPlay().activeInHierarchy());
    EXPECT_EQ(LiveCamera(), Part("RunUpCam").GetComponent<vuvad::VirtualCameraBase>());

    ASSERT_TRUE(PastRunUp());
    EXPECT_EQ(Manager()->currentPlayer->transform().position(), startPoint);
    EXPECT_FALSE(Part("Runner/Ball").activeSelf());
    EXPECT_LT(Vector3::Distance(Part("Runner/Ball").transform().position(), startPoint), 0.1f)
        << "he rolls up where the player's ball waits";
    EXPECT_TRUE(TapToPlay().activeInHierarchy());
    EXPECT_FALSE(Manager()->ballController->startRun) << "the run waits for the tap";
    EXPECT_EQ(LiveCamera(), PlayerView());
    EXPECT_FALSE(Manager()->playerCamera->GetComponent<vuvad::CameraBrain>()->IsBlending()) << "the view is settled by the tap";

    Manager()->uiManager->controls->TapToPlay();
    Frames(60);
    EXPECT_TRUE(Manager()->ballController->startRun);
    EXPECT_GT(Manager()->currentPlayer->transform().position().z, startPoint.z + 1.0f);
    EXPECT_EQ(Errors(), "");
}

// A revive goes on from the revive point without the run-up; a new load of the level runs it again.
TEST_F(RunUpTest, TheRunUpPlaysOncePerLoadOfTheLevel) {
    Start(0, false, true);
    ASSERT_TRUE(PastRunUp());
    Manager()->uiManager->controls->TapToPlay();
    Frames(30);
    Manager()->GameOver(0.1f);
    Frames(30);
    Manager()->RevivePlayer();
    Frames(120);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Part("Runner/Ball").activeSelf());
    EXPECT_TRUE(Manager()->currentPlayer->activeSelf());
    EXPECT_TRUE(TapToPlay().activeInHierarchy());
    EXPECT_EQ(LiveCamera(), PlayerView());

    GamePlayManager* before = Manager();
    GameData::MyScripts::GameManager::Instance()->StartMode();
    ASSERT_TRUE(RunUntil([&] { return Manager() && Manager() != before && Manager()->currentLevel && SetUp(); }, 2.0f));
    Frames(45);
    EXPECT_TRUE(Running());
    EXPECT_FALSE(Manager()->currentPlayer->activeSelf());
    ASSERT_TRUE(PastRunUp());
    EXPECT_TRUE(TapToPlay().activeInHierarchy());
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace finales
