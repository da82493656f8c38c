/*
 * Arranges objects by their list index, in two independent ways. One layout makes copies of a
 * prefab at start and then sets their local positions again in each frame; the other moves
 * existing objects along a zigzag in world space.
 */
#include "game/merge/StackLayout.h"

#include "engine/core/Log.h"

namespace GameData::MyScripts {

using namespace vuvad;

// With 3 layers, index 4 becomes 1. The test for an empty list avoids a division by zero.
int StackLayout::Wrap(int index) const {
    const int n = static_cast<int>(layers.size());
    return n == 0 ? index : index % n;
}

void StackLayout::Start() {
    if (!prefab) {
        if (!layers.empty()) Log::Warning("StackLayout on '" + gameObject().name() + "': no prefab to copy");
        return;
    }
    for (std::size_t j = 0; j < layers.size(); ++j) {
        for (int i = 0; i < layers[j].objectsCount; ++i) {
            Vector3 p(xGap + xSpace * static_cast<float>(Wrap(static_cast<int>(j))),
                      yGap + ySpace * static_cast<float>(Wrap(i)), 0.0f);
            GameObject* copy = Instantiate(*prefab, &transform());
            // A failed copy ends the whole layout; the copies made so far stay in the list.
            if (!copy) return;
            copy->transform().SetLocalPosition(p);
            copy->transform().SetLocalRotation(Quaternion::Identity());
            balls.emplace_back(copy);
        }
    }
}

void StackLayout::Update() {
    for (std::size_t k = 0; k < balls.size(); ++k) {
        GameObject* ball = balls[k].get();
        // A ball that is gone keeps its slot, so the others do not shift.
        if (!ball) continue;
        const float w = static_cast<float>(Wrap(static_cast<int>(k)));
        // One wrapped index drives both axes, so this replaces the grid from Start with a
        // diagonal: with 3 layers, ball 4 stands one xSpace across and one ySpace up.
        ball->transform().SetLocalPosition(Vector3(xGap + xSpace * w, yGap + ySpace * w, 0.0f));
        ball->transform().SetLocalRotation(Quaternion::Identity());
    }
}

void StackLayout::Describe(TypeBuilder<StackLayout>& t) {
    t.Field("layers", &StackLayout::layers)
        .Field("xSpace", &StackLayout::xSpace)
        .Field("ySpace", &StackLayout::ySpace)
        .Field("xGap", &StackLayout::xGap)
        .Field("yGap", &StackLayout::yGap)
        .Field("prefab", &StackLayout::prefab);
}

void TriangleLayout::Start() { baseHeight = baseWidth * 0.5f * 1.7320508f; }

void TriangleLayout::Update() {
    Vector3 running;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // With baseWidth 2 and heightIncrement 0.5, the first objects stand at (0, 0, 0), (1, 0.5,
        // 0) and (0, 1, 1.73). An empty entry still uses up its place.
        if (Transform* t = objects[i].get()) t->SetPosition(running);
        running.y += heightIncrement;
        if (i % 2 == 0) {
            running.x += baseWidth / 2.0f;
        } else {
            running.z += baseHeight;
            running.x -= baseWidth / 2.0f;
        }
    }
}

void TriangleLayout::Describe(TypeBuilder<TriangleLayout>& t) {
    t.Field("objects", &TriangleLayout::objects)
        .Field("baseWidth", &TriangleLayout::baseWidth)
        .Field("heightIncrement", &TriangleLayout::heightIncrement)
        .Operation("AddObject", &TriangleLayout::AddObject);
}

}  // namespace GameData::MyScripts
