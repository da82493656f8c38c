/*
 * Parses JSON asset files and gathers the problems found in them. ReadRecordFile calls
 * ParseAssetJson first, which gives up at the first failure, then reads the fields with an
 * AssetFileContext that keeps going and collects errors, reported at the end as one line.
 */
#include "engine/render/AssetFile.h"

#include "engine/core/SceneData.h"

namespace vuvad::render_detail {

void AssetFileContext::Error(std::string message) {
    std::string where;
    // Joins nested segments with dots: "a" then "b" gives "name: a.b: message", and an empty path
    // gives "name: message".
    for (const auto& segment : path_) where += (where.empty() ? "" : ".") + segment;
    errors_.push_back(displayName_ + (where.empty() ? "" : ": " + where) + ": " + message);
}

GameObject* AssetFileContext::ResolveObject(std::string_view reference) {
    Error("an asset file cannot refer to the object '" + std::string(reference) + "'");
    return nullptr;
}

std::string AssetFileContext::Summary() const {
    if (errors_.empty()) return {};
    std::string s = errors_.front();
    if (errors_.size() > 1) s += " (and " + std::to_string(errors_.size() - 1) + " more)";
    return s;
}

bool ParseAssetJson(const std::filesystem::path& file, const std::string& displayName, Json& out, std::string* error) {
    std::error_code ec;
    // With the error code, a failed file query reports a missing file and does not throw.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = "no " + displayName;
        return false;
    }
    std::vector<LoadError> errors;
    auto json = SceneData::ParseFile(file, errors, displayName);
    if (!json) {
        if (error) *error = errors.empty() ? displayName + ": not JSON" : errors.front().ToString();
        return false;
    }
    out = std::move(*json);
    return true;
}

}  // namespace vuvad::render_detail
