#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace vuvad {

// Steps every enabled Animator and Animation after LateUpdate, in the order they were enabled.
class AnimatorSystem final : public EngineSystem {
public:
    void AfterLateUpdate(float dt) override;
    void OnComponentEffectiveEnabled(Component& component, bool enabled) override;
    std::size_t trackedCount() const { return tracked_.size(); }

private:
    std::vector<Ref<Component>> tracked_;
};

void InstallAnimation(Engine& engine);
// Animator, Animation and the transform clip loader (assets/anim/NAME.json).
void RegisterAnimTypes();

}  // namespace vuvad
