/*
 * Checks courses as data: small broken ones that must be reported, then the shipped ones. Read
 * sends a JSON piece list through the scene loader, which collects errors for pieces it cannot
 * parse. Problems runs Generate on the result, which collects faults in how well-formed pieces fit
 * together. A misspelt piece therefore shows up in the loader's errors, and a missing finish in
 * the problems.
 */
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/DataChecks.h"
#include "engine/core/SceneData.h"
#include "game/rollingball/content/RollingCourse.h"
#include "game/rollingball/content/RollingCourseTypes.h"
#include "tests/game/rollingball/RollingWorld.h"

namespace rolling_test {
namespace {

using RollingBall::MyScripts::CourseBinding;
using RollingBall::MyScripts::CoursePiece;
using RollingBall::MyScripts::RollingCourse;

// Reads a course's pieces the way its data file gives them, without building it.
RollingCourse* Read(const nlohmann::json& pieces, std::vector<vuvad::LoadError>& errors) {
    std::vector<vuvad::GameObject*> roots;
    // Awake is held back while the object is built, and the empty list on resuming names no object
    // to wake, so the pieces are filled in but the course is not laid.
    vuvad::Engine::Instance().SuspendAwake();
    vuvad::SceneData::BuildFromJson(
        {{"objects", {{{"name", "Course"}, {"components", {{{"type", "RollingCourse"}, {"pieces", pieces}}}}}}}}, "test",
        roots, errors);
    vuvad::Engine::Instance().ResumeAwake({});
    // Null when the loader made no object or the object has no course on it, which is why callers
    // test the result before using it.
    return roots.empty() ? nullptr : roots.front()->GetComponent<RollingCourse>();
}

std::string Problems(RollingCourse& course) {
    std::vector<std::string> problems;
    std::vector<CourseBinding> bindings;
    // Generate also fills in bindings, which are dropped here because these tests look at the
    // problem texts.
    course.Generate(problems, bindings);
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

TEST_F(RollingWorld, BrokenCoursesAreReportedByWhatIsWrong) {
    using J = nlohmann::json;
    // The problem is a fragment to be found in the joined texts, so a case passes even if other
    // problems are reported beside it. The second case, for example, has 4 of road after the
    // finish where 8 are needed.
    struct Case {
        J pieces;
        const char* problem;
    } cases[] = {
        {J::array({J{"road", 20}}), "exactly one finish"},
        {J::array({J{"road", 20}, J{"finish"}, J{"road", 4}}), "at least 8 past the finish"},
        {J::array({J{"road", 20}, J{"finish"}, J{"road", 12}, J{"finish"}, J{"road", 12}}), "exactly one finish"},
        {J::array({J{"pendulum", 3}, J{"road", 20}, J{"finish"}, J{"road", 12}}), "over the last straight"},
        {J::array({J{"turn", 90, 2}, J{"finish"}, J{"road", 12}}), "radius of at least"},
        {J::array({J{"road", 20}, J{"bat", 5}, J{"finish"}, J{"road", 12}}), "minimum drag is still on"},
        {J::array({J{"road", 20}, J{"turn", 90, 10}, J{"boost"}, J{"finish"}, J{"road", 12}}), "pushes along +z"},
        {J::array({J{"road", 20}, J{"finish"}, J{"road", 12}, J{"coins", 3}}), "past the finish"},
    };
    for (const Case& c : cases) {
        std::vector<vuvad::LoadError> errors;
        RollingCourse* course = Read(c.pieces, errors);
        ASSERT_NE(course, nullptr) << c.pieces.dump();
        EXPECT_NE(Problems(*course).find(c.problem), std::string::npos) << c.pieces.dump() << "\n" << Problems(*course);
    }
    std::vector<vuvad::LoadError> errors;
    // One piece has an unknown name, one lacks its argument, and 1e39 exceeds the largest float,
    // about 3.4e38.
    Read(J::array({J{"loop", 3}, J{"road"}, J{"road", 1e39}}), errors);
    // Three bad pieces give three errors in their order, so reading goes on after a bad one. The
    // assertion guards the indexing below.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].message.find("unknown course piece 'loop'"), std::string::npos);
    EXPECT_NE(errors[1].message.find("'road' takes 1 to 2"), std::string::npos);
    EXPECT_NE(errors[2].message.find("within a float's range"), std::string::npos) << "not an endless road";
}

TEST_F(RollingWorld, TheShippedCoursesPassTheirCheckAndHoldEveryCourseElement) {
    EXPECT_TRUE(RollingBall::MyScripts::CheckRollingCourses().empty());
    // Both sets gather over all courses, so an element has to appear in at least one course, not
    // in each.
    std::set<CoursePiece::Kind> kinds;
    std::set<int> topViews;
    for (int n = 0; n < PlayerPrefsHandler::TotalLevels; ++n) {
        auto prefab = vuvad::Resources::Load<vuvad::Prefab>(GamePlayManager::CourseResource(n));
        ASSERT_NE(prefab, nullptr) << n;
        std::vector<vuvad::LoadError> errors;
        // Takes the pieces from the prefab's second component, so the order of components in a
        // course's data matters here.
        RollingCourse* course = Read(prefab->root["components"][1]["pieces"], errors);
        ASSERT_NE(course, nullptr) << n;
        for (const CoursePiece& p : course->pieces) {
            kinds.insert(p.kind);
            // The first argument of a top-view piece is the number of the view it switches to.
            if (p.kind == CoursePiece::Kind::TopView) topViews.insert(static_cast<int>(p.At(0)));
        }
    }
    // The list is written by hand, so a new kind of piece is not demanded of the courses until it
    // is added here.
    for (const CoursePiece::Kind k :
         {CoursePiece::Kind::Road, CoursePiece::Kind::Open, CoursePiece::Kind::Turn, CoursePiece::Kind::Moving,
          CoursePiece::Kind::Circle, CoursePiece::Kind::Circles, CoursePiece::Kind::Lift, CoursePiece::Kind::Pendulum,
          CoursePiece::Kind::Bat, CoursePiece::Kind::Pipe, CoursePiece::Kind::Coins, CoursePiece::Kind::Ice,
          CoursePiece::Kind::NormalDrag, CoursePiece::Kind::Boost, CoursePiece::Kind::Revive, CoursePiece::Kind::TopView,
          CoursePiece::Kind::DefaultView, CoursePiece::Kind::NoReverse, CoursePiece::Kind::Reverse,
          CoursePiece::Kind::Recenter, CoursePiece::Kind::CameraView, CoursePiece::Kind::Finish})
        EXPECT_TRUE(kinds.count(k)) << RollingBall::MyScripts::CoursePieceKindName(k);
    // Comparing whole sets demands all seven views and also rejects a number outside 0 to 6.
    EXPECT_EQ(topViews, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace rolling_test
