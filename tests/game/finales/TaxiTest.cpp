/*
 * Tests the taxi finale from its parts up to the whole. The fixture tests start a level, get past
 * the run-up and place prefabs far down the road, then set the Character fields by hand and watch
 * the result. The GuideCurve tests need no level: they build an engine of their own and check the
 * curve and the easing of its end point. The last test places the complete ending, rolls the ball
 * into it and waits for the manager's gameCompleteFlag.
 */
#include <algorithm>
#include <string>

#include "engine/core/SceneData.h"
#include "game/merge/BallController.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/finales/BezierCurveCar.h"
#include "game/finales/Character.h"
#include "tests/game/finales/CameraWatch.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace finales {
namespace {

using GameData::MyScripts::BezierCurveCar;
using GameData::MyScripts::Character;
using GameData::MyScripts::CharacterType;
using vuvad::GameObject;
using vuvad::Vector3;

struct TaxiTest : mergeplay::MergePlayTest {
    GameObject* Place(const char* prefab, Vector3 at) {
        return vuvad::Instantiate(vuvad::Resources::Load<vuvad::Prefab>(prefab), at, vuvad::Quaternion::identity());
    }
    // The result of Find is used unchecked, so the path must name an existing child. A slash
    // reaches deeper, as in "Passenger/Model".
    GameObject& Child(GameObject& o, const char* path) { return o.transform().Find(path)->gameObject(); }
};

// The player knocks a person over (the spine comes loose); one who may not die climbs into the
// taxi a second later; a train or vehicle only stops.
TEST_F(TaxiTest, WhatAHitDoesToEachKindOfWalker) {
    // One kind of walker and what a hit must do to it: falls means the spine's body is left to
    // physics, entersTaxi means the entry effect shows and the model is then hidden.
    struct Row {
        const char* prefab;
        CharacterType type;
        bool allowDeath;
        bool falls;
        bool entersTaxi;
    };
    // The two Walker rows differ only in allowDeath, which decides between falling and climbing
    // in. The Taxi prefab serves for both Vehicle and Train, because the loop writes the type over
    // whatever the prefab holds.
    const Row rows[] = {
        {"finales/Walker", CharacterType::Human, true, true, false},
        {"finales/Walker", CharacterType::Human, false, false, true},
        {"finales/Taxi", CharacterType::Vehicle, true, false, false},
        {"finales/Taxi", CharacterType::Train, true, false, false},
    };
    Start(0, false);
    ASSERT_TRUE(PastRunUp());
    float x = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.prefab) + " " + std::to_string(static_cast<int>(row.type)));
        // The step comes before the use, so the four stand at x 10, 20, 30 and 40. Earlier ones
        // are not removed, and the gap keeps them apart.
        GameObject* o = Place(row.prefab, Vector3(x += 10, 0, 3000));
        auto* walker = o->GetComponent<Character>();
        walker->characterType = row.type;
        walker->allowDeath = row.allowDeath;
        walker->AllowMovement(true);
        // Two frames with movement allowed come first, so that the hit has a moving walker to
        // stop.
        Frames(2);
        walker->Die(&Manager()->currentPlayer->transform());
        EXPECT_FALSE(walker->allowMovement);
        EXPECT_FALSE(o->GetComponent<vuvad::CharacterController>()->enabled());
        // A prefab without a spine has nothing to come loose. The else branch then checks that the
        // row expects no fall; without it, a spine missing from the falling walker would go
        // unnoticed.
        if (vuvad::Transform* spine = o->transform().Find("Model/Spine")) {
            EXPECT_EQ(!spine->gameObject().GetComponent<vuvad::Rigidbody>()->isKinematic, row.falls);
        } else {
            EXPECT_FALSE(row.falls);
        }
        // A person's capsule goes off whether he falls or climbs in; a vehicle or train keeps its
        // own switched on.
        if (auto* capsule = o->GetComponent<vuvad::CapsuleCollider>()) {
            EXPECT_EQ(capsule->enabled(), row.type != CharacterType::Human);
        }
        if (row.entersTaxi) {
            EXPECT_TRUE(Child(*o, "TaxiEntryEffect").activeSelf());
            Frames(2);
            EXPECT_FALSE(Child(*o, "Model").activeSelf());
        }
        // The model must stay visible for whoever does not enter the taxi. For the one who does,
        // the second half makes this true, as his model was checked above.
        EXPECT_TRUE(Child(*o, "Model").activeSelf() || row.entersTaxi);
    }
}

