#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game::geo {

// The flat reader's result: keys in the order they were first seen, the first value of a key kept.
class FlatJsonMap {
public:
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    const std::string* Find(std::string_view key) const;
    // The value of the first key that equals `key` when both are lower-cased.
    const std::string* FindIgnoringCase(std::string_view key) const;
    // False (and no change) when the key is already present.
    bool Add(std::string key, std::string value);

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::vector<std::string> lowerKeys_;
    std::unordered_map<std::string, std::size_t> index_;
};

// A small, forgiving reader for the flat JSON objects the IP services answer with: it never
// descends into nested values and decodes no escapes.
class JSONHelper {
public:
    static FlatJsonMap ParseSimpleJSON(std::string_view json);
    // The value of the first of `possibleKeys` present, matched exactly, else ignoring case.
    static std::optional<std::string> GetValue(const FlatJsonMap& dict, const std::vector<std::string>& possibleKeys);

    // Steps of the reader, open for tests.
    static void ParseKeyValuePairs(std::string_view text, FlatJsonMap& result);
    static void ParsePair(std::string_view pair, FlatJsonMap& result);
    static std::string Unquote(std::string_view str);
};

}  // namespace game::geo
