/*
 * Bridges game code to the native activity and holds the one reward that may be waiting for a
 * video. Queries and commands pass through a small call helper, with test mode and platform
 * deciding whether the host is reached at all. On Android a reward takes two steps: openVideo
 * stores the action, and later the host calls RewardNode, which asks the current Constant to run
 * it. Elsewhere both steps happen inside openVideo.
 */
#include "game/host/Constant.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/math/NumberFormat.h"
#include "engine/platform/HostTransport.h"

namespace game::host {

using vuvad::Application;
using vuvad::FormatBool;
using vuvad::Host;
using vuvad::HostResult;
using vuvad::HostValue;
using vuvad::Log;

namespace {
// The activity is fetched for each call and not stored, so a changed activity is picked up by the
// next request.
HostValue CallHost(const std::string& method, std::vector<HostValue> args = {}) {
    auto& t = Host::Transport();
    return t.Call(t.CurrentActivity(), method, args);
}
}  // namespace

Constant* Constant::Require(const char* caller) {
    if (auto* c = instance()) return c;
    Log::Warning(std::string(caller) + ": no host bridge (Constant) in this scene; nothing done");
    return nullptr;
}

void Constant::Awake() {
    Log::Info("Constant Start");
    // The first Constant to wake keeps the slot. A later one still works as an object, but Require
    // does not return it, and it does not take over when the first is destroyed, since the slot is
    // filled only here.
    if (!instance_) instance_ = vuvad::Ref<Constant>(this);
    // Test mode would make queries return fixed answers and mute most commands, so a scene saved
    // with isTest on is corrected on a device.
    if (Application::isAndroid() && isTest) {
        Log::Warning("Android runtime detected, force Constant.isTest=false to avoid direct reward.");
        isTest = false;
    }
}

void Constant::OnDestroy() {
    // The check matters with duplicates: destroying a spare Constant must not clear the reference
    // to the active one.
    if (instance_.get() == this) instance_.Reset();
}

bool Constant::live() const { return Application::isAndroid() && !isTest; }

namespace {
std::string Shown(int v) { return std::to_string(v); }
std::string Shown(bool v) { return FormatBool(v); }
const std::string& Shown(const std::string& v) { return v; }
}  // namespace

// Take getAge with nAge at 8. Test mode returns 18 and leaves nAge alone; off the device the
// answer is 8; on Android a host reply of 12 is returned and stored. The cached value doubles as
// the fallback, so a reply that can't be used keeps the previous answer.
template <class T>
T Constant::Query(const char* method, const char* label, T& cached, const T& testAnswer) {
    // Logged before the host is asked, so the line shows the previous value, which may differ from
    // the one returned.
    Log::Info(label + Shown(cached));
    if (isTest) return testAnswer;
    if (Application::isAndroid()) cached = HostResult(CallHost(method), cached);
    return cached;
}

std::string Constant::AskText(const char* method, const std::string& offDevice) {
    Log::Info(method);
    if (isTest) return "";
    if (Application::isAndroid()) return HostResult(CallHost(method), std::string());
    return offDevice;
}

int Constant::getStatus() { return Query("getStatus", "getStatus", nStatus, 0); }
bool Constant::getAdProj() { return Query("getAdProj", "getAdProj", bAdProj, false); }
bool Constant::getReward() { return Query("getReward", "getReward：", bReward, false); }
std::string Constant::getChannel() { return Query("getChannel", "getChannel：", sChannel, std::string("none")); }
std::string Constant::getRuanZhu() { return AskText("getRuanZhu", copyrightHolder); }
std::string Constant::getRuanZhuHao() { return AskText("getRuanZhuHao", ""); }
int Constant::getAge() { return Query("getAge", "getAge：", nAge, 18); }
int Constant::getPlan() { return Query("getPlan", "getPlan", nPlan, 0); }

void Constant::openVideo(std::function<void()> action) {
    Log::Info(std::string("openVideo platform=") + Application::platformName() + ", isTest=" + FormatBool(isTest) +
              ", hasCallback=" + FormatBool(static_cast<bool>(action)));
    // Only the newest request can be pending: an earlier one the host has not answered is dropped.
    // A null action leaves the event empty, so a later success finds nothing to grant.
    rewardEvent.Clear();
    if (action) rewardEvent.Add(std::move(action));
    // On Android the action stays stored until RewardSuccess arrives; returning here keeps the
    // direct grant below off the device.
    if (Application::isAndroid()) {
        CallHost("openVideo");
        return;
    }
    if (isTest) Log::Info("openVideo test/editor direct reward");
    else Log::Warning("openVideo direct reward on non-Android platform");
    // The test avoids the "no rewarded video is pending" warning when the caller passed no action.
    if (!rewardEvent.Empty()) GrantPendingReward();
}

bool Constant::GrantPendingReward() {
    if (rewardEvent.Empty()) {
        Log::Warning("RewardSuccess ignored: no rewarded video is pending");
        return false;
    }
    // The event is copied and cleared before it is raised. An action may itself call openVideo;
    // clearing afterwards would wipe the request it just stored.
    vuvad::Event<> pending = rewardEvent;
    rewardEvent.Clear();
    pending.Raise();
    return true;
}

void Constant::openInsert() {
    Log::Info("openInsert");
    if (Application::isAndroid()) CallHost("openInsert");
}

void Constant::openBanner() {
    Log::Info("openBanner");
    if (Application::isAndroid()) CallHost("openBanner");
}

void Constant::destroyBanner() {
    Log::Info("destroyBanner");
    if (Application::isAndroid()) CallHost("destroyBanner");
}

void Constant::changeState(HostState state) { changeStateNumber(static_cast<int>(state)); }

void Constant::changeStateNumber(int num) {
    Log::Info("changeState" + std::to_string(num));
    // In test mode or off Android the state change is only logged.
    if (live()) CallHost("changeState", {num});
}

void Constant::showTip(const std::string& s) {
    if (isTest) return;
    Log::Info("showTip：" + s);
    if (Application::isAndroid()) CallHost("showTip", {s});
}

void Constant::exit() {
    Log::Info("exit");
    // Three outcomes: test mode quits the application directly, a device leaves it to the host,
    // and any other platform only logs.
    if (isTest) Application::Quit();
    else if (Application::isAndroid()) CallHost("exit");
}

void Constant::moreGame() {
    Log::Info("moreGame");
    if (live()) CallHost("moreGame");
}

void Constant::clickYS() {
    if (isTest) return;
    Log::Info("clickYS");
    if (!Application::isAndroid()) return;
    std::string text = PolicyText();
    // Bundled policy text is shown in the host's dialog; with none, or an empty one, the host's
    // own clickYS handles the tap.
    if (text.empty()) CallHost("clickYS");
    else CallHost("openDialog", {std::string("隐私政策"), text});
}

void Constant::clickKF() {
    if (isTest) return;
    Log::Info("clickKF");
    if (Application::isAndroid()) CallHost("openDialog", {std::string("客服邮箱"), customerServiceEmail});
}

void Constant::wuchu() {
    if (isTest) return;
    Log::Info("wuchu");
    if (Application::isAndroid()) CallHost("wuchu");
}

std::string Constant::PolicyText() {
    // The order is the priority. The first resource that loads wins even if it is empty, and the
    // later names are then not tried.
    for (const char* name : {"yinsi", "Company/yinsi", "Company/yinsi_ly"})
        if (auto text = vuvad::Resources::LoadText(name)) return *text;
    return "";
}

void Constant::Describe(vuvad::TypeBuilder<Constant>& t) {
    // The published "changeState" is bound to changeStateNumber, so scene data passes a plain
    // number where C++ callers pass a HostState.
    t.Field("isTest", &Constant::isTest)
        .Field("nStatus", &Constant::nStatus)
        .Field("bAdProj", &Constant::bAdProj)
        .Field("bReward", &Constant::bReward)
        .Field("nPlan", &Constant::nPlan)
        .Field("sChannel", &Constant::sChannel)
        .Field("nAge", &Constant::nAge)
        .Field("copyrightHolder", &Constant::copyrightHolder)
        .Field("customerServiceEmail", &Constant::customerServiceEmail)
        .Operation("getStatus", &Constant::getStatus)
        .Operation("getAdProj", &Constant::getAdProj)
        .Operation("getReward", &Constant::getReward)
        .Operation("getChannel", &Constant::getChannel)
        .Operation("getAge", &Constant::getAge)
        .Operation("getPlan", &Constant::getPlan)
        .Operation("openInsert", &Constant::openInsert)
        .Operation("openBanner", &Constant::openBanner)
        .Operation("destroyBanner", &Constant::destroyBanner)
        .Operation("changeState", &Constant::changeStateNumber)
        .Operation("showTip", &Constant::showTip)
        .Operation("exit", &Constant::exit)
        .Operation("moreGame", &Constant::moreGame)
        .Operation("clickYS", &Constant::clickYS)
        .Operation("clickKF", &Constant::clickKF)
        .Operation("wuchu", &Constant::wuchu)
        .Operation("openNativeIcon", &Constant::openNativeIcon)
        .Operation("closeNativeIcon", &Constant::closeNativeIcon);
}

void RewardNode::Start() {
    // A function static, shared by every RewardNode, so one starting in a later scene is compared
    // with the first.
    static vuvad::Ref<RewardNode> first;
    vuvad::KeepFirstPersistent(first, *this);
}

void RewardNode::RewardSuccess(const std::string& /*message*/) {
    Log::Info("RewardSuccess");
    // The pending action lives in the Constant that received openVideo. If that object is gone
    // when the host reports success, its action is gone too, and a successor has nothing pending.
    if (Constant* c = Constant::Require("RewardNode.RewardSuccess")) c->GrantPendingReward();
}

void RewardNode::Describe(vuvad::TypeBuilder<RewardNode>& t) {
    t.HostOperation("RewardSuccess", &RewardNode::RewardSuccess);
}

}  // namespace game::host
