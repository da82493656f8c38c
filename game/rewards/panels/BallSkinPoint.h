#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game::rewards {

class BallsSkinsHandler;

// A skin pickup on the course: it previews one skin the player is not wearing, and its button
// unlocks that skin for a rewarded video.
class BallSkinPoint : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Transform> ballSkins;
    int _skinNo = 0;
    vuvad::Ref<BallsSkinsHandler> _ballsSkinsHandler;

    void OnEnable() override;
    void WatchVideoForBallSkin();

    static void Describe(vuvad::TypeBuilder<BallSkinPoint>& t);

private:
    BallsSkinsHandler* Handler();
};
VUVAD_TYPE(BallSkinPoint, "BallSkinPoint");

}  // namespace game::rewards
