#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneData.h"

namespace GameData::MyScripts {

// Copies of a template object laid out in rows under this object.
class StackLayout : public vuvad::Behaviour {
public:
    struct Layer {
        int layerIndex = 0;
        int objectsCount = 0;
        static void Describe(vuvad::TypeBuilder<Layer>& t) {
            t.Field("layerIndex", &Layer::layerIndex).Field("objectsCount", &Layer::objectsCount);
        }
    };

    std::vector<Layer> layers;
    float xSpace = 1.0f;
    float ySpace = 1.0f;
    float xGap = 0.0f;  // 0 to 4
    float yGap = 0.0f;  // 0 to 4
    std::shared_ptr<vuvad::Prefab> prefab;
    std::vector<vuvad::Ref<vuvad::GameObject>> balls;

    void Start() override;
    void Update() override;

    static void Describe(vuvad::TypeBuilder<StackLayout>& t);

private:
    int Wrap(int index) const;
};
VUVAD_TYPE(StackLayout, "StackLayout");

// Objects stacked in a triangle in world space, rising by a fixed step per object.
class TriangleLayout : public vuvad::Behaviour {
public:
    std::vector<vuvad::Ref<vuvad::Transform>> objects;
    float baseWidth = 1.0f;
    float heightIncrement = 0.0f;
    float baseHeight = 0.0f;  // baseWidth x sqrt(3) / 2, set at start

    void Start() override;
    void Update() override;
    void AddObject(vuvad::Transform* obj) { objects.emplace_back(obj); }

    static void Describe(vuvad::TypeBuilder<TriangleLayout>& t);
};
VUVAD_TYPE(TriangleLayout, "TriangleLayout");

}  // namespace GameData::MyScripts
