/*
 * Reads the key=Chinese=English table into two maps and answers lookups from the one that fits the
 * current language. The first GetInstance builds the singleton, loads the table and then settles
 * the language from the stored preference, choosing a default by channel when none is stored.
 * setLang keeps the field and the preference equal, and components that show texts or pictures
 * poll the field instead of being notified.
 */
#include "game/host/LocalizationManager.h"

#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "game/host/Constant.h"

namespace game::host {

using vuvad::Log;
using vuvad::Preferences;

namespace {
std::unique_ptr<LocalizationManager>& Slot() {
    static std::unique_ptr<LocalizationManager> instance;
    return instance;
}

// Keeps empty pieces, so "a==b" gives "a", "" and "b", and text ending in the separator gives a
// last empty piece. The views point into the argument, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}
}  // namespace

LocalizationManager::Table LocalizationManager::Parse(std::string_view text, bool strict) {
    Table table;
    std::set<std::string, std::less<>> seen;
    int number = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++number;
        if (line.empty() || line == "\r") continue;
        // This only reports: the line still goes on to be parsed and can become an entry.
        if (strict && line.back() == '\r')
            table.problems.push_back({number, "ends with a carriage return (save the file with LF line ends)"});
        auto fields = Split(line, '=');
        if (fields.size() < 3) {
            table.problems.push_back(
                {number, "has " + std::to_string(fields.size()) + " field(s); expected key=Chinese=English"});
            continue;
        }
        if (fields[0].empty()) {
            table.problems.push_back({number, "has an empty key"});
            continue;
        }
        // The first line with a key wins. The key is recorded only after the field checks, so a
        // malformed line doesn't block a later good one.
        if (!seen.insert(std::string(fields[0])).second) {
            table.problems.push_back({number, "repeats the key \"" + std::string(fields[0]) + "\""});
            continue;
        }
        table.entries.push_back({number, std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
    }
    return table;
}

void LocalizationManager::Load(std::string_view text) {
    Table table = Parse(text);
    for (const Problem& p : table.problems)
        Log::Warning(std::string(ResourceName) + " line " + std::to_string(p.line) + " skipped: " + p.message);
    for (Entry& e : table.entries) {
        // The key is copied here and moved only on the next line, because both maps need it.
        // emplace leaves a key that is already present alone, so a second Load adds texts but
        // replaces none.
        dic1.emplace(e.key, std::move(e.zh));
        dic2.emplace(std::move(e.key), std::move(e.en));
    }
}

LocalizationManager& LocalizationManager::GetInstance() {
    auto& slot = Slot();
    if (slot) return *slot;
    slot.reset(new LocalizationManager());
    LocalizationManager& m = *slot;
    if (auto text = vuvad::Resources::LoadText(ResourceName)) m.Load(*text);
    else Log::Warning(std::string("LocalizationManager: no text resource \"") + ResourceName + "\"; every text is empty");
    // The channel is asked only while no language is stored; without a bridge the default is
    // Chinese.
    if (!Preferences::HasKey(LangKey)) {
        Constant* bridge = Constant::Require("LocalizationManager");
        const bool overseas = bridge && bridge->getChannel() == "overseas";
        Preferences::SetString(LangKey, overseas ? english : chinese);
    }
    m.setLang(Preferences::GetString(LangKey));
    return m;
}

void LocalizationManager::Reset() { Slot().reset(); }

void LocalizationManager::setLang(const std::string& lan) {
    language = lan;
    Preferences::SetString(LangKey, lan);
}

std::optional<std::string> LocalizationManager::GetValue(std::string_view key) const {
    const auto& table = language == chinese ? dic1 : dic2;
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::string LocalizationManager::ToggleLanguage() {
    std::string next = Preferences::GetString(LangKey) == chinese ? english : chinese;
    // Stored before GetInstance, so that if this call creates the singleton, it finds a language
    // and skips the default by channel.
    Preferences::SetString(LangKey, next);
    GetInstance().setLang(next);
    return next;
}

}  // namespace game::host
