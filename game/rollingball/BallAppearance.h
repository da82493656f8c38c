#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace RollingBall::MyScripts {

enum class BallSkinName { AncientBall = 0, FrameBall = 1, ArmourBall = 2, WoodenBall = 3, SpikeBall = 4, MarbleBall = 5 };
inline constexpr int kBallSkinCount = 6;

struct BallSkin {
    BallSkinName skinName = BallSkinName::AncientBall;
    vuvad::Ref<vuvad::GameObject> skinMesh;
    static void Describe(vuvad::TypeBuilder<BallSkin>& t) {
        t.Field("skinName", &BallSkin::skinName).Field("skinMesh", &BallSkin::skinMesh);
    }
};

// On the ball: shows exactly one of its skin meshes.
class BallAppearance : public vuvad::Behaviour {
public:
    std::vector<BallSkin> ballSkins;
    BallSkinName _currentSkinName = BallSkinName::AncientBall;

    void Start() override;
    void ApplySkin(int ballSkinNo);
    // Moves the saved skin on by one (after the last back to the first); shows nothing.
    static void SetNextSkin();

    static void Describe(vuvad::TypeBuilder<BallAppearance>& t);
};
VUVAD_TYPE(BallAppearance, "BallAppearance");

}  // namespace RollingBall::MyScripts

VUVAD_ENUM_NAMES(RollingBall::MyScripts::BallSkinName, "AncientBall", "FrameBall", "ArmourBall", "WoodenBall",
                 "SpikeBall", "MarbleBall");
