#include "UserSettings.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

// A settings file holds a few keys; anything this big is not one.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

}  // namespace

UserSettings UserSettings::Load(const std::filesystem::path& file) {
    using vuvad::Log;
    UserSettings settings;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return settings;
    const std::string name = "settings file '" + file.string() + "'";
    if (!std::filesystem::is_regular_file(status)) {
        Log::Error(name + " is not a regular file; using the defaults");
        return settings;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxBytes) {
        Log::Error(name + (ec ? ": " + ec.message() : " is larger than 64 KiB") + "; using the defaults");
        return settings;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error(name + " cannot be read; using the defaults");
        return settings;
    }
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false,
                                                   /*ignore_comments=*/true);
    if (!j.is_object()) {
        Log::Error(name + " is not a JSON object; using the defaults");
        return settings;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "locationChecks") {
            if (value.is_boolean()) settings.locationChecks = value.get<bool>();
            else Log::Error(name + ": key 'locationChecks': expected true or false; using true");
        } else {
            Log::Warning(name + ": unknown key '" + key + "' ignored");
        }
    }
    return settings;
}
