#include "game/geo/GeoHttp.h"

namespace game::geo {

std::string GeoHttp::caFile;

vuvad::HttpRequestOptions GeoHttp::Options(std::string url, double timeoutSeconds,
                                           std::vector<std::pair<std::string, std::string>> headers,
                                           int maxRedirects) {
    vuvad::HttpRequestOptions o;
    o.url = std::move(url);
    o.headers = std::move(headers);
    o.timeoutSeconds = timeoutSeconds;
    o.maxRedirects = maxRedirects;
    o.caFile = caFile;
    return o;
}

}  // namespace game::geo
