// The voting check's city reader on arbitrary bytes: never crashes or hangs, and whatever it
// returns is a non-empty quote-free text with a CJK character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/geo/GeoText.h"
#include "game/geo/CityText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vuvad::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto city = game::geo::ChineseCityFromJson(game::geo::TrimText(body));
    if (city && (city->empty() || city->find('"') != std::string::npos || !game::geo::HasCharIn(*city, 0x4E00, 0x9FFF)))
        __builtin_trap();
    return 0;
}
