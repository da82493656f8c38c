// The answer readers of the consensus, precise and enhanced checks on arbitrary bodies, and what
// the checks do with what they read (normalising, block lists, display texts): no crash, no hang,
// no sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/geo/EnhancedIPService.h"
#include "game/geo/IPConsensusValidator.h"
#include "game/geo/PreciseGeoValidator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vuvad::Log::SetStderrEnabled(false);
    return 0;
}

namespace {

using namespace game::geo;

void Consensus(std::string_view body) {
    static auto* validator = new IPConsensusValidator();
    for (const char* parser : {"IPAPI", "IPAPICo", "MyIP", "IPInfo", "other"}) {
        VerificationDetail d;
        IPConsensusValidator::ReadAnswer(parser, body, d);
        (void)validator->IsCityBlocked(d.city);
    }
    (void)IPConsensusValidator::TranslateToChinese(body);
}

void Precise(std::string_view body) {
    static auto* validator = [] {
        auto* v = new PreciseGeoValidator();
        v->cityMappings = PreciseGeoValidator::DefaultCityMappings();
        v->enableDetailedLogging = false;
        return v;
    }();
    for (const char* parser : {"IP_API", "IPAPI_CO", "IPINFO", "FREE_IP_API", "IPGEOLOCATION", "other"}) {
        APIProvider p;
        p.name = parser;
        p.responseParser = parser;
        APIDetail d;
        if (validator->ParseAPIResponse(p, body, d)) (void)validator->IsCityBlocked(d.city);
    }
    (void)validator->NormalizeCityName(body);
}

void Enhanced(std::string_view body) {
    static auto* service = [] {
        auto* s = new EnhancedIPService();
        s->debugMode = false;
        return s;
    }();
    for (const char* provider : {"IP-API", "IPAPICo", "other"}) {
        service->locationCache = EnhancedIPService::ReadAnswer(provider, body);
        service->ProcessBlocking();
        (void)service->CreateLocationData();
    }
    (void)service->IsCityInBlockedList(std::string(body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Consensus(body);
    Precise(body);
    Enhanced(body);
    return 0;
}
