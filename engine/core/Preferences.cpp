#include "engine/core/Preferences.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/AtomicFile.h"

namespace vuvad {
namespace {

struct Store {
    std::filesystem::path file;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    bool dirty = false;
};

Store& S() {
    static Store s;
    return s;
}

void EraseEverywhere(const std::string& key) {
    S().ints.erase(key);
    S().floats.erase(key);
    S().strings.erase(key);
}

// Throws (caught by Open) on any shape problem, so nothing half-read is kept.
void ReadInto(const nlohmann::json& j, Store& out) {
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    for (auto& [k, v] : j.items())
        if (k != "ints" && k != "floats" && k != "strings") throw std::runtime_error("unknown section '" + k + "'");
    if (j.contains("ints")) {
        if (!j["ints"].is_object()) throw std::runtime_error("'ints' is not an object");
        for (auto& [k, v] : j["ints"].items()) {
            if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
                throw std::runtime_error("ints/" + k + " is not a 32-bit integer");
            out.ints[k] = static_cast<int>(v.get<long long>());
        }
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) throw std::runtime_error("'floats' is not an object");
        for (auto& [k, v] : j["floats"].items()) {
            if (!v.is_number()) throw std::runtime_error("floats/" + k + " is not a number");
            out.floats[k] = v.get<float>();
        }
    }
    if (j.contains("strings")) {
        if (!j["strings"].is_object()) throw std::runtime_error("'strings' is not an object");
        for (auto& [k, v] : j["strings"].items()) {
            if (!v.is_string()) throw std::runtime_error("strings/" + k + " is not a string");
            out.strings[k] = v.get<std::string>();
        }
    }
}

}  // namespace

void Preferences::Open(const std::filesystem::path& file) {
    Close();
    S().file = file;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::string why;
    if (!in) {
        why = "cannot be read";
    } else {
        std::ostringstream ss;
        ss << in.rdbuf();
        try {
            Store parsed;
            ReadInto(nlohmann::json::parse(ss.str()), parsed);
            S().ints = std::move(parsed.ints);
            S().floats = std::move(parsed.floats);
            S().strings = std::move(parsed.strings);
            return;
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    auto aside = file;
    aside += ".bad";
    std::filesystem::rename(file, aside, ec);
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
}

const std::filesystem::path& Preferences::FilePath() { return S().file; }

void Preferences::SetInt(const std::string& key, int value) {
    EraseEverywhere(key);
    S().ints[key] = value;
    S().dirty = true;
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    auto it = S().ints.find(key);
    return it == S().ints.end() ? defaultValue : it->second;
}

void Preferences::SetFloat(const std::string& key, float value) {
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

bool Preferences::Save() {
    Store& s = S();
    if (s.file.empty()) return false;
    nlohmann::json j = {{"ints", nlohmann::json::object()},
                        {"floats", nlohmann::json::object()},
                        {"strings", nlohmann::json::object()}};
    for (auto& [k, v] : s.ints) j["ints"][k] = v;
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

bool Preferences::SaveIfDirty() { return S().dirty ? Save() : true; }
bool Preferences::dirty() { return S().dirty; }

}  // namespace vuvad
