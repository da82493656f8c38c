#pragma once
// How the precise check reads and judges a provider's answer: values found by case-insensitive
// patterns (linear time on any body), city names validated and normalised through the mappings,
// and the substring block list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/geo/PreciseRecords.h"

namespace game::geo {

struct PreciseAnswers {
    // A quoted value first, else the raw text up to the next "," or "}" (so numbers, true, false
    // and null come back as text). The key is a pattern fragment, as written.
    static std::optional<std::string> ExtractJSONValue(std::string_view json, std::string_view key);
    // An English name to its Chinese one: an exact key, else one equal ignoring case.
    static std::string TranslateToChinese(std::string_view city);
    // Trims, drops one suffix, then maps through the mappings or drops all white space.
    static std::string NormalizeCityName(std::string_view name, const std::vector<CityMapping>& mappings);
    // The reader `parser` names, then the city's validation. False, with detail.error saying why,
    // for an answer that does not do.
    static bool ReadAnswer(const std::string& parser, std::string_view body, const std::vector<CityMapping>& mappings,
                           APIDetail& detail);
    // Equal to an entry, or containing one, or contained in one; empty names and entries match nothing.
    static bool IsCityBlocked(std::string_view cityName, const std::vector<std::string>& blockedCities,
                              const std::vector<CityMapping>& mappings);
    // The template with the IP and the key filled in, and the cache-busting parameter.
    static std::string BuildAPIURL(const APIProvider& provider, const std::string& ip);
};

}  // namespace game::geo
