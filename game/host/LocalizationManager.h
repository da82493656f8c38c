#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::host {

// The interface language and the zh/en texts of "My/lang", created on first use.
class LocalizationManager {
public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";
    static constexpr const char* LangKey = "lang";
    static constexpr const char* ResourceName = "My/lang";

    std::string language = chinese;
    std::map<std::string, std::string, std::less<>> dic1;  // key -> Chinese
    std::map<std::string, std::string, std::less<>> dic2;  // key -> English

    static LocalizationManager& GetInstance();
    // Forgets the singleton, so the next use reads the resource and "lang" again (tests).
    static void Reset();

    void setLang(const std::string& lan);
    // The text in the current language (Chinese only for exactly "zh"), or nothing for an unknown key.
    std::optional<std::string> GetValue(std::string_view key) const;
    // The language button: "zh" becomes "en", anything else "zh"; stored and applied.
    static std::string ToggleLanguage();

    // One entry of the table, and what is wrong with the lines that are not.
    struct Entry {
        int line = 0;
        std::string key, zh, en;
    };
    struct Problem {
        int line = 0;
        std::string message;
    };
    struct Table {
        std::vector<Entry> entries;
        std::vector<Problem> problems;
    };
    // Lines split at '\n', fields at every '=': key, Chinese, English, further fields ignored.
    // Empty lines are skipped; a line with fewer than three fields, or a key seen before, is a problem
    // and left out. `strict` also reports carriage returns, which would end up in the English text.
    static Table Parse(std::string_view text, bool strict = false);

    void Load(std::string_view text);

private:
    LocalizationManager() = default;
};

}  // namespace game::host
