/*
 * Loads named assets through a loader registered per type and caches the results as shared
 * pointers. Load looks in the cache first, then runs the type's loader and stores what it returns.
 * Text assets have a built-in loader, which goes through LoadText and TextPath to a file under the
 * root's "resources" folder.
 */
#include "engine/core/Resources.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"

namespace vuvad {
namespace {

struct ResourceState {
    std::filesystem::path root = "assets";
    std::map<std::type_index, Resources::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

ResourceState& State() {
    static ResourceState s = [] {
        ResourceState st;
        st.loaders[std::type_index(typeid(TextAsset))] = [](const std::string& name, std::string* error) {
            auto text = Resources::LoadText(name);
            if (!text) {
                if (error) *error = "no text resource '" + name + "'";
                return std::shared_ptr<void>();
            }
            // The shared_ptr<void> still destroys a TextAsset correctly, because its control block
            // remembers the real type.
            return std::static_pointer_cast<void>(std::make_shared<TextAsset>(TextAsset{name, *text}));
        };
        return st;
    }();
    return s;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    // Cached assets came from the old root and are dropped; holders of a shared pointer keep
    // theirs.
    State().root = std::move(root);
    State().cache.clear();
}

const std::filesystem::path& Resources::Root() { return State().root; }

void Resources::RegisterLoader(std::type_index type, Loader loader) {
    State().loaders[type] = std::move(loader);
    // Only this type's entries go, so its next Load uses the new loader.
    std::erase_if(State().cache, [type](const auto& kv) { return kv.first.first == type; });
}

std::shared_ptr<void> Resources::Load(std::type_index type, const std::string& name, std::string* error) {
    ResourceState& s = State();
    auto key = std::make_pair(type, name);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        if (error) *error = std::string("no loader for assets of type ") + type.name();
        return nullptr;
    }
    std::string why;
    auto asset = loader->second(name, &why);
    // Failures are not cached, so a later call runs the loader again.
    if (!asset) {
        if (error) *error = why.empty() ? "asset '" + name + "' not found" : why;
        return nullptr;
    }
    s.cache[key] = asset;
    return asset;
}

std::optional<std::filesystem::path> Resources::TextPath(const std::string& name) {
    // Any name containing ".." is refused, even one like "a..b".
    if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
    // The first match wins: "intro" tries intro.txt, intro.json, intro.csv, then intro itself,
    // which lets a name carry its own extension.
    for (const char* ext : {".txt", ".json", ".csv", ""}) {
        auto p = State().root / "resources" / (name + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    auto path = TextPath(name);
    if (!path) return std::nullopt;
    std::string why;
    auto text = ReadDataFile(*path, &why);
    if (!text) Log::Error("text resource '" + path->string() + "': " + why);
    return text;
}

void Resources::ClearCache() { State().cache.clear(); }

}  // namespace vuvad
