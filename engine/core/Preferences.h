#pragma once
#include <filesystem>
#include <string>

namespace vuvad {

// The persisted key/value store: int, float and string values, one type per key. Held in memory;
// written whole to prefs.json ({"ints": {...}, "floats": {...}, "strings": {...}}) through a
// temporary file and a rename, so a crash never leaves half a file.
class Preferences {
public:
    // Reads the file (a missing file is an empty store). A value that cannot be held is dropped with
    // a warning and the rest kept. A file that cannot be read as a whole (not JSON, too large, not
    // a regular file) is renamed to prefs.json.bad and the store starts empty; when even that
    // rename fails the file is left alone and nothing is saved over it.
    static void Open(const std::filesystem::path& file);
    // Reads the file as Open does but never writes, renames or replaces it (its folder cannot be
    // written): values live in memory only and saving fails.
    static void OpenReadOnly(const std::filesystem::path& file);
    // Forgets the file and every value (tests).
    static void Close();
    static const std::filesystem::path& FilePath();

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes now; false (and an error in the log) when the file cannot be written.
    static bool Save();
    static bool SaveIfDirty();
    static bool dirty();

private:
    static void Open(const std::filesystem::path& file, bool readOnly);
};

}  // namespace vuvad
