#pragma once
#include <string>

namespace game::host {

// The host application's own key/value store, forwarded call by call.
class AppPreferences {
public:
    static std::string GetString(const std::string& key, const std::string& value = "");
    static int GetInt(const std::string& key, int value = 0);
    static float GetFloat(const std::string& key, float value = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void Save();
    // Forgets the host object (tests, a new transport).
    static void Reset();
};

}  // namespace game::host
