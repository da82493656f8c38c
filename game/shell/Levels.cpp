/*
 * Turns the level list's JSON into prefab names, loads a level's prefab by index on request, and
 * checks the shipped data. Parse is the shared step: the loader that Register installs and the
 * data check both go through it, but the loader gives up with the first problem while the check
 * returns the whole list of them. Level reads nothing until it is called, so a bad prefab name
 * passes Parse and shows up only in Level or in Check, which calls Level for each entry.
 */
#include "game/shell/Levels.h"

#include <nlohmann/json.hpp>

#include "engine/core/DataChecks.h"
#include "engine/core/Resources.h"
#include "game/shell/LevelBasedParams.h"

namespace GameData::MyScripts {

// The order is the identity: entry 5 is "5". The array's size comes from MergeBallsTotalLevels, so
// raising that constant without adding entries here still compiles and leaves empty strings at the
// end.
const std::array<std::string, Levels::MergeBallsTotalLevels> Levels::LevelsSequenceArray{
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"};

using vuvad::LoadError;
using vuvad::Prefab;
using vuvad::Resources;

namespace {

// The same text the loader builds from "resources/" + name + ".json", so both report problems
// under one path.
constexpr const char* kDisplayName = "resources/Levels.json";

// Whether the object (or the prefab it instantiates, followed a few steps) lists the component.
bool ListsComponent(const nlohmann::json& object, const std::string& type, int depth = 0) {
    // Depths 0 to 8 are examined, so a prefab chain that leads back to itself ends in false
    // instead of recursing without end.
    if (!object.is_object() || depth > 8) return false;
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (const auto& c : *it)
            if (c.is_object() && c.value("type", std::string()) == type) return true;
    // Reached only when the object's own list lacks the component. An inner prefab that cannot be
    // loaded counts as not having it.
    if (auto it = object.find("prefab"); it != object.end() && it->is_string()) {
        auto inner = Resources::Load<Prefab>(it->get<std::string>());
        return inner && ListsComponent(inner->root, type, depth + 1);
    }
    return false;
}

// Every finale set-up a level names must be a prefab the game can place.
void CheckEndingScenes(const Prefab& level, std::vector<LoadError>& errors) {
    auto components = level.root.find("components");
    // A root without a component list has no finale names to check, which is not an error here.
    if (components == level.root.end() || !components->is_array()) return;
    for (std::size_t c = 0; c < components->size(); ++c) {
        const auto& component = (*components)[c];
        if (!component.is_object() || component.value("type", std::string()) != "LevelBasedParams") continue;
        auto names = component.find("endingScenePrefabs");
        if (names == component.end() || !names->is_array()) continue;
        // A JSON path with the component's position, for example
        // "/components/2/endingScenePrefabs"; a bad entry adds its own index behind it.
        const std::string field = "/components/" + std::to_string(c) + "/endingScenePrefabs";
        // An empty list is accepted because such a level uses the scene's own set-ups. A wrong
        // count does not stop the loop below, so the names that are there still get checked.
        if (!names->empty() && names->size() != LevelBasedParams::kEndingSceneCount)
            errors.push_back({level.file, field, "name both finale set-ups or none"});
        for (std::size_t i = 0; i < names->size(); ++i) {
            const auto& name = (*names)[i];
            // A value that is not a string never reaches Load, so this default text is what gets
            // reported for it; a failed Load can put its own reason here.
            std::string why = "expected a prefab name";
            if (name.is_string() && Resources::Load<Prefab>(name.get<std::string>(), &why)) continue;
            errors.push_back({level.file, field + "/" + std::to_string(i), "finale set-up: " + why});
        }
    }
}

}  // namespace

std::shared_ptr<Prefab> Levels::Level(int index, std::string* error) const {
    // The range test must come before the cast to size_t, which would turn -1 into a huge
    // subscript. With 18 entries, 0 to 17 pass.
    if (index < 0 || index >= Count()) {
        if (error) *error = "the level list has no entry " + std::to_string(index);
        return nullptr;
    }
    // The reason is collected locally so that the caller's message can start with the index and
    // the name, as in "level 3 ('levels/Level03'): ...".
    std::string why;
    auto prefab = Resources::Load<Prefab>(levels[static_cast<std::size_t>(index)], &why);
    if (!prefab && error) *error = "level " + std::to_string(index) + " ('" + levels[static_cast<std::size_t>(index)] + "'): " + why;
    return prefab;
}

bool Levels::Parse(const std::string& text, const std::string& displayName, Levels& out,
                   std::vector<LoadError>& errors) {
    // The caller's vector may already hold problems, so success means that it did not grow during
    // this call, not that it is empty.
    std::size_t before = errors.size();
    // The arguments after the text mean no callback, no exceptions (a failure gives a discarded
    // value) and comments allowed in the JSON.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) {
        errors.push_back({displayName, "", "not valid JSON"});
        return false;
    }
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        errors.push_back({displayName, "", "a level list is an object with a \"levels\" array of prefab names"});
        return false;
    }
    // An unknown key is recorded but reading goes on, so one run gathers the remaining problems
    // too. It still makes the result false.
    for (auto& [key, v] : doc.items())
        if (key != "levels" && key != "comment") errors.push_back({displayName, "/" + key, "unknown key '" + key + "'"});
    // Cleared only once the document's shape is right; the early returns above leave the caller's
    // list as it was.
    out.levels.clear();
    const auto& list = doc["levels"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A bad entry is left out, which moves later ones down: in ["a", 5, "b"], "b" lands at
        // index 1. The list's indices therefore match the file only when Parse returns true.
        if (list[i].is_string() && !list[i].get<std::string>().empty()) out.levels.push_back(list[i].get<std::string>());
        else errors.push_back({displayName, "/levels/" + std::to_string(i), "expected a prefab name"});
    }
    return errors.size() == before;
}

