#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/host/HostState.h"

namespace game::host {

// The game's only way to reach the native host: rewarded videos, ad breaks, channel and age.
// Outside Android there is no host: queries answer cached defaults and a video is granted at once.
class Constant : public vuvad::Behaviour {
public:
    static Constant* instance() { return instance_.get(); }
    // The live bridge, or null with a warning naming the caller (nothing to call then).
    static Constant* Require(const char* caller);

    bool isTest = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    int nPlan = 0;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    // Settings the design leaves to us.
    std::string copyrightHolder = "VuvadAzav Studio";
    std::string customerServiceEmail = "support@vuvadazav.example";
    // The action to run when the pending rewarded video succeeds.
    vuvad::Event<> rewardEvent;

    void Awake() override;
    void OnDestroy() override;

    int getStatus();
    bool getAdProj();
    bool getReward();
    std::string getChannel();
    std::string getRuanZhu();
    std::string getRuanZhuHao();
    int getAge();
    int getPlan();
    void openVideo(std::function<void()> action);
    // Runs the pending reward action once and forgets it; false (logged) when none is pending, so a
    // replayed or forged success grants nothing.
    bool GrantPendingReward();
    void openInsert();
    void openBanner();
    void destroyBanner();
    void changeState(HostState state);
    void showTip(const std::string& s);
    void exit();
    void moreGame();
    void clickYS();
    void clickKF();
    void wuchu();
    void openNativeIcon() {}
    void closeNativeIcon() {}

    // First of "yinsi", "Company/yinsi", "Company/yinsi_ly" that exists, else "".
    static std::string PolicyText();

    static void Describe(vuvad::TypeBuilder<Constant>& t);

private:
    bool live() const;  // Android and not test: the host is asked
    // A cached host answer: logged as `label` + the cached value, then the fixed answer in test
    // mode, the host's on the device (kept for next time), the cached one elsewhere.
    template <class T>
    T Query(const char* method, const char* label, T& cached, const T& testAnswer);
    // A text the host gives and nothing keeps: "" in test mode, `offDevice` without a host.
    std::string AskText(const char* method, const std::string& offDevice);
    // The data-bound form of changeState: the host's own state number.
    void changeStateNumber(int num);
    static inline vuvad::Ref<Constant> instance_;
};
VUVAD_TYPE(Constant, "Constant");

// The persistent receiver the host calls when a rewarded video has been watched.
class RewardNode : public vuvad::Behaviour {
public:
    void Start() override;
    void RewardSuccess(const std::string& message);
    static void Describe(vuvad::TypeBuilder<RewardNode>& t);
};
VUVAD_TYPE(RewardNode, "RewardNode");

}  // namespace game::host
