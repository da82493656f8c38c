#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace vuvad::render_detail {

// Collects the problems of one asset file with their JSON paths. Asset files hold no object
// references, so nothing is ever deferred.
class AssetFileContext final : public LoadContext {
public:
    explicit AssetFileContext(std::string displayName) : displayName_(std::move(displayName)) {}
    void Error(std::string message) override;
    void PushPath(std::string segment) override { path_.push_back(std::move(segment)); }
    void PopPath() override { path_.pop_back(); }
    void Defer(std::function<void(LoadContext&)> fixup) override { fixup(*this); }
    GameObject* ResolveObject(std::string_view reference) override;

    bool ok() const { return errors_.empty(); }
    // The first problem, and how many more there were.
    std::string Summary() const;

private:
    std::string displayName_;
    std::vector<std::string> path_;
    std::vector<std::string> errors_;
};

// Parses a JSON file (comments allowed); false with *error when it is missing or not JSON.
bool ParseAssetJson(const std::filesystem::path& file, const std::string& displayName, Json& out, std::string* error);

// Reads a record (a type with a static Describe) from a JSON asset file, strictly: unknown fields
// and wrong kinds fail the whole file.
template <class T>
bool ReadRecordFile(const std::filesystem::path& file, const std::string& displayName, T& out, std::string* error) {
    Json json;
    if (!ParseAssetJson(file, displayName, json, error)) return false;
    AssetFileContext ctx(displayName);
    FieldCodec<T>::Read(json, out, ctx);
    if (!ctx.ok() && error) *error = ctx.Summary();
    return ctx.ok();
}

}  // namespace vuvad::render_detail