// A walker follows its waypoints in order; at the end it stops once and says so, or, looping,
// starts over from where it began.
TEST_F(TaxiTest, WalkersFollowTheirWaypoints) {
    Start(0, false);
    ASSERT_TRUE(PastRunUp());
    // The objects of the first pass stay in the scene, so the looping pass builds its path, walker
    // and floor 10 units further along z.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        GameObject* path = GameObject::Create("Path");
        // The walker is given the parent of the points, not a list: its children at x 4 and then x
        // 8 are the stops.
        for (float x : {4.0f, 8.0f}) {
            GameObject* point = GameObject::Create("Point");
            point->transform().SetParent(&path->transform());
            point->transform().SetPosition(Vector3(x, 0, 3000 + (loop ? 10 : 0)));
        }
        GameObject* o = Place("finales/Walker", Vector3(0, 0, 3000 + (loop ? 10 : 0)));
        // A floor to walk on.
        GameObject* floor = Place("merge/GroundTile", Vector3(4, 0, 2990 + (loop ? 10 : 0)));
        ASSERT_TRUE(floor);
        auto* walker = o->GetComponent<Character>();
        walker->waypoints = &path->transform();
        walker->loopMovement = loop;
        walker->moveSpeed = 4;
        walker->AllowMovement(true);
        // The wait below takes any Info line as the sign of a reset, so lines logged earlier must
        // be gone first.
        logs.Clear();
        float furthest = 0;
        bool reset = false;
        RunUntil(
            [&] {
                // The largest x is kept because the looping walker is back near x 0 when the wait
                // ends; his last position alone could not show that he had reached the far end.
                furthest = std::max(furthest, o->transform().position().x);
                reset |= logs.Texts(vuvad::LogLevel::Info).size() > 0;
                // The two passes end on different signs: a looping walker keeps allowMovement set,
                // so only his log line tells, while the other clears the flag at his last point.
                return loop ? reset : !walker->allowMovement;
            },
            10.0f);
        EXPECT_GT(furthest, 7.0f);
        if (loop) {
            EXPECT_TRUE(reset) << "ResetMovement";
            // At 4 units a second, one unit is a quarter of a second's walk, so he must be seen
            // right after the reset.
            EXPECT_LT(o->transform().position().x, 1.0f) << "back at its start";
            EXPECT_TRUE(walker->allowMovement);
        } else {
            EXPECT_FALSE(walker->allowMovement);
            EXPECT_NEAR(o->transform().position().x, 8.0f, 1.2f);
        }
    }
}

// The guide line holds positionCounts points of the curve, from its start up to (not including)
// its end.
TEST(GuideCurve, PointsOfTheQuadraticCurve) {
    const Vector3 a(0, 0, 0), b(4, 0, 4), c(8, 0, 0);
    EXPECT_EQ(BezierCurveCar::CurvePoint(a, b, c, 0.0f), a);
    EXPECT_EQ(BezierCurveCar::CurvePoint(a, b, c, 1.0f), c);
    // Halfway along, the three points weigh 1/4, 1/2 and 1/4: x = 0 + 2 + 2 = 4 and z = 0 + 2 + 0
    // = 2.
    EXPECT_EQ(BezierCurveCar::CurvePoint(a, b, c, 0.5f), Vector3(4, 0, 2));
    vuvad::Engine engine;
    game::SetUpEngine(engine);
    auto* o = GameObject::Create("Guide");
    auto* line = o->AddComponent<vuvad::LineRenderer>();
    auto* guide = o->AddComponent<BezierCurveCar>();
    guide->lineRenderer = line;
    // Four points fall at t = 0, 0.25, 0.5 and 0.75. Index 2 is therefore the midpoint, and index
    // 3 is (6, 0, 1.5), still short of c.
    guide->positionCounts = 4;
    guide->DrawCubicBezierCurve(a, b, c);
    ASSERT_EQ(line->positionCount(), 4);
    EXPECT_EQ(line->GetPosition(0), a);
    EXPECT_EQ(line->GetPosition(2), Vector3(4, 0, 2));
    EXPECT_NE(line->GetPosition(3), c);
}

