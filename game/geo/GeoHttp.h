#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace game::geo {

// Process-wide settings every location check applies to its requests.
struct GeoHttp {
    // A PEM bundle trusted instead of the system's roots (vuvad-geo --ca-file, tests); empty = system.
    static std::string caFile;
    // Off (the player's choice): no check sends anything; every request fails at once as not sent.
    static bool enabled;

    // Request options with the shared settings filled in. `timeoutSeconds` follows the services'
    // whole-second convention: 0 or less means the transport default (30 s).
    static vuvad::HttpRequestOptions Options(std::string url, double timeoutSeconds,
                                             std::vector<std::pair<std::string, std::string>> headers = {},
                                             int maxRedirects = vuvad::kMaxHttpRedirects);

    // Every check's requests go out here, so that one switch turns them all off.
    static vuvad::HttpRequest Get(vuvad::HttpRequestOptions options);
};

}  // namespace game::geo
