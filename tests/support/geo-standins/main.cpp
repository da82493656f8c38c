// vuvad-geo-standins --dir DIR [--config FILE] [--status S=CODE] [--delay S=MS] [--body S=FILE]
//                    [--drop S] [--redirect S=HOPS] [--samples DIR]
// Starts a loopback server per geolocation service, writes into DIR:
//   ca.pem            the certificate authority the HTTPS stand-ins use (pass it as --ca-file)
//   <component>.json  a vuvad-geo settings file per check, pointing at the stand-ins
//   standins.json     every service's address
// prints "ready", and serves until interrupted. The overrides change every route of service S;
// a config file holds the same as {"S": {"status": 503, "delayMs": 2000, "body": "...",
// "bodyFile": "...", "drop": "before"|"mid", "redirectHops": 2}}.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "tests/support/StandInServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/geo-standins/GeoStandins.h"

namespace geo_standins {
namespace {

// Returns a reference so that main can put the --samples folder in place of the built-in one.
// Recorded looks it up at each call, so a change counts for the answers loaded after it.
std::filesystem::path& SamplesDir() {
    static std::filesystem::path dir = VUVAD_GEO_SAMPLES_DIR;
    return dir;
}

// What to change in the answers of one service. An unset field keeps the route's own value, which
// lets an override ask for an empty body or a delay of 0; redirectHops needs no such state, as 0
// means no redirects.
struct Override {
    std::optional<int> status;
    std::optional<int> delayMs;
    std::optional<std::string> body;
    std::optional<vuvad::StandInDrop> drop;
    int redirectHops = 0;
};

// Reads the bytes unchanged, with no line-end conversion. Returns false and leaves out alone when
// the file cannot be opened; an empty file gives an empty string and true.
bool ReadText(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Any other word gives nullopt, which the --drop flag reports as an error and the config file
// takes as no drop.
std::optional<vuvad::StandInDrop> DropFrom(const std::string& how) {
    if (how == "before") return vuvad::StandInDrop::BeforeAnswer;
    if (how == "mid") return vuvad::StandInDrop::MidBody;
    return std::nullopt;
}

// "service=value" flags.
bool Split(const std::string& flag, std::string& service, std::string& value) {
    // The first '=' divides the flag, so a value may hold more of them: "ipapi=a=b.json" gives
    // "ipapi" and "a=b.json". A missing or leading '=' returns false before either output is
    // touched, and an empty value is left to the caller.
    const auto eq = flag.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    service = flag.substr(0, eq);
    value = flag.substr(eq + 1);
    return true;
}

// Covers the fields that live in the answer itself. Redirects need extra routes and the server's
// address, so main adds them after this call.
void Apply(const Override& o, vuvad::StandInAnswer& a) {
    if (o.status) a.status = *o.status;
    if (o.delayMs) a.delay = std::chrono::milliseconds(*o.delayMs);
    if (o.body) a.body = *o.body;
    if (o.drop) a.drop = *o.drop;
}

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "vuvad-geo-standins: " << message << '\n';
    return 2;
}

}  // namespace

// The list is built on the first call, not at a fixed point of start-up, so registrars in
// different source files can run in any order before main.
std::vector<Module>& Modules() {
    static std::vector<Module> modules;
    return modules;
}

// The scheme is part of the key: a service declared for both HTTP and HTTPS has two servers and
// two ports.
std::string Hosts::HostPort(const std::string& service, bool tls) const {
    auto it = ports.find({service, tls});
    return it == ports.end() ? std::string() : "127.0.0.1:" + std::to_string(it->second);
}

std::string Hosts::BaseUrl(const std::string& service, bool tls) const {
    const std::string host = HostPort(service, tls);
    return host.empty() ? std::string() : (tls ? "https://" : "http://") + host;
}

vuvad::StandInAnswer Recorded(const std::string& file) { return vuvad::StandInAnswer::FromFile(SamplesDir() / file); }

}  // namespace geo_standins

