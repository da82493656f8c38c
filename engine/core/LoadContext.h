#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vuvad {

class GameObject;
class Component;

// What a field reader may ask of the data loader: report errors at the current JSON path, resolve
// references once every object exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual void Error(std::string message) = 0;
    virtual void PushPath(std::string segment) = 0;
    virtual void PopPath() = 0;
    // Runs after every object of the file exists, with the current path restored.
    virtual void Defer(std::function<void(LoadContext&)> fixup) = 0;
    // "id", "id/Child/Path"; null when absent (the error is already reported).
    virtual GameObject* ResolveObject(std::string_view reference) = 0;
    // The object whose component fields are being read; null outside an object.
    virtual GameObject* CurrentObject() { return nullptr; }
    // Reports a value of the wrong kind: "expected <expected>, got <its kind> <the value>".
    void ExpectKind(const char* expected, const nlohmann::json& got);
    // A number that a float holds (finite, within its range); false after reporting anything else.
    bool ReadFloat(const nlohmann::json& value, float& out);
    // An integer that 32 bits hold; false after reporting anything else.
    bool ReadInt(const nlohmann::json& value, int& out);

    // Keeps storage that a re-read field let go of (a variant's list replacing its base's) alive as
    // long as the loader: fix-ups deferred by the earlier read still hold addresses inside it.
    void Retire(std::shared_ptr<void> storage) { retired_.push_back(std::move(storage)); }

private:
    std::vector<std::shared_ptr<void>> retired_;
};

// A reference in data: "id", "id/Child/Path", with an optional "#ComponentType".
struct DataReference {
    std::string objectPath;
    std::string componentType;  // empty: the object itself, or its component of the wanted type
    static DataReference Parse(std::string_view text) {
        auto hash = text.find('#');
        if (hash == std::string_view::npos) return {std::string(text), {}};
        return {std::string(text.substr(0, hash)), std::string(text.substr(hash + 1))};
    }
};

class PathScope {
public:
    PathScope(LoadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.PushPath(std::move(segment)); }
    ~PathScope() { ctx_.PopPath(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    LoadContext& ctx_;
};

}  // namespace vuvad
