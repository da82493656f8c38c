#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Time.h"
#include "engine/net/NetSystem.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/GeoTypes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

namespace game::geo::test {

inline std::string Sample(const std::string& name) {
    std::ifstream in(std::filesystem::path(VUVAD_TEST_DATA_DIR) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A CA and server certificate shared by every test of the program.
inline const vuvad::TestCertificates& Certificates() {
    static vuvad::ScopedTempDir dir("vuvad-geo-tls");
    static vuvad::TestCertificates certs = vuvad::TestCertificates::Make(dir.Path());
    return certs;
}

inline std::unique_ptr<vuvad::StandInServer> TlsStandIn() {
    const auto& certs = Certificates();
    return std::make_unique<vuvad::StandInServer>(vuvad::StandInTls{certs.serverCert, certs.serverKey});
}

// "127.0.0.1:PORT" of a stand-in, for host settings.
inline std::string HostOf(const vuvad::StandInServer& server) { return "127.0.0.1:" + std::to_string(server.Port()); }

// An engine with the location checks registered and HTTP polled every frame. Frames advance
// 1/60 s of game time and sleep a millisecond, so game-time waits pass quickly while the
// stand-ins still get real time to answer.
struct GeoFixture : vuvad::test::EngineFixture {
    GeoFixture() {
        RegisterGeoTypes();
        vuvad::InstallNet(engine);
        GeoHttp::caFile = Certificates().caFile.string();
    }
    ~GeoFixture() { GeoHttp::caFile.clear(); }

    // False when the guard (in game seconds) ran out first.
    bool RunUntil(const std::function<bool()>& done, double guardGameSeconds = 120) {
        const double until = vuvad::Time::timeAsDouble() + guardGameSeconds;
        while (!done()) {
            if (vuvad::Time::timeAsDouble() > until) return false;
            engine.RunFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

}  // namespace game::geo::test
