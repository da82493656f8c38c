#pragma once
// A headless engine with networking, a private preferences file and loopback stand-ins, for the
// consensus, precise and enhanced checks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/net/NetSystem.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/ValidatorCommon.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempDir.h"

namespace game::geo::validator_test {

// A recorded answer from the shared sample set.
inline std::string Sample(const std::string& name) {
    return vuvad::StandInAnswer::FromFile(std::filesystem::path(VUVAD_SAMPLES_DIR) / "ip" / name).body;
}

// The same answer without the recording's indentation, as the live services send it.
inline std::string CompactSample(const std::string& name) { return nlohmann::ordered_json::parse(Sample(name)).dump(); }

class ValidatorFixture : public ::testing::Test, public vuvad::test::EngineFixture {
protected:
    ValidatorFixture() {
        vuvad::InstallNet(engine);
        vuvad::Preferences::Open(dir.Path() / "prefs.json");
        RegisterGeoTypes();
    }
    ~ValidatorFixture() override {
        // Components save on destruction: let them, while the store is still open.
        engine.DestroyAllNow(true);
        vuvad::Preferences::Close();
        GeoClock::SetSource({});
        GeoHttp::caFile.clear();
    }

    template <class T>
    T* Add(const std::string& name = "Check") {
        return vuvad::GameObject::Create(name)->AddComponent<T>();
    }

    // Steps frames paced by the wall clock (so game time follows real time, as on a device) until
    // `done` holds; false when `maxSeconds` of real time pass first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 10) {
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (!done()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > maxSeconds) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = std::chrono::steady_clock::now();
            engine.RunFrame(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        return true;
    }
    void RunFor(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        RunUntil([&] { return std::chrono::steady_clock::now() >= until; }, seconds + 1);
    }

    // Seconds between two moments the stand-in saw.
    static double Gap(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    }

    std::vector<std::string> Texts(vuvad::LogLevel level) const { return log.Texts(level); }

    vuvad::ScopedTempDir dir{"vuvad-geo-validators"};
    vuvad::LogCapture log;
    vuvad::StandInServer server;
};

}  // namespace game::geo::validator_test
