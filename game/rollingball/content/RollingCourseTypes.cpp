/*
 * Puts the rolling-ball courses under a data check and carries it out. CheckRollingCourses goes
 * through the level numbers; CheckCourse loads each prefab, builds it, asks its RollingCourse for
 * the track data and builds that as well, so faults in a piece and faults in the objects it makes
 * end up in one error list. Awake is suspended throughout, and a course that was built is
 * destroyed again before the next one is loaded.
 */
#include "game/rollingball/content/RollingCourseTypes.h"
#include "registered/vuvad_game_rollingball_content.h"

#include "engine/core/DataChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/rollingball/content/RollingCourse.h"

namespace RollingBall::MyScripts {

using vuvad::LoadError;

void RegisterRollingCourseTypes() {
    vuvad::registered::vuvad_game_rollingball_content();
    vuvad::AddDataCheck("rolling-ball courses", &CheckRollingCourses);
}

namespace {

// Sweeps at once, so the objects do not pile up over the courses. The list is emptied because its
// pointers are no longer usable after the sweep.
void DestroyNow(std::vector<vuvad::GameObject*>& roots) {
    for (vuvad::GameObject* r : roots) vuvad::Destroy(r);
    vuvad::Engine::Instance().RunSweepNow();
    roots.clear();
}

// Looks only at direct children and stops at the first one named `group`; a missing group and an
// empty one both give 0. `track` must have a "children" key, since operator[] on a const json does
// not add a missing one.
int CountChildren(const nlohmann::json& track, const char* group) {
    for (const auto& child : track["children"])
        if (child.value("name", "") == group) return static_cast<int>(child.value("children", nlohmann::json::array()).size());
    return 0;
}

void CheckCourse(const std::string& name, std::vector<LoadError>& errors) {
    std::string why;
    auto prefab = vuvad::Resources::Load<vuvad::Prefab>(name, &why);
    if (!prefab) {
        errors.push_back({"prefabs/" + name + ".json", "", "course " + name + " cannot be loaded: " + why});
        return;
    }
    std::vector<vuvad::GameObject*> roots;
    std::vector<LoadError> found;
    if (!vuvad::SceneData::BuildFromJson({{"objects", {prefab->root}}}, prefab->file, roots, found)) {
        errors.insert(errors.end(), found.begin(), found.end());
        return;
    }
    vuvad::GameObject* root = roots.empty() ? nullptr : roots.front();
    auto* course = root ? root->GetComponent<RollingCourse>() : nullptr;
    if (!root || !root->GetComponent<LevelProgressTracker>())
        errors.push_back({prefab->file, "/components", "a course has a LevelProgressTracker on its root"});
    if (course) {
        std::vector<std::string> problems;
        // Generate fills this list, but nothing is wired during a check, so it is dropped.
        std::vector<CourseBinding> bindings;
        // With Awake suspended the course has not laid its own track, so the data is asked for
        // directly.
        nlohmann::json built = course->Generate(problems, bindings);
        for (const auto& p : problems) errors.push_back({prefab->file, "/components/RollingCourse", p});
        if (CountChildren(built, "Revive") == 0)
            errors.push_back({prefab->file, "/components/RollingCourse", "the course has no revive points"});
        std::vector<vuvad::GameObject*> pieces;
        // The " (track)" suffix tells errors in generated objects from errors in the prefab
        // itself.
        vuvad::SceneData::BuildFromJson({{"objects", {built}}}, prefab->file + " (track)", pieces, errors);
        DestroyNow(pieces);
    } else if (root) {
        errors.push_back({prefab->file, "/components", "a course is laid by a RollingCourse on its root"});
    }
    DestroyNow(roots);
}

}  // namespace

std::vector<LoadError> CheckRollingCourses() {
    std::vector<LoadError> errors;
    vuvad::Engine& engine = vuvad::Engine::Instance();
    engine.SuspendAwake();
    for (int n = 0; n < PlayerPrefsHandler::TotalLevels; ++n) CheckCourse(GamePlayManager::CourseResource(n), errors);
    engine.ResumeAwake({});
    return errors;
}

}  // namespace RollingBall::MyScripts
