/*
 * Hooks the merge courses into the type registry and the data checks, and implements that check.
 * CheckLevelCourses reads the level list and hands each prefab that loads to CheckLevel, which
 * builds the level, generates its course and builds that too. Problems from these steps gather in
 * one error list. Waking stays suspended during the loop, because a Course that wakes builds its
 * pieces itself.
 */
#include "game/merge/content/CourseTypes.h"
#include "registered/vuvad_game_merge_content.h"

#include "engine/core/DataChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "game/merge/content/BoxDebris.h"
#include "game/merge/content/Course.h"
#include "game/shell/Levels.h"

namespace GameData::MyScripts {

using vuvad::LoadError;

void RegisterMergeContentTypes() {
    vuvad::registered::vuvad_game_merge_content();
    BoxDebris::ConfigureLayer();
    vuvad::AddDataCheck("merge courses", &CheckLevelCourses);
}

namespace {

// Sweeps at once, so one level's objects do not pile up while the next is checked; clearing the
// list drops pointers that would otherwise dangle.
void DestroyNow(std::vector<vuvad::GameObject*>& roots) {
    for (vuvad::GameObject* r : roots) vuvad::Destroy(r);
    vuvad::Engine::Instance().RunSweepNow();
    roots.clear();
}

// Builds one level object without waking it, then its course the same way.
void CheckLevel(const vuvad::Prefab& level, std::vector<LoadError>& errors) {
    std::vector<vuvad::GameObject*> roots;
    // Kept apart from errors: entries are copied over only when the build fails, and dropped when
    // it succeeds.
    std::vector<LoadError> found;
    if (!vuvad::SceneData::BuildFromJson({{"objects", {level.root}}}, level.file, roots, found)) {
        errors.insert(errors.end(), found.begin(), found.end());
        return;
    }
    Course* course = roots.empty() ? nullptr : roots.front()->GetComponent<Course>();
    if (course) {
        std::vector<std::string> problems;
        nlohmann::json built = course->Generate(problems);
        for (const auto& p : problems) errors.push_back({level.file, "/components/Course", p});
        std::vector<vuvad::GameObject*> pieces;
        vuvad::SceneData::BuildFromJson({{"objects", {built}}}, level.file + " (course)", pieces, errors);
        DestroyNow(pieces);
    }
    // The roots go last because course points into the first of them.
    DestroyNow(roots);
}

}  // namespace

std::vector<LoadError> CheckLevelCourses() {
    std::vector<LoadError> errors;
    auto text = vuvad::Resources::LoadText(Levels::ResourceName);
    if (!text) return errors;  // the level list's own check reports it
    Levels list;
    std::vector<LoadError> ignored;
    if (!Levels::Parse(*text, "resources/Levels.json", list, ignored)) return errors;
    vuvad::Engine& engine = vuvad::Engine::Instance();
    // The early returns all come before this, so the suspend is matched by the resume below.
    engine.SuspendAwake();
    for (int i = 0; i < list.Count(); ++i)
        if (auto prefab = list.Level(i)) CheckLevel(*prefab, errors);
    engine.ResumeAwake({});
    return errors;
}

}  // namespace GameData::MyScripts
