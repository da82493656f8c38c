// The answer readers of the consensus, precise and enhanced checks on arbitrary bodies, and what
// the checks then do with the city they read (normalising, translating, block lists): no crash,
// no hang, no sanitizer report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/geo/ConsensusAnswers.h"
#include "game/geo/EnhancedAnswers.h"
#include "game/geo/PreciseAnswers.h"
#include "game/geo/ValidatorCommon.h"

namespace {

using namespace game::geo;

// Built on the first call and shared by every later run, so the fuzz loop does not rebuild the
// table for each input.
const std::vector<CityMapping>& Mappings() {
    static const std::vector<CityMapping> mappings = {
        {"北京市", "北京", "Beijing", {"Beijing", "Peking"}, true},
        {"广州市", "广州", "Guangzhou", {"Guangzhou", "Canton"}, true},
    };
    return mappings;
}

void Consensus(std::string_view body) {
    const auto& blocked = StandardBlockedCities();
    // The same body goes to each parser name in turn, with a new record each time, so nothing one
    // reader filled in is left for the next.
    for (const char* parser : {"IPAPI", "IPAPICo", "MyIP", "IPInfo", "other"}) {
        VerificationDetail d;
        // The city is normalised and looked up whatever the reader made of the body, so a record
        // left at its defaults takes this path too.
        ConsensusAnswers::ReadAnswer(parser, body, d);
        (void)std::find(blocked.begin(), blocked.end(), ConsensusAnswers::NormalizeCity(d.city));
    }
    (void)ConsensusAnswers::TranslateToChinese(body);
}

void Precise(std::string_view body) {
    for (const char* parser : {"IP_API", "IPAPI_CO", "IPINFO", "FREE_IP_API", "IPGEOLOCATION", "other"}) {
        APIDetail d;
        // Here only the city of an accepted answer is matched. The raw body is matched once after
        // the loop, so the matcher also sees bytes that no reader accepted.
        if (PreciseAnswers::ReadAnswer(parser, body, Mappings(), d))
            (void)PreciseAnswers::IsCityBlocked(d.city, StandardBlockedCities(), Mappings());
    }
    (void)PreciseAnswers::IsCityBlocked(body, StandardBlockedCities(), Mappings());
}

void Enhanced(std::string_view body) {
    for (const char* provider : {"IP-API", "IPAPICo", "other"}) {
        const auto fields = EnhancedAnswers::ReadAnswer(provider, body);
        // A reader may leave a key out, so each lookup is tested before its value is used.
        if (auto it = fields.find("city"); it != fields.end()) (void)EnhancedAnswers::RemoveCitySuffix(it->second);
        if (auto it = fields.find("latitude"); it != fields.end()) (void)vuvad::ParseFloat(it->second);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Consensus(body);
    Precise(body);
    Enhanced(body);
    (void)Utf16Prefix(body, 200);
    return 0;
}