// Once its event has started it, the end point eases to newPos a step a frame: critically damped
// (never past it), never faster than `speed`, with the line redrawn through it; there it stops.
TEST(GuideCurve, TheEndEasesToItsNewPlaceAndTheLineFollows) {
    constexpr float kFrame = 1.0f / 60.0f;
    vuvad::Engine engine;
    game::SetUpEngine(engine);
    auto* o = GameObject::Create("Guide");
    auto point = [&](const char* name, Vector3 at) {
        auto* p = GameObject::Create(name);
        p->transform().SetParent(&o->transform());
        p->transform().SetLocalPosition(at);
        return &p->transform();
    };
    auto* line = o->AddComponent<vuvad::LineRenderer>();
    auto* guide = o->AddComponent<BezierCurveCar>();
    guide->lineRenderer = line;
    guide->position1 = point("Start", Vector3(0, 0, 0));
    guide->position2 = point("Bend", Vector3(0, 0, 10));
    vuvad::Transform* end = point("End", Vector3(0, 0, 20));
    guide->position3 = end;
    guide->positionCounts = 10;
    guide->newPos = Vector3(10, 0, 20);
    guide->speed = 6;
    guide->smoothTime = 10;
    engine.RunFrames(10, kFrame);
    EXPECT_EQ(end->localPosition(), Vector3(0, 0, 20)) << "nothing moves before the event";

    guide->StartEasing();
    float x = 0, fastest = 0;
    int frames = 0;
    // 600 frames are 10 s. The limit turns an easing that never ends into a failed check after the
    // loop instead of a hang.
    while (guide->easing && frames < 600) {
        engine.RunFrame(kFrame);
        ++frames;
        const float now = end->localPosition().x;
        ASSERT_GE(now, x) << "frame " << frames;
        ASSERT_LE(now, 10.0f) << "frame " << frames;
        // One frame's step turned into units a second: a step of 0.1 in 1/60 s is 6, just at the
        // cap.
        fastest = std::max(fastest, (now - x) / kFrame);
        x = now;
        // The last of ten points, index 9, lies at t = 9/10. The start and bend can be written as
        // their local values because nothing moves the guide object from the origin.
        EXPECT_EQ(line->GetPosition(9), BezierCurveCar::CurvePoint(Vector3(0, 0, 0), Vector3(0, 0, 10), end->position(), 0.9f));
    }
    EXPECT_FALSE(guide->easing) << "still easing after " << frames << " frames";
    // An exact comparison: the easing has to finish on newPos itself, not merely close to it.
    EXPECT_EQ(end->localPosition(), guide->newPos);
    EXPECT_LE(fastest, 6.0f);
    EXPECT_GT(fastest, 4.0f) << "the cap, not the smoothing, sets the pace over this distance";
    // 10 units at 6 a second take 1.67 s, which is 100 frames of 1/60 s.
    EXPECT_GT(frames, 100) << "10 units at no more than 6 a second";
}

// The whole finale: the ball rolls in and rests at the kerb, the taxi drives to the passenger,
// who climbs in, and that completes the level.
TEST_F(TaxiTest, ThePassengerClimbingInCompletesTheLevel) {
    Start(0, false);
    ASSERT_TRUE(PastRunUp());
    GameObject* finale = Place("finales/TaxiEnding", Vector3(0, 0, 2000));
    ASSERT_TRUE(finale);
    Manager()->currentPlayer->transform().SetPosition(Vector3(0, 0.5f, 2000.1f));
    Manager()->ballController->StartMovement(false);
    Manager()->currentPlayer->GetComponent<vuvad::Rigidbody>()->SetVelocity(Vector3(0, 0, 6));
    auto* taxi = Child(*finale, "Taxi").GetComponent<Character>();
    auto* camera = Manager()->playerCamera->GetComponentInChildren<vuvad::Camera>(true);
    ASSERT_TRUE(camera);
    CameraWatch watch;
    const bool completed = RunUntil(
        [&] {
            // The flag is tested before the camera, so the frame that completes the level and
            // whatever follows it do not count towards the camera checks at the end.
            if (Manager()->gameCompleteFlag) return true;
            watch.Look(*camera, finale->transform().forward());
            watch.Sees(*camera, Manager()->currentPlayer->transform().position());
            watch.Sees(*camera, taxi->transform().position());
            return false;
        },
        40.0f);
    // Gives a child's position with the finale's z of 2000 taken off, so the failure message reads
    // in distances from the start of the ending.
    auto at = [&](const char* n) { auto p = Child(*finale, n).transform().position(); return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z - 2000); };
    ASSERT_TRUE(completed) << "taxi " << at("Taxi") << " moving " << taxi->allowMovement << " passenger " << at("Passenger")
                           << " ball z " << Manager()->currentPlayer->transform().position().z - 2000 << " walker1 " << at("Walker1");
    EXPECT_FALSE(Child(*finale, "Passenger/Model").activeSelf()) << "in the taxi";
    // The taxi also stops by way of Character, so this tells an arrival from a hit.
    EXPECT_FALSE(taxi->IsDead());
    const float ballZ = Manager()->currentPlayer->transform().position().z - 2000;
    EXPECT_LT(ballZ, 38.0f) << "the kerb holds the ball";
    EXPECT_GT(Child(*finale, "Guide").GetComponent<vuvad::LineRenderer>()->positionCount(), 0);
    // The exact match means the easing of the guide's end has run to its finish by the time the
    // level completes.
    EXPECT_EQ(Child(*finale, "GuideEnd").transform().localPosition(), Vector3(2.8f, 0.1f, 51))
        << "the guide ends at the bay the taxi pulls into";
    EXPECT_GT(watch.worstFacing, 0.5f);
    EXPECT_EQ(watch.framesOffScreen, 0);
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace finales
