#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game::rewards {

// On the player: shows the chosen skin on every ball of the player. Each entry of ballsSkins holds
// one ball's skin meshes, child i being skin i; with none shown the ball wears its own colour.
class BallsSkinsHandler : public vuvad::Behaviour {
public:
    static constexpr int kSkinCount = 9;
    // The skin last put on, so the next level's ball wears it too.
    static constexpr const char* WornSkinKey = "BallSkinWorn";

    std::vector<vuvad::Ref<vuvad::Transform>> ballsSkins;
    int _ballSkinIndex = -1;

    void Start() override;

    void ApplySkin();
    void ApplySkin(int skinIndex);
    void SetSkinIndex(int index) { _ballSkinIndex = index; }
    int GetSkinIndex() const { return _ballSkinIndex; }
    // The skin a ball shows right now, or -1.
    int ShownSkin() const;

    static void Describe(vuvad::TypeBuilder<BallsSkinsHandler>& t);
};
VUVAD_TYPE(BallsSkinsHandler, "BallsSkinsHandler");

}  // namespace game::rewards
