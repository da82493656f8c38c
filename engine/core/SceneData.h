#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vuvad {

class GameObject;
class Transform;

// A template object read from assets/prefabs/NAME.json, instantiated any number of times.
struct Prefab {
    static constexpr const char* kAssetKind = "prefab";
    std::string name;
    std::string file;  // for messages, relative to the assets folder
    nlohmann::json root;
};

struct LoadError {
    std::string file;
    std::string path;
    std::string message;
    std::string ToString() const;
};

// Strict loading of scene and prefab files: every problem is reported with its file and JSON path,
// and a file with any problem creates nothing.
class SceneData {
public:
    // Parses with comments allowed; nullopt and an error when the file is not a regular file under
    // the data file limit, is not JSON, or nests too deeply.
    static std::optional<nlohmann::json> ParseFile(const std::filesystem::path& path, std::vector<LoadError>& errors,
                                                   const std::string& displayName);

    // Builds the objects of assets/scenes/NAME.json without waking them (the caller wakes them).
    static bool BuildScene(const std::string& name, std::vector<GameObject*>& roots, std::vector<LoadError>& errors);
    static bool BuildFromJson(const nlohmann::json& doc, const std::string& displayName, std::vector<GameObject*>& roots,
                              std::vector<LoadError>& errors);

    // Checks a file without keeping anything (the lint).
    static std::vector<LoadError> CheckSceneFile(const std::filesystem::path& path, const std::string& displayName);
    static std::vector<LoadError> CheckSceneJson(const nlohmann::json& doc, const std::string& displayName);
    static std::vector<LoadError> CheckPrefab(const std::string& name);
    static std::vector<LoadError> CheckPrefabJson(const nlohmann::json& root, const std::string& displayName);

    // Registers the prefab loader with Resources (assets/prefabs/NAME.json).
    static void RegisterPrefabLoader();
};

// Creates a prefab's objects and wakes them; null (and an error in the log) on a broken prefab.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace vuvad
