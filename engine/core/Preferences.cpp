/*
 * Holds int, float and string preferences in three maps within one process-wide store, and moves
 * them to and from a JSON file. Open resets the store, then fills it from the file; the setters
 * change memory only and mark it dirty; Save writes everything and clears the mark. When Open
 * meets a file it cannot use, it either moves it aside or sets a flag that makes Save refuse to
 * replace it.
 */
#include "engine/core/Preferences.h"

#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"

namespace vuvad {
namespace {

struct Store {
    std::filesystem::path file;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    bool dirty = false;
    bool keepFile = false;  // a damaged file could not be moved aside: never write over it
    bool readOnly = false;  // the folder cannot be written
    bool toldReadOnly = false;
};

Store& S() {
    static Store s;
    return s;
}

// Setters call this before inserting, which keeps a key in one map at most: SetInt("a", 1)
// followed by SetFloat("a", 2) leaves only the float, and GetInt("a") then returns its default.
void EraseEverywhere(const std::string& key) {
    S().ints.erase(key);
    S().floats.erase(key);
    S().strings.erase(key);
}

// Also the reading order, so when a key appears in several sections the earlier section here wins,
// provided its value was accepted.
constexpr const char* kSections[] = {"ints", "floats", "strings"};

// Keeps every value that can be represented and drops the rest with a warning naming the key, so
// one bad entry never costs the others.
void ReadInto(const nlohmann::json& j, Store& out, const std::string& fileName) {
    auto drop = [&](const std::string& what) {
        Log::Warning("preferences file '" + fileName + "': " + what + "; dropped, the other values are kept");
    };
    for (auto& [k, v] : j.items())
        if (k != "ints" && k != "floats" && k != "strings") drop("unknown section '" + k + "'");
    for (const char* section : kSections) {
        auto it = j.find(section);
        if (it == j.end()) continue;
        if (!it->is_object()) {
            drop(std::string("section '") + section + "' is not an object");
            continue;
        }
        const std::string kind = section;
        for (auto& [k, v] : it->items()) {
            const std::string where = kind + "/" + k;
            // Checks the values accepted so far; a key whose earlier entry was dropped can still
            // be taken from a later section.
            if (out.ints.count(k) || out.floats.count(k) || out.strings.count(k)) {
                drop("'" + where + "' repeats a key of another section");
            } else if (kind == "ints") {
                if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
                    out.ints[k] = static_cast<int>(v.get<long long>());
                else drop("'" + where + "' is not a 32-bit integer");
            } else if (kind == "floats") {
                // get<double>() throws on a non-number, so the kind is tested first and 0.0 is
                // only a placeholder.
                double d = v.is_number() ? v.get<double>() : 0.0;
                // The range is checked while still a double, because converting an out-of-range
                // double to float is undefined: 1e300 is dropped here.
                if (v.is_number() && std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                    out.floats[k] = static_cast<float>(d);
                else drop("'" + where + "' is not a finite 32-bit number");
            } else {
                if (v.is_string()) out.strings[k] = v.get<std::string>();
                else drop("'" + where + "' is not a string");
            }
        }
    }
}

}  // namespace

void Preferences::OpenReadOnly(const std::filesystem::path& file) {
    Open(file, true);
}

void Preferences::Open(const std::filesystem::path& file) { Open(file, false); }

void Preferences::Open(const std::filesystem::path& file, bool readOnly) {
    // Clears values and flags from a previously opened file, so nothing carries over; it must come
    // before the new path and mode are set.
    Close();
    S().file = file;
    S().readOnly = readOnly;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present instead of
    // passing for an empty store.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
    std::string why;
    auto text = ReadDataFile(file, &why);
    std::optional<nlohmann::json> doc;
    if (text) doc = ParseDataJson(*text, false, &why);
    // Valid JSON such as a bare list is handled like a damaged file, since there are no sections
    // to read.
    if (doc && !doc->is_object()) {
        why = "the top level is not an object";
        doc.reset();
    }
    if (doc) {
        ReadInto(*doc, S(), file.filename().string());
        return;
    }
    if (readOnly) {
        S().keepFile = true;
        Log::Error("preferences file '" + file.string() + "' is damaged (" + why +
                   "); its folder cannot be written, so it is left untouched and the game runs on defaults");
        return;
    }
    auto aside = file;
    // Appends to the whole name, so prefs.json becomes prefs.json.bad in the same folder.
    aside += ".bad";
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        // Whatever is in the file stays there for someone to recover; defaults must not replace it.
        S().keepFile = true;
        Log::Error("preferences file '" + file.string() + "' is damaged (" + why + ") and could not be moved aside to '" +
                   aside.filename().string() + "' (" + ec.message() +
                   "); it is left untouched and the game runs on defaults without saving");
        return;
    }
    // keepFile stays false on this path, so the next Save may create a fresh file under the
    // original name.
    Log::Error("preferences file '" + file.string() + "' is damaged (" + why + "); moved aside to '" +
               aside.filename().string() + "', starting from defaults");
}

void Preferences::Close() {
    Store& s = S();
    s.file.clear();
    s.ints.clear();
    s.floats.clear();
    s.strings.clear();
    s.dirty = false;
    s.keepFile = false;
    s.readOnly = false;
    s.toldReadOnly = false;
}

const std::filesystem::path& Preferences::FilePath() { return S().file; }

void Preferences::SetInt(const std::string& key, int value) {
    EraseEverywhere(key);
    S().ints[key] = value;
    S().dirty = true;
}

// Looks among ints only: a key stored as a float or string gives the default, with no conversion.
int Preferences::GetInt(const std::string& key, int defaultValue) {
    auto it = S().ints.find(key);
    return it == S().ints.end() ? defaultValue : it->second;
}

void Preferences::SetFloat(const std::string& key, float value) {
    // The file's JSON cannot hold an infinity or a NaN: the value would come back as null.
    if (!std::isfinite(value)) {
        Log::Warning("preference '" + key + "': " + std::to_string(value) + " is not a finite number; not stored");
        return;
    }
    // Reached only for finite values, so a rejected one leaves the key's previous value in place.
    EraseEverywhere(key);
    S().floats[key] = value;
    S().dirty = true;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    auto it = S().floats.find(key);
    return it == S().floats.end() ? defaultValue : it->second;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    EraseEverywhere(key);
    S().strings[key] = value;
    S().dirty = true;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = S().strings.find(key);
    return it == S().strings.end() ? defaultValue : it->second;
}

bool Preferences::HasKey(const std::string& key) {
    return S().ints.count(key) || S().floats.count(key) || S().strings.count(key);
}

void Preferences::DeleteKey(const std::string& key) {
    // Deleting an absent key does not mark the store dirty, which spares a needless write.
    if (!HasKey(key)) return;
    EraseEverywhere(key);
    S().dirty = true;
}

void Preferences::DeleteAll() {
    S().ints.clear();
    S().floats.clear();
    S().strings.clear();
    S().dirty = true;
}

// Every failing path leaves the dirty mark set, so SaveIfDirty tries again on its next call.
bool Preferences::Save() {
    Store& s = S();
    if (s.file.empty()) return false;
    // Tested before keepFile because both can be set for a damaged file in a read-only folder;
    // this branch warns once, while the other logs an error at each attempt.
    if (s.readOnly) {
        // Said once: the game saves at every scene change.
        if (!s.toldReadOnly) Log::Warning("preferences not saved: the folder of '" + s.file.string() + "' cannot be written");
        s.toldReadOnly = true;
        return false;
    }
    if (s.keepFile) {
        Log::Error("preferences not saved: '" + s.file.string() + "' is damaged and is kept as it was");
        return false;
    }
    // All three sections are created up front, so an empty store still writes each one as an empty
    // object.
    nlohmann::json j = {{"ints", nlohmann::json::object()},
                        {"floats", nlohmann::json::object()},
                        {"strings", nlohmann::json::object()}};
    for (auto& [k, v] : s.ints) j["ints"][k] = v;
    // Widening a float to double is exact, so the value read back narrows to the same float.
    for (auto& [k, v] : s.floats) j["floats"][k] = static_cast<double>(v);
    for (auto& [k, v] : s.strings) j["strings"][k] = v;
    std::string error;
    // Invalid UTF-8 in a value must not make the save throw.
    std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!WriteFileAtomically(s.file, text, &error)) {
        Log::Error("preferences could not be saved to '" + s.file.string() + "': " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

// Having nothing to write counts as success.
bool Preferences::SaveIfDirty() { return S().dirty ? Save() : true; }
bool Preferences::dirty() { return S().dirty; }

}  // namespace vuvad
