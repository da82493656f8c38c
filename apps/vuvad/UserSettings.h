#pragma once
#include <filesystem>

// The player's own settings, from settings.json in the data folder (optional). Keys:
//   "locationChecks": false   no location check sends anything (as --no-location-checks)
//   "shadows": false          the sun casts no shadows (faster on a slow machine)
struct UserSettings {
    bool locationChecks = true;
    bool shadows = true;

    static constexpr const char* kFileName = "settings.json";

    // A missing file gives the defaults. A file that cannot be read (not a regular file, over the
    // data-file limit, not JSON), or a key of the wrong kind, is logged as an error naming the file
    // (and key) and leaves the defaults; unknown keys are logged as warnings.
    static UserSettings Load(const std::filesystem::path& file);
};
