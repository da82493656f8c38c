// Arbitrary text as the localisation file, read leniently (as the game does) and strictly (as the
// lint does): no crash or hang.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "game/host/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (vuvad::Log::SetStderrEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::host::LocalizationManager::Parse(text, false);
    game::host::LocalizationManager::Parse(text, true);
    return 0;
}
