/*
 * Checks how a level's road and the things on it are read from JSON, judged and built. Most tests
 * hand a track and an item list to Level(), which loads them through the scene reader, and then
 * look at one of three results: the load errors, the problems that Generate() lists, or the woken
 * objects and the physics under them. A course can therefore fail in two places, while it is read
 * or later as a road that reads well but cannot be played. The last two tests use shipped data
 * instead, one with the bot playing a saved level and one with the data checks.
 */
#include <nlohmann/json.hpp>

#include "engine/core/DataChecks.h"
#include "engine/core/SceneData.h"
#include "engine/physics/Physics.h"
#include "game/common/Layers.h"
#include "game/merge/BallController.h"
#include "game/merge/BallValue.h"
#include "game/merge/DestructableCubePiece.h"
#include "game/merge/content/BoxDebris.h"
#include "game/merge/content/Course.h"
#include "game/rewards/RemoteSettings.h"
#include "game/shell/LevelBasedParams.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace mergeplay {
namespace {

using GameData::MyScripts::BoxDebris;
using GameData::MyScripts::Course;
using GameData::MyScripts::LevelBasedParams;
using nlohmann::json;
using vuvad::GameObject;
using vuvad::Vector3;

struct CourseTest : MergePlayTest {
    // Builds a level object from data, woken (so its course is built) or only read.
    GameObject* Level(json course, bool wake, std::vector<vuvad::LoadError>* errors = nullptr) {
        // The course is a copy, so naming its type here leaves the caller's JSON as it was and
        // lets the cases give only track and items.
        course["type"] = "Course";
        // The order matters: Course is component 1, after the level record at 0, and the reading
        // test looks for "/components/1(Course)" in the error path.
        json level = {{"name", "Level"}, {"components", json::array({json{{"type", "LevelBasedParams"}}, course})}};
        std::vector<vuvad::LoadError> local;
        std::vector<GameObject*> roots;
        // Awake is held back while the objects are built. ResumeAwake has to follow on each path,
        // so a failed build or a level that is only read passes it an empty list instead of
        // returning early.
        engine->SuspendAwake();
        bool ok = vuvad::SceneData::BuildFromJson({{"objects", {level}}}, "test", roots, errors ? *errors : local);
        engine->ResumeAwake(ok && wake ? roots : std::vector<GameObject*>{});
        // Null means that the build failed or made no root object. A caller that passed no error
        // list learns nothing more than that.
        return ok && !roots.empty() ? roots.front() : nullptr;
    }
    // Runs Generate() just for its report. It works on a const course that was never woken, so a
    // level can be judged without being built.
    static std::vector<std::string> Problems(const Course& course) {
        std::vector<std::string> p;
        course.Generate(p);
        return p;
    }
    // Casts a ray 20 down from the point, against all layers (mask -1). Triggers are ignored so
    // that a trigger volume hanging in a gap does not pass for road.
    static bool Solid(Vector3 from) {
        vuvad::RaycastHit hit;
        return vuvad::Physics::Raycast(from, Vector3::down(), hit, 20.0f, -1, vuvad::QueryTriggerInteraction::Ignore);
    }
};

// The levels stay asleep here because only the reading is tested. A case compares its text with
// the first error alone, so a new case should hold a single fault or put the wanted one first.
TEST_F(CourseTest, ReadsTheCompactFormAndSaysWhatIsWrong) {
    struct Case {
        const char* track;
        const char* items;
        const char* error;  // nullptr: reads clean
    } cases[] = {
        {R"([["flat", 40], ["up"], ["down"], ["up", 2]])", R"([["ball", 0, 10, 8], ["+obstacle", 1, 12], ["end", 20]])",
         nullptr},
        {R"([["flat", 40]])", R"([["ball", 0, 10, 12]])", "is not a ball value"},
        {R"([["flat", 40]])", R"([["ball", 0, 10]])", "'ball' takes 3 number(s), found 2"},
        {R"([["flat", 40]])", R"([["coins", 0, 10, 3, 2, 9]])", "'coins' takes 3 to 4 number(s)"},
        {R"([["flat", 40]])", R"([["spring", 0, 10]])", "unknown course item 'spring'"},
        {R"([["flat", 40]])", R"([["wall", 10, "8"]])", "a number"},
        {R"([["flat", -3]])", "[]", "with a length above 0 and up to 2000"},
        {R"([["flat", 1e30]])", "[]", "with a length above 0 and up to 2000"},
        {R"([["bump", 3]])", "[]", "unknown track segment 'bump'"},
        {R"([["up", 1.5]])", "[]", "a count of 1 to 50"},
        {R"([["up", 1000]])", "[]", "a count of 1 to 50"},
        {R"([["flat", 40]])", R"([["coins", 0.0, 38.0, 100000000, 2]])", "a coin line holds 1 to 100 coins"},
        {R"([["flat", 40]])", R"([["coins", 0.0, 38.0, 3, 0]])", "coin spacing 0 lies outside 0.5 to 20"},
        {R"([["flat", 40]])", R"([["obstacle", 1e6, 10]])", "lies off the road"},
        {R"([["flat", 40]])", R"([["end", 1e9]])", "lies outside -1000 to 50000"},
        {R"([["flat", 40]])", R"([["ball", 0, 1e39, 8]])", "a number (finite, within a float's range)"},
    };
    // The two huge numbers take different paths: 1e30 still fits a float (which ends near 3.4e38)
    // and is refused by the length limit of 2000, while 1e39 does not fit and is refused as a
    // number.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track) + " " + c.items);
        std::vector<vuvad::LoadError> errors;
        Level({{"track", json::parse(c.track)}, {"items", json::parse(c.items)}}, false, &errors);
        if (!c.error) {
            EXPECT_TRUE(errors.empty()) << errors.front().ToString();
            continue;
        }
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().ToString().find(c.error), std::string::npos) << errors.front().ToString();
        EXPECT_NE(errors.front().path.find("/components/1(Course)"), std::string::npos) << errors.front().path;
    }
}

