/*
 * Keeps a list of the animation components that are currently enabled and advances them once per
 * frame. Enable and disable notifications maintain the list, and the frame step first drops dead
 * references, then walks a copy. The two free functions add the system to an engine and register
 * the types and clip loader.
 */
#include "engine/anim/AnimatorSystem.h"
#include "registered/vuvad_anim.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace vuvad {

void AnimatorSystem::OnComponentEffectiveEnabled(Component& component, bool enabled) {
    if (!dynamic_cast<Animator*>(&component) && !dynamic_cast<Animation*>(&component)) return;
    Ref<Component> ref(&component);
    auto it = std::find(tracked_.begin(), tracked_.end(), ref);
    // A repeated enable keeps the existing entry and its place, while disabling and enabling again
    // moves the component to the end.
    if (enabled && it == tracked_.end()) tracked_.push_back(ref);
    if (!enabled && it != tracked_.end()) tracked_.erase(it);
}

void AnimatorSystem::AfterLateUpdate(float dt) {
    std::erase_if(tracked_, [](const Ref<Component>& r) { return !r; });
    // A snapshot: events may enable, disable or create animators while this runs.
    const std::vector<Ref<Component>> snapshot = tracked_;
    for (const Ref<Component>& ref : snapshot) {
        Component* c = ref.get();
        // An earlier step in this same pass may have destroyed or disabled this one, so the
        // snapshot entry is checked again just before its turn.
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* animator = dynamic_cast<Animator*>(c)) {
            animator->Step(animator->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : dt);
        } else if (auto* animation = dynamic_cast<Animation*>(c)) {
            animation->Step(dt);
        }
    }
}

void InstallAnimation(Engine& engine) {
    if (!engine.GetSystem<AnimatorSystem>()) engine.AddSystem<AnimatorSystem>();
}

void RegisterAnimTypes() {
    vuvad::registered::vuvad_anim();
    Resources::RegisterLoader<TransformClip>(
        [](const std::string& name, std::string* error) { return TransformClip::Load(name, error); });
}

}  // namespace vuvad
