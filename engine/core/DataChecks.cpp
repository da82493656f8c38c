/*
 * Walks the JSON files under the scenes and prefabs folders, either to gather the component type
 * names they use or to collect load errors. Both walks share one lister that sorts its paths, so
 * results come in the same order on each run. CheckAllData ends with the named checks from a
 * process-wide list, so a check counts only if it was added before that call.
 */
#include "engine/core/DataChecks.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Resources.h"

namespace vuvad {
namespace {
// Built on the first call, so a check can be added from another file's static initialisation.
std::vector<std::pair<std::string, DataCheck>>& Checks() {
    static std::vector<std::pair<std::string, DataCheck>> checks;
    return checks;
}

// A missing folder gives an empty list, not an error.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

namespace {
void CollectComponentTypes(const nlohmann::json& node, std::set<std::string, std::less<>>& out) {
    if (node.is_array()) {
        for (auto& item : node) CollectComponentTypes(item, out);
        return;
    }
    if (!node.is_object()) return;
    if (auto it = node.find("components"); it != node.end() && it->is_array())
        for (auto& component : *it)
            if (component.is_object())
                if (auto type = component.find("type"); type != component.end() && type->is_string())
                    out.insert(type->get<std::string>());
    // The components value is not descended into, so a "components" key inside a component's own
    // data adds no names.
    for (auto& [key, value] : node.items())
        if (key != "components") CollectComponentTypes(value, out);
}
}  // namespace

std::set<std::string, std::less<>> ComponentTypesInData() {
    std::set<std::string, std::less<>> out;
    const auto root = Resources::Root();
    for (const char* folder : {"scenes", "prefabs"})
        for (auto& p : JsonFilesUnder(root / folder)) {
            std::vector<LoadError> ignored;
            if (auto doc = SceneData::ParseFile(p, ignored, p.filename().string())) CollectComponentTypes(*doc, out);
        }
    return out;
}

// A name already present gets its check replaced in place, so registering twice does not run it
// twice.
void AddDataCheck(std::string name, DataCheck check) {
    for (auto& [n, c] : Checks())
        if (n == name) {
            c = std::move(check);
            return;
        }
    Checks().emplace_back(std::move(name), std::move(check));
}

const std::vector<std::pair<std::string, DataCheck>>& DataChecks() { return Checks(); }

std::vector<LoadError> CheckAllData() {
    std::vector<LoadError> all;
    const auto root = Resources::Root();
    for (auto& p : JsonFilesUnder(root / "scenes")) {
        auto display = std::filesystem::relative(p, root).generic_string();
        auto errors = SceneData::CheckSceneFile(p, display);
        all.insert(all.end(), errors.begin(), errors.end());
    }
    for (auto& p : JsonFilesUnder(root / "prefabs")) {
        // The path becomes the name prefabs are loaded by: prefabs/enemies/bat.json gives
        // "enemies/bat".
        auto name = std::filesystem::relative(p, root / "prefabs").replace_extension().generic_string();
        auto errors = SceneData::CheckPrefab(name);
        all.insert(all.end(), errors.begin(), errors.end());
    }
    // A check must not add a check under a new name, since growing the vector would invalidate
    // this loop.
    for (auto& [name, check] : Checks()) {
        auto errors = check();
        all.insert(all.end(), errors.begin(), errors.end());
    }
    return all;
}

}  // namespace vuvad
