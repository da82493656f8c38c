#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace GameData::MyScripts {

// The tower ending: the stickmen standing under this object (from its second child on) are
// stacked into a human pyramid, the small rows first, each new row put under the rows already
// built while those are lifted, so that one stickman ends on top.
class Tower : public vuvad::Behaviour {
public:
    static constexpr int kStickMen = 8;
    static constexpr float kCentreSeconds = 0.5f, kCentreWait = 0.55f;
    static constexpr float kLiftSeconds = 0.2f, kRowWait = 0.2f;

    int playerAmount = 0;
    int maxPlayerPerRow = 3;
    float xGap = 1.0f;
    float yGap = 1.0f;
    float yOffset = 0.0f;
    std::vector<int> towerCountList;
    std::vector<vuvad::Ref<vuvad::GameObject>> towerList;

    static Tower* TowerInstance() { return instance_.get(); }

    void Start() override;
    void OnDestroy() override;
    void CreateTower(int stickManNo);
    void FillTowerList();

    static void Describe(vuvad::TypeBuilder<Tower>& t);

private:
    vuvad::Routine BuildTowerCoroutine();
    // The next stickman still standing loose under the tower (rows built so far are not).
    vuvad::Transform* NextStickMan() const;
    bool IsRow(const vuvad::Transform& t) const;
    static inline vuvad::Ref<Tower> instance_;
};
VUVAD_TYPE(Tower, "Tower");

}  // namespace GameData::MyScripts
