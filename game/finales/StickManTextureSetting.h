#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"

namespace GameData::MyScripts {

// Shows a ball number on the stickman: his body and head share a texture of numbers, and each
// entry of textureOffsets (one per ball value, 2 to 2048) frames one of them.
class StickManTextureSetting : public vuvad::Behaviour {
public:
    bool setTextureOffset = false;
    int index = 0;
    vuvad::Ref<vuvad::SkinnedMeshRenderer> body, head;
    std::vector<vuvad::Vector2> textureOffsets;

    void Start() override;
    void SetTextureOffset();
    // An index without an entry is logged and changes nothing.
    void SetTextureOffset(int entry);

    static void Describe(vuvad::TypeBuilder<StickManTextureSetting>& t);
};
VUVAD_TYPE(StickManTextureSetting, "StickManTextureSetting");

}  // namespace GameData::MyScripts
