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
    if (!instance_) instance_ = vuvad::Ref<Constant>(this);
    if (Application::isAndroid() && isTest) {
        Log::Warning("Android runtime detected, force Constant.isTest=false to avoid direct reward.");
        isTest = false;
    }
}

void Constant::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

bool Constant::live() const { return Application::isAndroid() && !isTest; }

int Constant::getStatus() {
    Log::Info("getStatus" + std::to_string(nStatus));
    if (isTest) return 0;
    if (Application::isAndroid()) nStatus = HostResult(CallHost("getStatus"), nStatus);
    return nStatus;
}

bool Constant::getAdProj() {
    Log::Info("getAdProj" + FormatBool(bAdProj));
    if (isTest) return false;
    if (Application::isAndroid()) bAdProj = HostResult(CallHost("getAdProj"), bAdProj);
    return bAdProj;
}

bool Constant::getReward() {
    Log::Info("getReward：" + FormatBool(bReward));
    if (isTest) return false;
    if (Application::isAndroid()) bReward = HostResult(CallHost("getReward"), bReward);
    return bReward;
}

std::string Constant::getChannel() {
    Log::Info("getChannel：" + sChannel);
    if (isTest) return "none";
    if (Application::isAndroid()) sChannel = HostResult(CallHost("getChannel"), sChannel);
    return sChannel;
}

std::string Constant::getRuanZhu() {
    Log::Info("getRuanZhu");
    if (isTest) return "";
    if (Application::isAndroid()) return HostResult(CallHost("getRuanZhu"), std::string());
    return copyrightHolder;
}

std::string Constant::getRuanZhuHao() {
    Log::Info("getRuanZhuHao");
    if (isTest) return "";
    if (Application::isAndroid()) return HostResult(CallHost("getRuanZhuHao"), std::string());
    return "";
}

int Constant::getAge() {
    Log::Info("getAge：" + std::to_string(nAge));
    if (isTest) return 18;
    if (Application::isAndroid()) nAge = HostResult(CallHost("getAge"), nAge);
    return nAge;
}

int Constant::getPlan() {
    Log::Info("getPlan" + std::to_string(nPlan));
    if (isTest) return 0;
    if (Application::isAndroid()) nPlan = HostResult(CallHost("getPlan"), nPlan);
    return nPlan;
}

void Constant::openVideo(std::function<void()> action) {
    Log::Info(std::string("openVideo platform=") + Application::platformName() + ", isTest=" + FormatBool(isTest) +
              ", hasCallback=" + FormatBool(static_cast<bool>(action)));
    rewardEvent.Clear();
    if (action) rewardEvent.Add(std::move(action));
    if (Application::isAndroid()) {
        CallHost("openVideo");
        return;
    }
    if (isTest) Log::Info("openVideo test/editor direct reward");
    else Log::Warning("openVideo direct reward on non-Android platform");
    if (!rewardEvent.Empty()) GrantPendingReward();
}

bool Constant::GrantPendingReward() {
    if (rewardEvent.Empty()) {
        Log::Warning("RewardSuccess ignored: no rewarded video is pending");
        return false;
    }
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

void Constant::changeState(int num) {
    Log::Info("changeState" + std::to_string(num));
    if (live()) CallHost("changeState", {num});
}

void Constant::showTip(const std::string& s) {
    if (isTest) return;
    Log::Info("showTip：" + s);
    if (Application::isAndroid()) CallHost("showTip", {s});
}

void Constant::exit() {
    Log::Info("exit");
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
    for (const char* name : {"yinsi", "Company/yinsi", "Company/yinsi_ly"})
        if (auto text = vuvad::Resources::LoadText(name)) return *text;
    return "";
}

void Constant::Describe(vuvad::TypeBuilder<Constant>& t) {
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
        .Operation("changeState", &Constant::changeState)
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
    static vuvad::Ref<RewardNode> first;
    vuvad::KeepFirstPersistent(first, *this);
}

void RewardNode::RewardSuccess(const std::string& /*message*/) {
    Log::Info("RewardSuccess");
    if (Constant* c = Constant::Require("RewardNode.RewardSuccess")) c->GrantPendingReward();
}

void RewardNode::Describe(vuvad::TypeBuilder<RewardNode>& t) {
    t.HostOperation("RewardSuccess", &RewardNode::RewardSuccess);
}

}  // namespace game::host
