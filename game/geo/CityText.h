#pragma once
// City names in the services' answers: the blocker's block list and its match, and the voting
// check's reader of a Chinese city. Kept apart from the components so the fuzzers can build them
// alone.
#include <optional>
#include <string>
#include <vector>

namespace game::geo {

// One block-list entry of the multi-service blocker.
struct BlockedCity {
    std::string chineseName;
    std::vector<std::string> alternativeNames;  // variants, romanisations, abbreviations, old names

    template <class Builder>
    static void Describe(Builder& t) {
        t.Field("chineseName", &BlockedCity::chineseName).Field("alternativeNames", &BlockedCity::alternativeNames);
    }
};

// The fifteen cities with every alternative name, in their listed order.
std::vector<BlockedCity> DefaultBlockedCities();

// The blocker's match: the city contains a Chinese name as it is, or an alternative name once both
// are lower-cased and stripped of spaces, hyphens and apostrophes. Substrings count, so "sh"
// (上海) also blocks Shenyang.
bool MatchesBlockedCity(const std::vector<BlockedCity>& list, const std::string& city);

// The voting check's reader: the text after the first "city":" (else "City":") marker up to the
// next quote, once spaces, tabs and line breaks are gone; only a name with a CJK character counts,
// and never "Unknown" or "未知".
std::optional<std::string> ChineseCityFromJson(const std::string& json);

}  // namespace game::geo
