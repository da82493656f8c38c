#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game::rewards {

// What a watched rewarded video grants. A requester stores the reward identifier in ADType and
// asks the host for a video with RewardedAdWatched as the success action; RewardedAdWatched then
// raises the reward's event and hands the grant to the level manager that applies it.
class Callbacks : public vuvad::Behaviour {
public:
    static constexpr const char* ReviveString = "Revive";
    static constexpr const char* UpgradeBallString = "UpgradeBall";
    static constexpr const char* ShieldString = "Shield";
    static constexpr const char* MagnetString = "Magnet";
    static constexpr const char* DownGradeWallString = "DownGradeWall";
    static constexpr const char* RemoveAdsString = "RemoveAds";
    static constexpr const char* BallSkinString = "BallSkin";
    static constexpr const char* CardRewardString = "CardReward";
    static constexpr const char* MiniWheelString = "MiniWheel";
    static constexpr const char* RollingBallSkinRewardString = "RollingBallSkinReward";
    static constexpr const char* SkipLevelString = "SkipLevel";
    static constexpr const char* RefillBallsString = "RefillBalls";

    // The pending video's reward; never cleared, so a success reported twice grants twice.
    static inline std::string ADType;

    static inline vuvad::Event<> OnRewardRevive;
    static inline vuvad::Event<> OnRewardUpgradeBall;
    static inline vuvad::Event<> OnRewardShield;
    static inline vuvad::Event<> OnRewardMagnet;
    static inline vuvad::Event<> OnRewardBallSkin;
    static inline vuvad::Event<> OnRewardRewardDownGradeWall;
    static inline vuvad::Event<> OnRewardMiniWheel;
    static inline vuvad::Event<> OnRewardRollingBallSkin;
    static inline vuvad::Event<> OnRewardSkipLevel;

    // The success action handed to the host bridge.
    static void RewardedAdWatched();
    // Stores the identifier and asks the host bridge for a video; `caller` names the requester
    // in the warning logged when the scene has no bridge.
    static void RequestRewardedVideo(const std::string& rewardId, const char* caller);

    void Start() override;

    static void Describe(vuvad::TypeBuilder<Callbacks>& t);
};
VUVAD_TYPE(Callbacks, "Callbacks");

}  // namespace game::rewards