// Both values lie just where a looser check would let them through: 2001 items is one over the
// limit, and 2147483647 is the largest 32-bit int, so it has to be caught by the field's own range
// and not by overflow.
TEST_F(CourseTest, CountsAndLevelNumbersHaveBounds) {
    json many = json::array();
    for (int i = 0; i < 2001; ++i) many.push_back(json::array({"block", 0, 10}));
    std::vector<vuvad::LoadError> errors;
    Level({{"track", json::parse(R"([["flat", 40]])")}, {"items", many}}, false, &errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().ToString().find("/items: 2001 entries; the field holds at most 2000"), std::string::npos)
        << errors.front().ToString();

    // The list is used again, and front() below would otherwise still show the item count error.
    errors.clear();
    std::vector<GameObject*> roots;
    json level = {{"name", "Level"},
                  {"components", json::array({json{{"type", "LevelBasedParams"}, {"ballUpgradeValue", 2147483647}}})}};
    EXPECT_FALSE(vuvad::SceneData::BuildFromJson({{"objects", {level}}}, "test", roots, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().ToString().find("ballUpgradeValue: 2147483647 is outside the field's range 2 to 2048"),
              std::string::npos)
        << errors.front().ToString();
}

// These courses read without failing, as the assertion on the level shows, and the fault comes
// from Generate(). Exactly one problem is allowed, so apart from its fault a case must be
// playable: the ball cases carry an end, or they would also report "exactly one end, found 0".
TEST_F(CourseTest, CoursesThatCannotBePlayedAreReported) {
    struct Case {
        const char* track;
        const char* items;
        const char* problem;
    } cases[] = {
        {R"([["flat", 40], ["down"], ["flat", 40]])", R"([["end", 60]])",
         "a downward slope is a single piece right after an upward one"},
        {R"([["flat", 20], ["up"], ["flat", 40]])", R"([["ball", 0, 15, 2], ["end", 40]])",
         "ball at z 15: not on a flat stretch"},
        {R"([["flat", 40]])", R"([["obstacle", 4.5, 10], ["end", 25]])", "is off the road"},
        {R"([["flat", 40]])", R"([["hole", 10], ["ball", 0, 12, 2], ["end", 25]])", "ball at z 12: over a hole"},
        {R"([["flat", 40]])", R"([["end", 31]])", "the track must run 3 past the end zone"},
        {R"([["flat", 40]])", R"([["end", 20], ["ball", 0, 25, 2]])", "ball at z 25: past the level end"},
        {R"([["flat", 40]])", R"([["ball", 0, 10, 2]])", "exactly one end, found 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        GameObject* level = Level({{"track", json::parse(c.track)}, {"items", json::parse(c.items)}}, false);
        ASSERT_TRUE(level);
        auto problems = Problems(*level->GetComponent<Course>());
        // The message is built only when the count is wrong, and a count of 0 is one such case,
        // hence the test for empty before front().
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
}

TEST_F(CourseTest, BuildsTheRoadAndWiresTheLevelRecord) {
    // A hole on the first flat, a climb, then a ball, power-up points and the end on top.
    GameObject* level = Level({{"track", json::parse(R"([["flat", 40], ["up"], ["flat", 40]])")},
                               {"items", json::parse(R"([["hole", 10], ["ball", 2, 50, 64], ["magnet", -2, 55],
                                                         ["shield", 2, 58], ["+obstacle", 0, 60], ["end", 66]])")}},
                              true);
    ASSERT_TRUE(level) << Errors();
    EXPECT_EQ(Errors(), "");
    Frames(2);
    // The road is solid before the hole, at its sides and after it, and open over it.
    EXPECT_TRUE(Solid(Vector3(0, 5, 5)));
    EXPECT_FALSE(Solid(Vector3(0, 5, 12)));
    EXPECT_TRUE(Solid(Vector3(3.5f, 5, 12)));
    EXPECT_TRUE(Solid(Vector3(0, 5, 20)));
    // What stands on the climb's top stands on the raised road.
    const float top = Course::kSlopeUpRise;
    GameObject* ball = &level->transform().Find("Course/Ball64")->gameObject();
    // A ball's position is its centre, so it rests on the raised road when it lies half its size
    // above it.
    EXPECT_NEAR(ball->transform().position().y, top + 0.5f * GameData::MyScripts::BallValue::Size(64), 0.01f);
    EXPECT_TRUE(Solid(Vector3(0, top + 3, 50)));

    auto* record = level->GetComponent<LevelBasedParams>();
    // Both points are needed below. Point 0 is checked for the height of the raised road, point 1
    // for standing kEndRunIn past the end item at z 66.
    ASSERT_TRUE(record->GetEndingScenePoint(0) && record->GetEndingScenePoint(1));
    EXPECT_NEAR(record->GetEndingScenePoint(1)->position().z, 66 + Course::kEndRunIn, 1e-4f);
    EXPECT_NEAR(record->GetEndingScenePoint(0)->position().y, top, 1e-4f);
    ASSERT_TRUE(record->magnetPowerUpPoint && record->shieldPowerUpPoint);
    // The shield was placed at x 2 and the magnet at x -2, so this also fails if the record mixes
    // the two up.
    EXPECT_NEAR(record->shieldPowerUpPoint->transform().position().x, 2, 1e-4f);
    // The point is switched off, not removed: the record's pointer stays valid and is read again
    // on the next line.
    record->DisablePowerUpPoint("Magnet");
    EXPECT_FALSE(record->magnetPowerUpPoint->activeSelf());

    // The "+" piece is left out when the levels are made easy.
    GameObject& hard = level->transform().Find("Course/Hard")->gameObject();
    EXPECT_TRUE(hard.activeSelf());
    // The flag belongs to no level, so it must be set before the second level is built and put
    // back afterwards, or it would stay on for whatever is built next.
    game::rewards::RemoteSettings::MakeLevelsEasy = true;
    GameObject* easy = Level({{"track", json::parse(R"([["flat", 40]])")},
                              {"items", json::parse(R"([["+obstacle", 0, 20], ["end", 30]])")}},
                             true);
    Frames(1);
    game::rewards::RemoteSettings::MakeLevelsEasy = false;
    // The "Hard" parent still exists in an easy level, and being inactive is what takes its pieces
    // out of play.
    EXPECT_FALSE(easy->transform().Find("Course/Hard")->gameObject().activeSelf());
}

// A ball that breaks every wall of the ending used to shove the last wall's boxes ahead of it and
// wedge against them, short of the end stop, so level 11 (reached with 2048) never ended.
TEST_F(CourseTest, BrokenWallsBoxesNeverHoldTheBallShortOfTheNextWall) {
    // Saved levels count from 0, so 10 is the level 11 named above.
    Start(10);
    Frames(1);
    ASSERT_TRUE(Manager()->endingScene);
    // Checked before the run, while the walls are whole, so a box on a wrong layer is named as the
    // cause and not just seen as a run that never ends.
    for (auto* wall : Manager()->endingScene->GetComponentsInChildren<GameData::MyScripts::DestructableCubePiece>())
        for (auto& box : wall->allBoxes) ASSERT_EQ(box->layer(), GameData::MyScripts::Layers::Debris);
    // A wedged ball never finishes the level, so the bot's count stays at 0 and this fails after
    // 60 s of game time, about 3600 frames.
    ASSERT_TRUE(LevelsPlayed(1, 60.0f));
    EXPECT_EQ(bot->levels()[0].outcome, "complete");
    // Without this a weaker ball could complete the level and the test would pass without reaching
    // the case it is for.
    EXPECT_EQ(bot->levels()[0].ballValue, 2048);
}

// Each finding becomes a failure of its own, so one run lists them all.
TEST_F(CourseTest, ShippedScenesPrefabsAndLevelsLintClean) {
    for (const auto& e : vuvad::CheckAllData()) ADD_FAILURE() << e.ToString();
}

}  // namespace
}  // namespace mergeplay
