#include <algorithm>

#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "game/merge/BallValue.h"
#include "game/merge/Collectable.h"
#include "game/merge/DestructableCubePiece.h"
#include "game/merge/MagnetPowerUp.h"
#include "game/shell/CurrencyCounter.h"
#include "tests/game/merge/MergeWorld.h"

namespace merge_test {
namespace {

// Whether the segment from a to b passes through the box of half extents `half` around `box`.
bool SegmentCrossesBox(const Transform& box, Vector3 a, Vector3 b, Vector3 half) {
    const Vector3 p = box.InverseTransformPoint(a), d = box.InverseTransformPoint(b) - p;
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = p[axis], step = d[axis], h = half[axis];
        if (std::fabs(step) < 1e-6f) {
            if (std::fabs(start) > h) return false;
            continue;
        }
        float near = (-h - start) / step, far = (h - start) / step;
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

// A short course built from the shipped pieces, played by the ball controller alone.
struct PrefabCourseTest : ::testing::Test, MergeWorld {
    PrefabCourseTest() {
        Resources::SetRoot(VUVAD_ASSETS_DIR);
        Resources::ClearCache();
    }

    GameObject* Place(const std::string& name, Vector3 position) {
        auto prefab = Resources::Load<Prefab>("merge/" + name);
        EXPECT_TRUE(prefab) << name;
        if (!prefab) return nullptr;
        return Instantiate(prefab, position, Quaternion::Identity());
    }
};

TEST_F(PrefabCourseTest, APlayerRunsACourseOfShippedPieces) {
    Level level = MakeLevel();
    auto* counter = GameObject::Create("Counter")->AddComponent<CurrencyCounter>();
    GameObject* rig = Place("PlayerRig", Vector3::zero());
    ASSERT_TRUE(rig);
    GameObject* player = &rig->transform().Find("Player")->gameObject();
    level.manager->currentPlayer = player;
    auto* merge = player->GetComponent<PlayerBallMerge>();
    auto* controller = player->GetComponent<BallController>();
    ASSERT_TRUE(merge && controller);

    for (float z : {-10.0f, 10.0f, 30.0f}) Place("GroundTile", Vector3(0, 0, z));
    Place("FreeBall2", Vector3(0, 0.5f, 5));
    Place("FreeBall4", Vector3(0, 0.55f, 9));
    Place("Obstacle", Vector3(0, 0, 14));
    GameObject* coin = Place("Coin", Vector3(0, 0, 18));
    Place("BoxWall4", Vector3(0, 0, 24));
    GameObject* end = Place("BoxWallEnd8", Vector3(0, 0, 34));
    Steps(2);
    EXPECT_EQ(merge->GetPlayerNumber(), 2);

    controller->StartMovement(true);
    Seconds(1.2f);
    EXPECT_EQ(merge->GetPlayerNumber(), 8);
    Seconds(0.6f);
    // The obstacle halved it and gave back the swallowed 4.
    EXPECT_EQ(merge->GetPlayerNumber(), 4);
    Seconds(0.6f);
    EXPECT_EQ(counter->GetCoinsReward(), 5);
    Seconds(1.8f);
    EXPECT_FALSE(coin->activeSelf());
    // The wall of 4 gave way; the ending wall of 8 threw the ball back and completed the level.
    EXPECT_TRUE(level.manager->IsLevelCompleted());
    EXPECT_FALSE(end->GetComponent<DestructableCubePiece>()->scattered);
    EXPECT_LT(player->transform().position().z, 34.0f);
    for (const std::string& e : log.Texts(LogLevel::Error)) ADD_FAILURE() << e;
}

// The ending restarts a run the level end stopped; the ball breaks the walls up to its value.
TEST_F(PrefabCourseTest, BoxWallEndingBreaksUpToTheBallsValueThenCompletes) {
    Level level = MakeLevel();
    GameObject* rig = Place("PlayerRig", Vector3::zero());
    ASSERT_TRUE(rig);
    GameObject* player = &rig->transform().Find("Player")->gameObject();
    level.manager->currentPlayer = player;
    for (float z : {-10.0f, 10.0f, 30.0f, 50.0f, 70.0f}) Place("GroundTile", Vector3(0, 0, z));
    Place("LevelEndPoint", Vector3(0, 0, 5));
    GameObject* ending = Place("BoxWallEnding", Vector3(0, 0, 8));
    ASSERT_TRUE(ending);
    player->GetComponent<PlayerBallMerge>()->SpecificUpgrade(8);
    Steps(2);
    player->GetComponent<BallController>()->StartMovement(true);
    Seconds(5.0f);
    EXPECT_TRUE(level.manager->IsLevelCompleted());
    std::vector<bool> scattered;
    for (Transform* child : ending->transform().children())
        if (auto* wall = child->gameObject().GetComponent<DestructableCubePiece>()) scattered.push_back(wall->scattered);
    ASSERT_EQ(scattered.size(), 12u);
    EXPECT_EQ(scattered, (std::vector<bool>{true, true, true, false, false, false, false, false, false, false, false,
                                            false}));
    for (const std::string& e : log.Texts(LogLevel::Error)) ADD_FAILURE() << e;
}

// A broken wall bursts: its boxes leave the ball's path before the ball gets there (on the debris
// layer the ball would otherwise sink into boxes still standing), tumble on the road and come to
// rest; the wall's number goes with it.
TEST_F(PrefabCourseTest, ABrokenWallBurstsClearOfTheBallAndItsBoxesComeToRest) {
    Level level = MakeLevel();
    GameObject* rig = Place("PlayerRig", Vector3::zero());
    ASSERT_TRUE(rig);
    GameObject* player = &rig->transform().Find("Player")->gameObject();
    level.manager->currentPlayer = player;
    for (float z : {-10.0f, 10.0f, 30.0f, 50.0f}) Place("GroundTile", Vector3(0, 0, z));
    constexpr float kWallZ = 12.0f;
    GameObject* wallObject = Place("BoxWall4", Vector3(0, 0, kWallZ));
    ASSERT_TRUE(wallObject);
    auto* wall = wallObject->GetComponent<DestructableCubePiece>();
    Physics::IgnoreLayerCollision(L::Debris, L::Player, true);
    std::vector<Rigidbody*> boxes;
    for (auto& box : wall->allBoxes) {
        box->set_layer(L::Debris);
        boxes.push_back(box->GetComponent<Rigidbody>());
    }
    ASSERT_EQ(boxes.size(), 15u);
    ASSERT_TRUE(wall->label);
    player->GetComponent<PlayerBallMerge>()->SpecificUpgrade(8);
    Steps(2);
    player->GetComponent<BallController>()->StartMovement(true);

    // Where the ball goes through the boxes' row, no box is left where the ball is.
    const float rowZ = kWallZ + 0.9f;
    int steps = 0;
    while (player->transform().position().z < rowZ && steps++ < 600) Steps(1);
    ASSERT_LT(steps, 600) << "the ball never reached the boxes";
    EXPECT_TRUE(wall->scattered);
    EXPECT_FALSE(wall->label->activeSelf());
    // The ball's centre stays out of every box grown by half the ball's radius: it may graze a box,
    // never sink into one.
    const Vector3 ball = player->transform().position();
    for (Rigidbody* box : boxes) {
        const Vector3 local = box->transform().InverseTransformPoint(ball);
        const bool inside = std::fabs(local.x) < 0.98f + 0.25f && std::fabs(local.y) < 0.49f + 0.25f &&
                            std::fabs(local.z) < 0.49f + 0.25f;
        EXPECT_FALSE(inside) << box->gameObject().name() << " is in the ball's way";
    }

    // While the ball runs on through the debris, no box crosses the line from the play camera
    // (behind and above the ball) to the ball.
    const Vector3 camera(0.0f, 6.0f, -11.0f);
    const Vector3 half(0.98f, 0.49f, 0.49f);
    for (int frame = 0; frame < 50; ++frame) {
        Steps(1);
        const Vector3 at = player->transform().position();
        for (Rigidbody* box : boxes)
            if (SegmentCrossesBox(box->transform(), at + camera, at, half))
                ADD_FAILURE() << box->gameObject().name() << " hides the ball " << frame << " steps on";
    }
    EXPECT_GT(player->transform().position().z, kWallZ + 5.0f) << "the ball ran on";
    // Each box soon lies still on the road, or went over its edge and was let go: a heap left to
    // nudge itself would cost every step.
    auto resting = [&] {
        return std::all_of(boxes.begin(), boxes.end(),
                           [](Rigidbody* b) { return !b->gameObject().activeSelf() || b->IsSleeping(); });
    };
    float waited = 0.0f;
    for (; waited < 8.0f && !resting(); waited += 0.25f) Seconds(0.25f);
    EXPECT_LE(waited, 3.0f) << "the boxes were still moving";
    int onTheRoad = 0;
    for (Rigidbody* box : boxes) {
        SCOPED_TRACE(box->gameObject().name());
        if (!box->gameObject().activeSelf()) continue;
        ++onTheRoad;
        EXPECT_TRUE(box->IsSleeping()) << "still moving at " << box->velocity().magnitude();
        EXPECT_GT(box->transform().position().y, 0.2f) << "fell through the road";
    }
    EXPECT_GE(onTheRoad, 5) << "the wall's middle stays on the road as debris";
    for (const std::string& e : log.Texts(LogLevel::Error)) ADD_FAILURE() << e;
}

TEST_F(PrefabCourseTest, PlayerRigCarriesEveryVisualAndAHiddenMagnet) {
    GameObject* rig = Place("PlayerRig", Vector3::zero());
    ASSERT_TRUE(rig);
    auto* merge = rig->transform().Find("Player")->gameObject().GetComponent<PlayerBallMerge>();
    ASSERT_EQ(merge->playerBalls.size(), GameData::MyScripts::BallValue::Numbers.size());
    for (std::size_t i = 0; i < merge->playerBalls.size(); ++i) {
        const PlayerBall& b = merge->playerBalls[i];
        EXPECT_EQ(b.ballNumber, GameData::MyScripts::BallValue::Numbers[i]);
        ASSERT_TRUE(b.ballObject);
        EXPECT_TRUE(b.ballObject->transform().Find("ShieldEffect"));
        EXPECT_EQ(b.ballObject->activeSelf(), i == 0);
    }
    auto* controller = merge->GetComponent<BallController>();
    ASSERT_TRUE(controller->magnetPowerUp);
    EXPECT_FALSE(controller->magnetPowerUp->gameObject().activeSelf());
    EXPECT_EQ(controller->magnetPowerUp->gameObject().layer(), L::Magnet);
    ASSERT_TRUE(controller->cameraTarget);
    EXPECT_NE(controller->cameraTarget->parent(), &controller->transform());
}

}  // namespace
}  // namespace merge_test
