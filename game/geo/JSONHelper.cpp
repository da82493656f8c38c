/*
 * Reads a flat JSON object into text pairs and looks values up by key. The reader cuts the text at
 * top-level commas, splits each piece at its first colon, strips the quotes from both halves and
 * files them with Add, so a repeated key keeps its first value. Text without outer braces is read
 * as key=value pieces instead. Lookups return pointers into the map's own storage, so a later Add
 * can invalidate them.
 */
#include "game/geo/JSONHelper.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/geo/GeoText.h"

namespace game::geo {

const std::string* FlatJsonMap::Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const std::string* FlatJsonMap::FindIgnoringCase(std::string_view key) const {
    const std::string lower = ToLowerText(key);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (lowerKeys_[i] == lower) return &entries_[i].second;
    return nullptr;
}

bool FlatJsonMap::Add(std::string key, std::string value) {
    if (index_.contains(key)) return false;
    // The index is taken before entries_ grows, so it is the new pair's own position. entries_ and
    // lowerKeys_ must grow together, because FindIgnoringCase pairs them by position; the key is
    // moved away last, once both copies are made.
    index_.emplace(key, entries_.size());
    lowerKeys_.push_back(ToLowerText(key));
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

FlatJsonMap JSONHelper::ParseSimpleJSON(std::string_view json) {
    FlatJsonMap result;
    if (json.empty()) return result;
    try {
        const std::string text = RemoveWhiteSpace(json);
        if (text.size() < 2 || text.front() != '{' || text.back() != '}') {
            ParseKeyValuePairs(text, result);
            return result;
        }
        const std::string_view content = std::string_view(text).substr(1, text.size() - 2);
        bool inQuotes = false;
        long depth = 0;
        std::size_t start = 0;
        // For {"a":1,"b":{"c":2,"d":3}} only the comma after 1 splits. The one inside the inner
        // braces is met at depth 1, so b keeps {"c":2,"d":3} as raw text.
        for (std::size_t i = 0; i < content.size(); ++i) {
            const char ch = content[i];
            if (ch == '"' && (i == 0 || content[i - 1] != '\\')) {
                inQuotes = !inQuotes;
            } else if (!inQuotes) {
                if (ch == '{' || ch == '[') {
                    ++depth;
                } else if (ch == '}' || ch == ']') {
                    --depth;
                } else if (ch == ',' && depth == 0) {
                    ParsePair(content.substr(start, i - start), result);
                    start = i + 1;
                }
            }
        }
        // The last pair has no comma after it; after a trailing comma nothing is left to add.
        if (start < content.size()) ParsePair(content.substr(start), result);
    } catch (const std::exception& e) {
        vuvad::Log::Error("JSON解析失败: " + std::string(e.what()) + "\n原始JSON: " + std::string(json));
    }
    return result;
}

std::optional<std::string> JSONHelper::GetValue(const FlatJsonMap& dict, const std::vector<std::string>& possibleKeys) {
    for (const auto& key : possibleKeys) {
        // A key that is present with an empty value ends the search, so later names are not tried.
        if (const std::string* v = dict.Find(key)) return *v;
        if (const std::string* v = dict.FindIgnoringCase(key)) return *v;
    }
    return std::nullopt;
}

void JSONHelper::ParseKeyValuePairs(std::string_view text, FlatJsonMap& result) {
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view piece = text.substr(pos, comma - pos);
        // Exactly two parts: one "=" and no other.
        const std::size_t eq = piece.find('=');
        if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos)
            result.Add(TrimText(piece.substr(0, eq)), TrimText(piece.substr(eq + 1)));
        pos = comma + 1;
    }
}

void JSONHelper::ParsePair(std::string_view pair, FlatJsonMap& result) {
    // Only the first colon separates, so "time":"12:30" keeps 12:30 whole.
    const std::size_t colon = pair.find(':');
    if (colon == std::string_view::npos || colon == 0) return;
    result.Add(Unquote(pair.substr(0, colon)), Unquote(pair.substr(colon + 1)));
}

std::string JSONHelper::Unquote(std::string_view str) {
    const std::string t = TrimText(str);
    const bool quoted = !t.empty() && ((t.front() == '"' && t.back() == '"') || (t.front() == '\'' && t.back() == '\''));
    if (!quoted) return t;
    // A lone quote mark is an empty quoted text, not a failure.
    return t.size() < 2 ? std::string() : t.substr(1, t.size() - 2);
}

}  // namespace game::geo
