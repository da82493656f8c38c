/*
 * Swaps the running scene for another one. LoadScene checks a request against the build list and
 * only records its name; ProcessPendingLoad later passes that name to LoadSceneNow, which does the
 * work at once. LoadSceneNow builds, destroys and sweeps while waking is suspended, and both of
 * its exits after SuspendAwake call ResumeAwake.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace vuvad {

int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return;
    }
    // A later valid request in the same frame replaces this one, so the last one wins.
    pending_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

void SceneManager::LoadScene(const std::string& name) {
    if (BuildIndexOf(name) < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return;
    }
    pending_ = name;
}

void SceneManager::ProcessPendingLoad() {
    if (!pending_) return;
    std::string name = *pending_;
    // Cleared before the load, so a request made while the new scene wakes is kept for the next
    // call.
    pending_.reset();
    LoadSceneNow(name);
}

// Does not refuse a name outside the build list: such a scene can load and gets build index -1.
bool SceneManager::LoadSceneNow(const std::string& name) {
    Engine& engine = Engine::Instance();
    if (!builder_) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene builder is set");
        return false;
    }
    // Build first, so a broken scene file leaves the running scene as it is.
    std::vector<Ref<GameObject>> old;
    // Roots only, without the persistent ones. They are held as Refs because an object may be gone
    // before the destroy loop reaches it.
    for (auto& o : engine.objects())
        if (!o->transform().parent() && !o->persistent()) old.emplace_back(o.get());
    std::vector<GameObject*> roots;
    std::string error;
    engine.SuspendAwake();
    bool ok = builder_(name, roots, &error);
    if (!ok) {
        for (GameObject* r : roots) Destroy(r);
        engine.RunSweepNow();
        engine.ResumeAwake({});
        Log::Error("Scene '" + name + "' couldn't be loaded: " + error);
        return false;
    }
    for (auto& [type, sys] : engine.systems()) sys->BeforeSceneUnload();
    for (auto& r : old)
        if (GameObject* o = r.get()) Destroy(o);
    // Only the old scene's objects are marked: the sweep leaves the new ones asleep and intact.
    engine.RunSweepNow();
    Preferences::SaveIfDirty();
    active_ = Scene{name, BuildIndexOf(name)};
    history_.push_back(name);
    for (auto& [type, sys] : engine.systems()) sys->AfterSceneLoad();
    engine.ResumeAwake(roots);
    engine.sceneLoaded().Raise(active_.name, active_.buildIndex);
    return true;
}

}  // namespace vuvad
