/*
 * Registers GameObject with the type registry, attaches its SetActive operation, then runs the
 * generated-style hook vuvad_core and installs the prefab loader; a second call finds GameObject
 * registered and returns at once.
 */
#include "engine/core/CoreTypes.h"
#include "registered/vuvad_core.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneData.h"

namespace vuvad {
namespace {
struct GameObjectOps {
    static void Describe(TypeBuilder<GameObject>& t) { t.Operation("SetActive", &GameObject::SetActive); }
};
}  // namespace

void RegisterCoreTypes() {
    auto& registry = TypeRegistry::Instance();
    if (registry.Get<GameObject>()) return;
    TypeInfo& go = registry.Register<GameObject>("GameObject");
    TypeBuilder<GameObject> builder(go);
    GameObjectOps::Describe(builder);
    vuvad::registered::vuvad_core();
    SceneData::RegisterPrefabLoader();
}

}  // namespace vuvad
