/*
 * Plays the Android side of the bridge: calls that arrive by class or object name are recorded,
 * then answered from settings, turned into panel state, or served from a key/value map. CallStatic
 * hands out named HostObjects, and Call routes on those names to Activity or Store. Panel time
 * moves in Tick, which SimulatedHostSystem runs at the start of a frame, and Overlay turns the
 * current state into text. The map is loaded by the constructor and reaches the file again when
 * the caller sends "apply".
 */
#include "SimulatedHost.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/DataFile.h"

using vuvad::HostObject;
using vuvad::HostValue;
using vuvad::Log;

namespace {
// Arguments are positional and may be absent, so the index is checked first and a missing one
// reads as an empty string.
std::string Str(const std::vector<HostValue>& args, std::size_t i) {
    return i < args.size() ? vuvad::HostResult(args[i], std::string()) : std::string();
}

// A value holding none of the listed types gives an empty string. Floats go through
// std::to_string, so 1.5f becomes "1.500000".
std::string Describe(const HostValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* l = std::get_if<long long>(&v)) return std::to_string(*l);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
    if (auto* o = std::get_if<HostObject>(&v)) return o->id;
    return "";
}
}  // namespace

// settings_ has to be filled before LoadStore runs, because the store's path comes from it.
SimulatedHost::SimulatedHost(Settings settings) : settings_(std::move(settings)) { LoadStore(); }

std::vector<std::string> SimulatedHost::CallNames() const {
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.method);
    return out;
}

HostValue SimulatedHost::CallStatic(const std::string& className, const std::string& method,
                                    const std::vector<HostValue>& args) {
    // Recorded before dispatch, so calls that get an empty answer show up in calls() too.
    calls_.push_back({className, method, args});
    if (method != "getInstance") return {};
    // Call compares against this id later; changing it in one place alone would cut the route.
    if (className == "com.vollmark.HostInitializer") return HostObject{"HostInitializer"};
    if (className == "com.vollmark.pref.AppPreferences") return HostObject{"AppPreferences"};
    return {};
}

HostValue SimulatedHost::Call(const HostObject& target, const std::string& method, const std::vector<HostValue>& args) {
    calls_.push_back({target.id, method, args});
    if (target.id == "activity") return Activity(method, args);
    if (target.id == "AppPreferences") return Store(method, args);
    if (target.id == "HostInitializer") {
        // The scene name is the second argument; the first is not looked at.
        if (method == "CurrentLoadedScene") Log::Info("[host] scene loaded: " + Str(args, 1));
        return {};
    }
    return {};
}

HostValue SimulatedHost::Activity(const std::string& method, const std::vector<HostValue>& args) {
    const Settings& s = settings_;
    if (method == "getChannel") return s.channel;
    if (method == "getAge") return s.age;
    if (method == "getStatus") return s.status;
    if (method == "getAdProj") return s.adProj;
    if (method == "getReward") return s.reward;
    if (method == "getPlan") return s.plan;
    if (method == "getRuanZhu") return s.copyrightHolder;
    if (method == "getRuanZhuHao") return s.copyrightNumber;
    if (method == "openVideo") {
        // There is one panel slot: opening another panel replaces this one and its remaining time,
        // and a replaced video no longer reaches the reward in Tick.
        panel_ = Panel::Video;
        panelLeft_ = s.videoSeconds;
        Log::Info("[host] rewarded video started");
    } else if (method == "openInsert") {
        panel_ = Panel::Interstitial;
        panelLeft_ = s.interstitialSeconds;
        Log::Info("[host] interstitial shown");
    } else if (method == "openBanner") {
        // The banner is a flag apart from the panel slot and has no timer. It stays until
        // destroyBanner, and Overlay shows it when no panel is up.
        banner_ = true;
    } else if (method == "destroyBanner") {
        banner_ = false;
    } else if (method == "changeState") {
        Log::Info("[host] changeState " + (args.empty() ? std::string() : Describe(args[0])));
    } else if (method == "openDialog") {
        panel_ = Panel::Dialog;
        panelLeft_ = s.dialogSeconds;
        dialogTitle_ = Str(args, 0);
        Log::Info("[host] dialog: " + dialogTitle_);
    } else if (method == "exit") {
        vuvad::Application::Quit();
    } else if (method == "showTip") {
        Log::Info("[host] tip: " + Str(args, 0));
    }
    return {};
}

