#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/HostTransport.h"

// A stand-in for the native Android application around the game: answers the bridge's queries
// from settings, "shows" videos, interstitials, banners and dialogs as timed panels, sends the
// reward message when a video has played, and keeps the host key/value store in a file.
class SimulatedHost final : public vuvad::HostTransport {
public:
    struct Settings {
        std::string channel = "xiaomi";
        int age = 8;
        int status = 0;
        bool adProj = true;
        bool reward = true;
        int plan = 0;
        std::string copyrightHolder = "VuvadAzav Studio";
        std::string copyrightNumber = "2026SR0000001";
        float videoSeconds = 3.0f;
        float interstitialSeconds = 2.0f;
        float dialogSeconds = 4.0f;
        std::string rewardReceiver = "RewardNode";  // the scene object the reward message goes to
        std::filesystem::path storeFile;            // host key/value store; empty: in memory only
    };

    struct CallRecord {
        std::string target;
        std::string method;
        std::vector<vuvad::HostValue> args;
    };

    explicit SimulatedHost(Settings settings);

    bool isAndroid() const override { return true; }
    vuvad::HostValue CallStatic(const std::string& className, const std::string& method,
                                const std::vector<vuvad::HostValue>& args) override;
    vuvad::HostValue Call(const vuvad::HostObject& target, const std::string& method,
                          const std::vector<vuvad::HostValue>& args) override;
    vuvad::HostObject CurrentActivity() override { return {"activity"}; }

    // Advances the panels in real (unscaled) seconds.
    void Tick(float seconds);
    // What the host shows over the game right now ("" for nothing), for the window to draw.
    std::string Overlay() const;
    bool bannerShown() const { return banner_; }
    const std::vector<CallRecord>& calls() const { return calls_; }
    std::vector<std::string> CallNames() const;
    const Settings& settings() const { return settings_; }

private:
    vuvad::HostValue Activity(const std::string& method, const std::vector<vuvad::HostValue>& args);
    vuvad::HostValue Store(const std::string& method, const std::vector<vuvad::HostValue>& args);
    void LoadStore();
    void SaveStore();

    enum class Panel { None, Video, Interstitial, Dialog };
    Settings settings_;
    std::vector<CallRecord> calls_;
    Panel panel_ = Panel::None;
    float panelLeft_ = 0;
    std::string dialogTitle_;
    bool banner_ = false;
    std::map<std::string, vuvad::HostValue> store_;
};

// Ticks the simulated host once per frame.
class SimulatedHostSystem final : public vuvad::EngineSystem {
public:
    explicit SimulatedHostSystem(std::shared_ptr<SimulatedHost> host) : host_(std::move(host)) {}
    void BeginFrame() override;

private:
    std::shared_ptr<SimulatedHost> host_;
};