// Runs in a fixed order: options, overrides, certificates, signal mask, servers, routes, settings
// files, then the wait. Servers must have ports before settings can name them, and "ready" comes
// last so that a caller who sees it finds the files written. Failures return 2, an interrupt 0.
int main(int argc, char** argv) {
    using namespace geo_standins;
    CLI::App app{"Loopback stand-ins for the geolocation services, for trying vuvad-geo by hand."};
    std::string dir, config, samples;
    std::vector<std::string> statusFlags, delayFlags, bodyFlags, dropFlags, redirectFlags;
    app.add_option("--dir", dir, "where the CA and the settings files go")->required();
    app.add_option("--config", config, "JSON object of per-service overrides");
    app.add_option("--samples", samples, "folder of recorded answers");
    app.add_option("--status", statusFlags, "SERVICE=CODE: answer with this HTTP status");
    app.add_option("--delay", delayFlags, "SERVICE=MS: answer this much later");
    app.add_option("--body", bodyFlags, "SERVICE=FILE: answer with this file's bytes");
    app.add_option("--drop", dropFlags, "SERVICE or SERVICE=mid: hang up before answering (or mid-body)");
    app.add_option("--redirect", redirectFlags, "SERVICE=HOPS: send through this many redirects first");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help by throwing; exit prints the text and returns 0 for it, and
        // other parse errors become 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Must come before the modules' routes run below, as they load their recordings through this
    // folder.
    if (!samples.empty()) SamplesDir() = samples;

    std::map<std::string, Override> overrides;
    if (!config.empty()) {
        std::string text;
        if (!ReadText(config, text)) return Fail("config '" + config + "': cannot be read");
        // The last two arguments turn exceptions off and allow comments in the file. Malformed
        // text gives a discarded value, which is not an object, so the next check catches it too.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
        if (!j.is_object()) return Fail("config '" + config + "': expected an object of services");
        for (auto& [service, o] : j.items()) {
            if (!o.is_object()) return Fail("config '" + config + "': '" + service + "' is not an object");
            Override& ov = overrides[service];
            if (o.contains("status") && o["status"].is_number_integer()) ov.status = o["status"].get<int>();
            if (o.contains("delayMs") && o["delayMs"].is_number_integer()) ov.delayMs = o["delayMs"].get<int>();
            if (o.contains("body") && o["body"].is_string()) ov.body = o["body"].get<std::string>();
            // Read after "body", so the file wins when a service has both.
            if (o.contains("bodyFile") && o["bodyFile"].is_string()) {
                std::string body;
                if (!ReadText(o["bodyFile"].get<std::string>(), body)) return Fail("cannot read " + o["bodyFile"].dump());
                ov.body = body;
            }
            if (o.contains("drop") && o["drop"].is_string()) ov.drop = DropFrom(o["drop"].get<std::string>());
            if (o.contains("redirectHops") && o["redirectHops"].is_number_integer()) ov.redirectHops = o["redirectHops"];
        }
    }
    // Flags are applied after the config file and change one field at a time: a config with status
    // 503 and delayMs 2000 plus --status S=200 gives 200 after 2000 ms. The try is for std::stoi,
    // which throws on text that has no number or one too big for int.
    try {
        std::string service, value;
        for (const auto& f : statusFlags)
            if (Split(f, service, value)) overrides[service].status = std::stoi(value);
            else return Fail("--status " + f + ": expected SERVICE=CODE");
        for (const auto& f : delayFlags)
            if (Split(f, service, value)) overrides[service].delayMs = std::stoi(value);
            else return Fail("--delay " + f + ": expected SERVICE=MS");
        for (const auto& f : redirectFlags)
            if (Split(f, service, value)) overrides[service].redirectHops = std::stoi(value);
            else return Fail("--redirect " + f + ": expected SERVICE=HOPS");
        for (const auto& f : bodyFlags) {
            std::string body;
            if (!Split(f, service, value) || !ReadText(value, body)) return Fail("--body " + f + ": expected SERVICE=FILE");
            overrides[service].body = body;
        }
        for (const auto& f : dropFlags) {
            // Without '=' the whole flag is the service name, and the connection drops before the
            // answer.
            if (!Split(f, service, value)) service = f, value = "before";
            overrides[service].drop = DropFrom(value);
            if (!overrides[service].drop) return Fail("--drop " + f + ": expected SERVICE, SERVICE=before or SERVICE=mid");
        }
    } catch (const std::exception&) {
        return Fail("a number was expected after '='");
    }

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Fail("--dir '" + dir + "': " + ec.message());
    const vuvad::TestCertificates certs = vuvad::TestCertificates::Make(std::filesystem::path(dir) / "certs");
    if (!certs.Ok()) return Fail("cannot make test certificates: " + certs.error);
    // Overwriting lets the same DIR be used for a second run.
    std::filesystem::copy_file(certs.caFile, std::filesystem::path(dir) / "ca.pem",
                               std::filesystem::copy_options::overwrite_existing, ec);

    // Signals go to sigwait below, not to the server threads.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // A new thread inherits the mask of the one that starts it, so this must come before the first
    // server is made. A thread with SIGINT unblocked could take the signal, and its default action
    // would end the process before the servers are stopped.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    Plan plan;
    for (const Module& m : Modules())
        if (m.routes) m.routes(plan);

    std::map<std::pair<std::string, bool>, std::unique_ptr<vuvad::StandInServer>> servers;
    Hosts hosts;
    // Starts one server per service and scheme, however many routes they have, and notes its port.
    for (const Route& r : plan.routes) {
        // The lookup inserts a null pointer for a new key, so a non-null one means an earlier
        // route has already started this server.
        auto& server = servers[{r.service, r.tls}];
        if (server) continue;
        server = r.tls ? std::make_unique<vuvad::StandInServer>(vuvad::StandInTls{certs.serverCert, certs.serverKey})
                       : std::make_unique<vuvad::StandInServer>();
        if (!server->IsRunning()) return Fail(r.service + ": " + server->StartError());
        hosts.ports[{r.service, r.tls}] = server->Port();
    }
    int redirectId = 0;
    // Takes each route by value, so overrides change this copy and not the plan. They are looked
    // up by service name alone and so reach both schemes.
    for (Route r : plan.routes) {
        vuvad::StandInServer& server = *servers[{r.service, r.tls}];
        const Override ov = overrides.count(r.service) ? overrides[r.service] : Override{};
        Apply(ov, r.answer);
        // With 3 hops and id 1, the route's path redirects to /redirect/1/1, that to /redirect/1/2
        // and that to /redirect/1/3, which gives the answer. The overrides were applied before
        // this, so a status or delay shows at the end of the chain and not on the redirects. A
        // fresh id per route keeps chains on one server apart.
        if (ov.redirectHops > 0) {
            const std::string chain = "/redirect/" + std::to_string(++redirectId);
            for (int hop = 1; hop < ov.redirectHops; ++hop)
                server.On(chain + "/" + std::to_string(hop), vuvad::StandInAnswer::Redirect(server.Url(chain + "/" + std::to_string(hop + 1))));
            server.On(chain + "/" + std::to_string(ov.redirectHops), r.answer);
            r.answer = vuvad::StandInAnswer::Redirect(server.Url(chain + "/1"));
        }
        if (r.query.empty()) server.On(r.path, r.answer);
        else server.On(r.path, r.query, r.answer);
    }

    std::map<std::string, nlohmann::json> settings;
    for (const Module& m : Modules())
        if (m.settings) m.settings(hosts, settings);
    for (const auto& [component, s] : settings) {
        std::ofstream out(std::filesystem::path(dir) / (component + ".json"));
        out << s.dump(2) << '\n';
    }
    nlohmann::json where = nlohmann::json::object();
    for (const auto& [key, port] : hosts.ports)
        where[key.first + (key.second ? " (https)" : " (http)")] = hosts.BaseUrl(key.first, key.second);
    {
        // The block closes the stream, so the file is complete before "ready" is printed.
        std::ofstream out(std::filesystem::path(dir) / "standins.json");
        out << nlohmann::json{{"caFile", (std::filesystem::path(dir) / "ca.pem").string()}, {"services", where}}.dump(2)
            << '\n';
    }
    for (const auto& [name, url] : where.items()) std::cout << name << ": " << url.get<std::string>() << '\n';
    // std::endl flushes, so a script that reads this through a pipe sees the line at once.
    std::cout << "ready" << std::endl;

    int signal = 0;
    // Takes a signal that was blocked above, so the servers are stopped from ordinary code and not
    // from a signal handler.
    sigwait(&stop, &signal);
    for (auto& [key, server] : servers) server->Stop();
    return 0;
}
