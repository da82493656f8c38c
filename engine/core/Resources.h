#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace vuvad {

// The folder kind an asset type lives in, for messages ("material", "audio clip").
template <class T>
const char* AssetKindName() {
    if constexpr (requires { T::kAssetKind; }) return T::kAssetKind;
    else return "asset";
}

// Assets by name under the assets folder. Each asset kind registers a loader; loads are cached.
// A missing asset is a null result, never an exception.
class Resources {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string* error)>;

    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    static void RegisterLoader(std::type_index type, Loader loader);
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&, std::string*)> loader) {
        RegisterLoader(std::type_index(typeid(T)), [loader](const std::string& n, std::string* e) {
            return std::static_pointer_cast<void>(loader(n, e));
        });
    }

    // Null when absent or broken; *error (when given) says why.
    static std::shared_ptr<void> Load(std::type_index type, const std::string& name, std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& name, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(Load(std::type_index(typeid(T)), name, error));
    }

    // Text resources: assets/resources/NAME.txt (or .json / .csv).
    static std::optional<std::string> LoadText(const std::string& name);
    static std::optional<std::filesystem::path> TextPath(const std::string& name);

    static void ClearCache();
};

// A text resource as an asset (fields of type std::shared_ptr<TextAsset>).
struct TextAsset {
    static constexpr const char* kAssetKind = "text resource";
    std::string name;
    std::string text;
};

}  // namespace vuvad