HostValue SimulatedHost::Store(const std::string& method, const std::vector<HostValue>& args) {
    std::string key = Str(args, 0);
    auto it = store_.find(key);
    if (method == "getString" || method == "getInt" || method == "getFloat") {
        HostValue fallback = args.size() > 1 ? args[1] : HostValue{};
        // The stored value must have the same type as the fallback. After putInt stored 5,
        // getFloat with fallback 0.5f returns 0.5f, not 5.
        if (it == store_.end() || it->second.index() != fallback.index()) return fallback;
        return it->second;
    }
    if (method == "contains") return it != store_.end();
    // Edits change memory only; without a later apply they are gone when the process ends.
    if (method == "remove") store_.erase(key);
    else if (method == "clear") store_.clear();
    else if ((method == "putString" || method == "putInt" || method == "putFloat") && args.size() > 1)
        store_[key] = args[1];
    else if (method == "apply") SaveStore();
    return {};
}

void SimulatedHost::Tick(float seconds) {
    if (panel_ == Panel::None) return;
    panelLeft_ -= seconds;
    // A 3 second video ticked by 0.5 closes on the sixth tick, when the remainder reaches exactly
    // 0.
    if (panelLeft_ > 0) return;
    if (panel_ == Panel::Video) {
        Log::Info("[host] rewarded video finished");
        vuvad::Host::PostMessage(settings_.rewardReceiver, "RewardSuccess", "");
    }
    panel_ = Panel::None;
}

std::string SimulatedHost::Overlay() const {
    // Rounded up, so 2.1 seconds left reads 3 and a running video never shows 0. The clamp covers
    // the negative remainder left after a panel closes.
    int left = static_cast<int>(std::ceil(std::max(0.0f, panelLeft_)));
    switch (panel_) {
        case Panel::Video: return "Rewarded video (simulated host) " + std::to_string(left);
        case Panel::Interstitial: return "Interstitial ad (simulated host)";
        case Panel::Dialog: return dialogTitle_;
        default: return banner_ ? "[banner]" : "";
    }
}

void SimulatedHost::LoadStore() {
    if (settings_.storeFile.empty()) return;
    std::error_code ec;
    // A missing file is an ordinary first run and logs nothing. symlink_status looks at the entry
    // itself, so a link whose target is gone still goes on to the read.
    if (!std::filesystem::exists(std::filesystem::symlink_status(settings_.storeFile, ec))) return;
    std::string why;
    auto text = vuvad::ReadDataFile(settings_.storeFile, &why);
    auto j = text ? vuvad::ParseDataJson(*text, false, &why) : std::nullopt;
    if (!j || !j->is_object()) {
        Log::Warning("[host] store file '" + settings_.storeFile.string() + "' is damaged; starting empty");
        return;
    }
    for (auto& [k, v] : j->items()) {
        // Integers are tested first because is_number is true for them as well; read as floats,
        // they would fail the type match in Store. Booleans, nulls and nested values are skipped.
        if (v.is_number_integer()) store_[k] = v.get<int>();
        else if (v.is_number()) store_[k] = v.get<float>();
        else if (v.is_string()) store_[k] = v.get<std::string>();
    }
}

void SimulatedHost::SaveStore() {
    if (settings_.storeFile.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : store_) {
        // Types survive the round trip: 2.0f is written as 2.0, which LoadStore reads as a float
        // again. Values of other types are left out of the file.
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        else if (auto* f = std::get_if<float>(&v)) j[k] = *f;
        else if (auto* s = std::get_if<std::string>(&v)) j[k] = *s;
    }
    std::string error;
    if (!vuvad::WriteFileAtomically(settings_.storeFile, j.dump(2) + "\n", &error))
        Log::Warning("[host] cannot save the store: " + error);
}

void SimulatedHostSystem::BeginFrame() { host_->Tick(vuvad::Time::unscaledDeltaTime()); }
