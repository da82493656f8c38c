#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/finales/StickManFinaleTypes.h"
#include "game/finales/Tower.h"
#include "tests/support/EngineFixture.h"

namespace finales {
namespace {

using GameData::MyScripts::Tower;
using vuvad::GameObject;
using vuvad::Transform;

struct TowerTest : ::testing::Test, vuvad::test::EngineFixture {
    TowerTest() {
        GameData::MyScripts::RegisterStickManFinaleTypes();
        vuvad::InstallTweens(engine);
    }

    // A tower standing off the road with its base and `men` stickmen under it.
    Tower* Make(int maxPerRow, int men) {
        GameObject* root = GameObject::Create("Tower");
        root->transform().SetPosition({5, 0, 9});
        GameObject::Create("Base", &root->transform());
        for (int i = 0; i < men; ++i) GameObject::Create("Man" + std::to_string(i), &root->transform());
        auto* tower = root->AddComponent<Tower>();
        tower->maxPlayerPerRow = maxPerRow;
        tower->xGap = 0.75f;
        tower->yGap = 1.3f;
        return tower;
    }
};

TEST_F(TowerTest, RowSizesClimbAndThenFillFromTheWidest) {
    struct Row {
        int maxPerRow;
        std::vector<int> sizes;
    };
    for (const Row& row : {Row{3, {1, 2, 3, 2}}, Row{4, {1, 2, 3, 2}}, Row{2, {1, 2, 2, 2, 1}},
                           Row{1, {1, 1, 1, 1, 1, 1, 1, 1}}, Row{0, {}}}) {
        Tower tower;
        tower.maxPlayerPerRow = row.maxPerRow;
        tower.playerAmount = 8;
        tower.FillTowerList();
        EXPECT_EQ(tower.towerCountList, row.sizes) << "at most " << row.maxPerRow << " a row";
    }
}

// Five stickmen for the rows 1, 2, 3, 2: the third row takes the two that are left and the last
// stays empty. No row ever goes into another; the base stays where it is; the first row built
// ends on top, the tower in the middle of the road.
TEST_F(TowerTest, RowsTakeOnlyStickmenAndStackTheFirstOnTop) {
    Tower* tower = Make(3, 5);
    Frames(200);
    const Transform& root = tower->transform();
    EXPECT_NEAR(root.position().x, 0.0f, 1e-4f);
    ASSERT_EQ(tower->towerList.size(), 4u);
    EXPECT_EQ(root.GetChild(0)->gameObject().name(), "Base");
    const std::vector<int> held{1, 2, 2, 0};
    for (std::size_t k = 0; k < tower->towerList.size(); ++k) {
        const Transform& row = tower->towerList[k]->transform();
        SCOPED_TRACE(row.gameObject().name());
        EXPECT_EQ(row.gameObject().name(), "Tower" + std::to_string(k));
        EXPECT_EQ(row.parent(), &root);
        ASSERT_EQ(row.childCount(), held[k]);
        for (int c = 0; c < row.childCount(); ++c)
            EXPECT_EQ(row.GetChild(c)->gameObject().name().rfind("Man", 0), 0u) << "a row holds stickmen only";
        if (k > 0) {
            EXPECT_NEAR(tower->towerList[k - 1]->transform().position().y - row.position().y, 1.3f, 1e-3f);
        }
    }
    // The row of two is centred on the road.
    const Transform& two = tower->towerList[1]->transform();
    EXPECT_NEAR(two.GetChild(0)->position().x + two.GetChild(1)->position().x, 0.0f, 1e-3f);
}

TEST_F(TowerTest, WithoutRowsTheTowerStillMovesToTheMiddle) {
    Tower* tower = Make(0, 8);
    Frames(60);
    EXPECT_TRUE(tower->towerList.empty());
    EXPECT_NEAR(tower->transform().position().x, 0.0f, 1e-4f);
    EXPECT_EQ(tower->transform().childCount(), 9);
}

}  // namespace
}  // namespace finales
