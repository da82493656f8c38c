#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace game::rewards {

class BallsSkinsHandler;

// The skin shop of the merge modes: two pages of skin buttons (skins 0 to 5, then 6 on), the
// picture of the skin being looked at, and either its try-by-video button (locked) or the
// selected mark (unlocked, and then worn at once).
class BallsSkinsSelection : public vuvad::Behaviour {
public:
    static constexpr int kPageSize = 6;
    static constexpr const char* UnlockedKey = "SkinUnlocked";  // "已解锁"
    static constexpr const char* LockedKey = "SkinLocked";      // "未解锁"

    vuvad::Ref<vuvad::GameObject> tapToTryBtn;
    vuvad::Ref<vuvad::GameObject> selectedBtn;
    vuvad::Ref<vuvad::GameObject> rightArrowBtn;
    vuvad::Ref<vuvad::GameObject> leftArrowBtn;
    vuvad::Ref<vuvad::Image> mainBallRender;
    vuvad::Ref<vuvad::Transform> ballsButtonsContainer0;
    vuvad::Ref<vuvad::Transform> ballsButtonsContainer1;
    vuvad::SpriteRef selectedSprite;
    vuvad::SpriteRef unselectedSprite;
    std::vector<vuvad::SpriteRef> ballsRenders;
    int _currentSkinNo = 0;

    void OnEnable() override;
    void OnDisable() override;

    void SelectBall(int skinNo);
    void ShowRewardedAd();
    void CloseBallsSkinsSelection();
    void RightArrowClicked();
    void LeftArrowClicked();
    void Refresh();

    static void Describe(vuvad::TypeBuilder<BallsSkinsSelection>& t);

private:
    void OnRewardBallSkin();
    void ShowPage(int page);
    static bool Unlocked(int skin);
    BallsSkinsHandler* Handler() const;
};
VUVAD_TYPE(BallsSkinsSelection, "BallsSkinsSelection");

}  // namespace game::rewards
