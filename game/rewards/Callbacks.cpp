#include "game/rewards/Callbacks.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/shell/GamePlayManager.h"

namespace game::rewards {

using GameData::MyScripts::GamePlayManager;
using GameData::MyScripts::PlayerPrefsHandler;
using vuvad::Log;

namespace {

GamePlayManager* MergeManager(const std::string& reward) {
    if (auto* m = GamePlayManager::Instance()) return m;
    Log::Warning("Callbacks: reward '" + reward + "' needs the level manager, which is not in this scene");
    return nullptr;
}

RollingBall::MyScripts::GamePlayManager* RollingManager(const std::string& reward) {
    if (auto* m = RollingBall::MyScripts::GamePlayManager::Instance()) return m;
    Log::Warning("Callbacks: reward '" + reward + "' needs the rolling-ball level manager, which is not in this scene");
    return nullptr;
}

// The card panel lives in a library of its own: it is reached by its registered operation, the
// way scene data reaches it.
void CallOnFirstInScene(const char* typeName, const char* operation, const std::string& reward) {
    if (vuvad::Engine::Exists()) {
        for (auto& object : vuvad::Engine::Instance().objects()) {
            if (object->IsPendingDestroy() || !object->activeInHierarchy()) continue;
            for (auto& c : object->components()) {
                const vuvad::TypeInfo* type = c->typeInfo();
                if (c->IsPendingDestroy() || !type) continue;
                if (typeName && type->name != typeName) continue;
                if (const vuvad::OperationInfo* op = type->FindOperation(operation, vuvad::ArgKind::None)) {
                    op->call(*c, vuvad::Value{});
                    return;
                }
            }
        }
    }
    Log::Warning("Callbacks: reward '" + reward + "' found no " + (typeName ? typeName : "component") + " with '" +
                 operation + "' in this scene");
}

}  // namespace

void Callbacks::RewardedAdWatched() {
    const std::string type = ADType;  // a handler may request the next video
    if (type == ReviveString) {
        OnRewardRevive.Raise();
        if (auto* m = MergeManager(type)) m->RevivePlayer();
    } else if (type == ShieldString) {
        OnRewardShield.Raise();
        if (auto* m = MergeManager(type)) m->RewardShield();
    } else if (type == MagnetString) {
        OnRewardMagnet.Raise();
        if (auto* m = MergeManager(type)) m->RewardMagnet();
    } else if (type == UpgradeBallString) {
        OnRewardUpgradeBall.Raise();
        if (auto* m = MergeManager(type)) m->UpgradeBall();
    } else if (type == BallSkinString) {
        OnRewardBallSkin.Raise();
        if (auto* m = MergeManager(type)) m->RewardSkin();
    } else if (type == DownGradeWallString) {
        OnRewardRewardDownGradeWall.Raise();
        if (auto* m = MergeManager(type)) m->DownGradeWall();
    } else if (type == SkipLevelString) {
        OnRewardSkipLevel.Raise();
        if (auto* m = RollingManager(type)) m->RewardNextLevel();
    } else if (type == RefillBallsString) {
        if (auto* m = RollingManager(type)) m->RewardRefillBalls();
    } else if (type == MiniWheelString) {
        OnRewardMiniWheel.Raise();
    } else if (type == RollingBallSkinRewardString) {
        OnRewardRollingBallSkin.Raise();
    } else if (type == CardRewardString) {
        CallOnFirstInScene("CardReward", "Reward", type);
    } else if (type == RemoveAdsString) {
        PlayerPrefsHandler::SetAdsRemoved(PlayerPrefsHandler::CurrentMode());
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
