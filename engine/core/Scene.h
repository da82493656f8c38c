#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vuvad {

class GameObject;

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0 || !name.empty(); }
};

// The build list and scene loads. A load requested during a frame happens at its end: the new
// scene's objects are built first (so a broken file changes nothing), then the old scene's objects
// are destroyed, then the new ones wake.
class SceneManager {
public:
    // Builds a scene's objects (without waking them); false with *error on failure.
    using Builder = std::function<bool(const std::string& name, std::vector<GameObject*>& roots, std::string* error)>;

    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int BuildIndexOf(const std::string& name) const;
    void SetBuilder(Builder builder) { builder_ = std::move(builder); }

    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    // Loads now (start-up, tests); false and an error in the log when the scene cannot be built.
    bool LoadSceneNow(const std::string& name);
    bool HasPendingLoad() const { return pending_.has_value(); }

    const Scene& GetActiveScene() const { return active_; }
    // Every scene loaded so far, in order (the headless summary lists them).
    const std::vector<std::string>& history() const { return history_; }

    // Called by the engine at the end of the frame.
    void ProcessPendingLoad();

private:
    std::vector<std::string> buildList_;
    Builder builder_;
    std::optional<std::string> pending_;
    Scene active_;
    std::vector<std::string> history_;
};

}  // namespace vuvad
