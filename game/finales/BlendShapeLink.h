#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace GameData::MyScripts {

// Lets the stickman's limbs, separate meshes so that his clips can swing them, curl up with his
// body: they take the body's first blend-shape weight whenever it changes.
class BlendShapeLink : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::SkinnedMeshRenderer> source;
    std::vector<vuvad::Ref<vuvad::SkinnedMeshRenderer>> followers;

    void LateUpdate() override;

    static void Describe(vuvad::TypeBuilder<BlendShapeLink>& t) {
        t.Field("source", &BlendShapeLink::source).Field("followers", &BlendShapeLink::followers);
    }

private:
    float applied_ = -1.0f;
};
VUVAD_TYPE(BlendShapeLink, "BlendShapeLink");

}  // namespace GameData::MyScripts
