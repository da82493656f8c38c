#include "game/rewards/Callbacks.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/TypeRegistry.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"

namespace game::rewards {

using GameData::MyScripts::PlayerPrefsHandler;
using vuvad::Log;

namespace {

// The managers that apply rewards belong to the modes, which build on this library: they are
// reached by their registered operation, the way scene data reaches them.
constexpr const char* kMergeManager = "GamePlayManager";
constexpr const char* kRollingManager = "RollingBall.GamePlayManager";

// What each identifier grants: its event first, then the operation of the component of `type` in
// the scene that applies it.
struct RewardGrant {
    const char* id;
    vuvad::Event<>* event;
    const char* type;
    const char* operation;
};

const std::array<RewardGrant, 11> kGrants{{
    {Callbacks::ReviveString, &Callbacks::OnRewardRevive, kMergeManager, "RevivePlayer"},
    {Callbacks::ShieldString, &Callbacks::OnRewardShield, kMergeManager, "RewardShield"},
    {Callbacks::MagnetString, &Callbacks::OnRewardMagnet, kMergeManager, "RewardMagnet"},
    {Callbacks::UpgradeBallString, &Callbacks::OnRewardUpgradeBall, kMergeManager, "UpgradeBall"},
    {Callbacks::BallSkinString, &Callbacks::OnRewardBallSkin, kMergeManager, "RewardSkin"},
    {Callbacks::DownGradeWallString, &Callbacks::OnRewardRewardDownGradeWall, kMergeManager, "DownGradeWall"},
    {Callbacks::SkipLevelString, &Callbacks::OnRewardSkipLevel, kRollingManager, "RewardNextLevel"},
    {Callbacks::RefillBallsString, nullptr, kRollingManager, "RewardRefillBalls"},
    {Callbacks::MiniWheelString, &Callbacks::OnRewardMiniWheel, nullptr, nullptr},
    {Callbacks::RollingBallSkinRewardString, &Callbacks::OnRewardRollingBallSkin, nullptr, nullptr},
    {Callbacks::CardRewardString, nullptr, "CardReward", "Reward"},
}};

void Apply(const RewardGrant& grant) {
    const vuvad::TypeInfo* type = grant.type ? vuvad::TypeRegistry::Instance().Find(grant.type) : nullptr;
    if (type && vuvad::CallOperationInScene(grant.operation, {}, type)) return;
    const std::string reward = grant.id;
    if (grant.type == kMergeManager)
        Log::Warning("Callbacks: reward '" + reward + "' needs the level manager, which is not in this scene");
    else if (grant.type == kRollingManager)
        Log::Warning("Callbacks: reward '" + reward +
                     "' needs the rolling-ball level manager, which is not in this scene");
    else
        Log::Warning("Callbacks: reward '" + reward + "' found no " + grant.type + " with '" + grant.operation +
                     "' in this scene");
}

}  // namespace

void Callbacks::RewardedAdWatched() {
    const std::string type = ADType;  // a handler may request the next video
    if (type == RemoveAdsString) {
        // The one grant the progress store applies itself, for the mode being played.
        PlayerPrefsHandler::SetAdsRemoved(PlayerPrefsHandler::CurrentMode());
        return;
    }
    for (const RewardGrant& grant : kGrants) {
        if (type != grant.id) continue;
        if (grant.event) grant.event->Raise();
        if (grant.operation) Apply(grant);
        return;
    }
}

void Callbacks::RequestRewardedVideo(const std::string& rewardId, const char* caller) {
    ADType = rewardId;
    if (auto* bridge = game::host::Constant::Require(caller)) bridge->openVideo(&Callbacks::RewardedAdWatched);
}

void Callbacks::Start() {
    static vuvad::Ref<Callbacks> first;
    vuvad::KeepFirstPersistent(first, *this);
}

void Callbacks::Describe(vuvad::TypeBuilder<Callbacks>&) {}

}  // namespace game::rewards
