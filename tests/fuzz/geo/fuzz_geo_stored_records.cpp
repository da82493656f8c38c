// The stored-record readers of the consensus and precise checks on arbitrary preference values:
// no crash, no hang; whatever reads also writes and reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/serial/JsonRecord.h"
#include "game/geo/ConsensusRecords.h"
#include "game/geo/PreciseRecords.h"

namespace {

// Records without date-times must read back what they wrote. A date-time at the edge of the
// calendar may shift out of it through the local zone, so those are only written.
template <class T>
void RoundTrip(std::string_view text, bool mustReadBack) {
    T record;
    if (!vuvad::ReadJsonText(text, record)) return;
    T again;
    if (!vuvad::ReadJsonText(vuvad::WriteJson(record), again) && mustReadBack) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace game::geo;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<MultiAPIVerification>(text, true);
    RoundTrip<StoredValidationCache>(text, false);
    RoundTrip<VerificationStatistics>(text, false);
    RoundTrip<StoredBlockedCities>(text, true);
    RoundTrip<StoredCityMappings>(text, true);
    return 0;
}
