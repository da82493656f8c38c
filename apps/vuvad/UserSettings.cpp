/*
 * Reads the player's optional settings file, starting from the defaults and replacing one value
 * for each known key of the right kind, so a fault is logged and never stops the game.
 */
#include "UserSettings.h"

#include <string>
#include <system_error>

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"

UserSettings UserSettings::Load(const std::filesystem::path& file) {
    using vuvad::Log;
    UserSettings settings;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a missing target counts as present and is
    // reported as unreadable, while a file that is absent gives the defaults silently.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return settings;
    const std::string name = "settings file '" + file.string() + "'";
    std::string why;
    auto text = vuvad::ReadDataFile(file, &why);
    auto j = text ? vuvad::ParseDataJson(*text, /*allowComments=*/true, &why) : std::nullopt;
    // Valid JSON such as [1] leaves why without a reason, so one is set for the message below.
    if (j && !j->is_object()) why = "not a JSON object";
    if (!j || !j->is_object()) {
        Log::Error(name + ": " + why + "; using the defaults");
        return settings;
    }
    for (const auto& [key, value] : j->items()) {
        if (key == "locationChecks") {
            if (value.is_boolean()) settings.locationChecks = value.get<bool>();
            else Log::Error(name + ": key 'locationChecks': expected true or false; using true");
        } else if (key == "shadows") {
            if (value.is_boolean()) settings.shadows = value.get<bool>();
            else Log::Error(name + ": key 'shadows': expected true or false; using true");
        } else {
            Log::Warning(name + ": unknown key '" + key + "' ignored");
        }
    }
    return settings;
}
