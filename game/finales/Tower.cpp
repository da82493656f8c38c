/*
 * Stacks loose stickmen into a tower. Start publishes the instance and asks for a tower, which
 * first splits the number of men into row sizes and then runs a routine that builds one row after
 * another from them. Each pass lifts the finished rows, creates a row object at the bottom and
 * moves loose men into it. Rows and loose men are children of the same transform, so the list of
 * rows is what tells them apart.
 */
#include "game/finales/Tower.h"

#include <string>

#include "engine/tween/Tween.h"

namespace GameData::MyScripts {

using vuvad::Transform;
using vuvad::Vector3;

void Tower::Start() {
    instance_ = vuvad::Ref<Tower>(this);
    CreateTower(kStickMen);
}

void Tower::OnDestroy() {
    // If another Tower has taken over the instance in the meantime, it stays published.
    if (instance_.get() == this) instance_.Reset();
}

void Tower::CreateTower(int stickManNo) {
    playerAmount = stickManNo;
    FillTowerList();
    StartRoutine(BuildTowerCoroutine());
}

void Tower::FillTowerList() {
    if (maxPlayerPerRow < 1) return;
    // One row each of 1, 2, 3 and so on while the men last. With 8 men and at most 3 per row this
    // gives 1, 2, 3 and leaves 2.
    for (int j = 1; j <= maxPlayerPerRow && playerAmount >= j; ++j) {
        towerCountList.push_back(j);
        playerAmount -= j;
    }
    // The rest goes into the largest rows that still fit, so the 2 left over make one more row: 1,
    // 2, 3, 2. As i goes down to 1, nobody is left out and playerAmount ends at 0.
    for (int i = maxPlayerPerRow; i >= 1; --i)
        while (playerAmount >= i) {
            towerCountList.push_back(i);
            playerAmount -= i;
        }
}

bool Tower::IsRow(const Transform& t) const {
    for (const auto& row : towerList)
        if (row && &row->transform() == &t) return true;
    return false;
}

Transform* Tower::NextStickMan() const {
    // Child 0 is skipped, as it is not one of the men to stack.
    for (int i = 1; i < transform().childCount(); ++i) {
        Transform* child = transform().GetChild(i);
        if (!IsRow(*child)) return child;
    }
    return nullptr;
}

vuvad::Routine Tower::BuildTowerCoroutine() {
    vuvad::Tween::MoveX(transform(), 0.0f, kCentreSeconds).SetEase(vuvad::Ease::Flash);
    // Slightly longer than the slide to x = 0, because the centring of the rows below counts on
    // the tower standing there.
    co_await vuvad::WaitForSecondsRealtime(kCentreWait);
    for (std::size_t k = 0; k < towerCountList.size(); ++k) {
        const int a = towerCountList[k];
        // Runs before the new row is created, so only the older rows move up and leave the bottom
        // free.
        for (const auto& row : towerList)
            if (row)
                vuvad::Tween::LocalMove(row->transform(), row->transform().localPosition() + Vector3(0, yGap, 0), kLiftSeconds)
                    .SetEase(vuvad::Ease::OutQuad);
        auto* row = vuvad::GameObject::Create("Tower" + std::to_string(k), &transform());
        row->transform().SetLocalPosition(Vector3::zero());
        // Listed before the men are looked for; otherwise NextStickMan could hand back this very
        // row as a loose man.
        towerList.emplace_back(row);
        float sumX = 0.0f;
        for (int c = 0; c < a; ++c) {
            // Only stickmen move into a row: the rows built before stay where they are.
            Transform* man = NextStickMan();
            if (!man || transform().childCount() < 2) break;
            man->SetParent(&row->transform());
            man->SetLocalPosition(Vector3(static_cast<float>(c) * xGap, 0, 0));
            // World x, read after the man has been placed in the row.
            sumX += man->position().x;
        }
        const Vector3 p = row->transform().position();
        // Shifts the row by the mean x of its men. Three men at 0, 1 and 2 sum to 3, so the row
        // moves to -1 and they stand at -1, 0 and 1.
        row->transform().SetPosition(Vector3(-sumX / static_cast<float>(a), p.y - yOffset, p.z));
        // As long as a lift, since the next lift sets its target from where the rows are at that
        // moment.
        co_await vuvad::WaitForSecondsRealtime(kRowWait);
    }
}

void Tower::Describe(vuvad::TypeBuilder<Tower>& t) {
    t.Field("playerAmount", &Tower::playerAmount)
        .Field("maxPlayerPerRow", &Tower::maxPlayerPerRow)
        .Field("xGap", &Tower::xGap)
        .Field("yGap", &Tower::yGap)
        .Field("yOffset", &Tower::yOffset)
        .Field("towerCountList", &Tower::towerCountList)
        .Field("towerList", &Tower::towerList)
        .Operation("CreateTower", &Tower::CreateTower)
        .Operation("FillTowerList", &Tower::FillTowerList);
}

}  // namespace GameData::MyScripts
