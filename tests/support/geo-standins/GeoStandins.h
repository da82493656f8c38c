#pragma once
// vuvad-geo-standins: loopback stand-ins for every geolocation service the location checks call,
// for trying vuvad-geo by hand. Each service (and scheme) gets its own server, as each has its own
// host in real life. Routes come from modules, one source file per check family, that register
// with a static ModuleRegistrar; each module also writes the vuvad-geo settings files of its checks.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/StandInServer.h"

namespace geo_standins {

struct Route {
    std::string service;  // "ip-api", "ipapi", ...
    bool tls = false;
    std::string path;
    std::string query;  // empty: any query
    vuvad::StandInAnswer answer;
};

class Plan {
public:
    void Add(std::string service, bool tls, std::string path, vuvad::StandInAnswer answer, std::string query = {}) {
        routes.push_back({std::move(service), tls, std::move(path), std::move(query), std::move(answer)});
    }
    std::vector<Route> routes;
};

// Where the running stand-ins are.
class Hosts {
public:
    // "127.0.0.1:PORT" of a service's server for the scheme; empty when no module declared it.
    std::string HostPort(const std::string& service, bool tls) const;
    // "http://127.0.0.1:PORT" or "https://...".
    std::string BaseUrl(const std::string& service, bool tls) const;

    std::map<std::pair<std::string, bool>, int> ports;
};

struct Module {
    std::string name;
    std::function<void(Plan&)> routes;
    // Adds settings objects by vuvad-geo component key ("blocker", "voting", ...).
    std::function<void(const Hosts&, std::map<std::string, nlohmann::json>&)> settings;
};

std::vector<Module>& Modules();

struct ModuleRegistrar {
    explicit ModuleRegistrar(Module module) { Modules().push_back(std::move(module)); }
};

// A recorded answer by its file name in the samples folder (tests/game/geo/data by default).
vuvad::StandInAnswer Recorded(const std::string& file);

}  // namespace geo_standins
