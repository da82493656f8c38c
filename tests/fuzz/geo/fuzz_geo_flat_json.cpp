// The blocker's flat JSON reader, its key lookups and block-list match, and the text helpers they
// stand on, on arbitrary bytes: no crash, no hang, no sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/geo/GeoText.h"
#include "game/geo/JSONHelper.h"
#include "game/geo/CityText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vuvad::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace game::geo;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::vector<BlockedCity> blockList = DefaultBlockedCities();
    static const std::vector<std::vector<std::string>> keyLists = {
        {"city", "City"}, {"region", "Region", "state", "State", "regionName"}, {"IPv4", "ip"}, {"countryCode", "country_code"}};

    const FlatJsonMap map = JSONHelper::ParseSimpleJSON(text);
    for (const auto& keys : keyLists) {
        if (auto value = JSONHelper::GetValue(map, keys)) (void)MatchesBlockedCity(blockList, *value);
    }
    for (const auto& [key, value] : map.entries()) {
        if (map.Find(key) == nullptr) __builtin_trap();  // every key read back must be found
    }
    (void)MatchesBlockedCity(blockList, text);
    (void)JSONHelper::Unquote(text);
    (void)ToLowerText(text);
    (void)TrimText(RemoveWhiteSpace(text));
    (void)RedactUrl(text);
    return 0;
}
