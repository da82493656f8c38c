/*
 * Builds and sends the requests of the location checks, with the shared settings applied at
 * different moments: Options copies caFile when the options are built, while Get tests enabled
 * when the request goes out.
 */
#include "game/geo/GeoHttp.h"

#include "engine/net/HttpClient.h"

namespace game::geo {

std::string GeoHttp::caFile;
bool GeoHttp::enabled = true;

vuvad::HttpRequest GeoHttp::Get(vuvad::HttpRequestOptions options) {
    // Callers still get a request they can await.
    if (!enabled) return vuvad::HttpRequest::NotSent("location checks are turned off");
    return vuvad::HttpClient::Default().Get(std::move(options));
}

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