void Levels::Register() {
    Resources::RegisterLoader<Levels>([](const std::string& name, std::string* error) -> std::shared_ptr<Levels> {
        auto text = Resources::LoadText(name);
        if (!text) {
            if (error) *error = "no text resource '" + name + "'";
            return nullptr;
        }
        auto levels = std::make_shared<Levels>();
        std::vector<LoadError> errors;
        // Any problem rejects the whole list. Taking front() is valid because Parse returns false
        // only after adding at least one error.
        if (!Parse(*text, "resources/" + name + ".json", *levels, errors)) {
            if (error) *error = errors.front().ToString();
            return nullptr;
        }
        return levels;
    });
    vuvad::AddDataCheck("level list", &Levels::Check);
}

std::vector<LoadError> Levels::Check() {
    std::vector<LoadError> errors;
    auto text = Resources::LoadText(ResourceName);
    if (!text) {
        errors.push_back({kDisplayName, "", "the level list is missing"});
        return errors;
    }
    Levels list;
    // Stops here because a list with skipped entries no longer has the file's indices, so the
    // paths reported below would point at the wrong entries.
    if (!Parse(*text, kDisplayName, list, errors)) return errors;
    // A wrong count is reported without returning, so the entries that do exist are still checked.
    if (list.Count() != Levels::MergeBallsTotalLevels)
        errors.push_back({kDisplayName, "/levels",
                          "expected " + std::to_string(Levels::MergeBallsTotalLevels) + " levels, found " +
                              std::to_string(list.Count())});
    for (int i = 0; i < list.Count(); ++i) {
        std::string why;
        auto prefab = list.Level(i, &why);
        std::string path = "/levels/" + std::to_string(i);
        // The order of this chain matters: the later branches dereference the prefab, and the
        // finale names are looked at only when the component has been found.
        if (!prefab) errors.push_back({kDisplayName, path, why});
        else if (!ListsComponent(prefab->root, "LevelBasedParams"))
            errors.push_back({kDisplayName, path, "the level object '" + list.levels[static_cast<std::size_t>(i)] +
                                                      "' has no LevelBasedParams on its root"});
        else CheckEndingScenes(*prefab, errors);
    }
    return errors;
}

}  // namespace GameData::MyScripts
