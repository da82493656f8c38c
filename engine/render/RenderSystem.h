#pragma once
#include "engine/core/Engine.h"

namespace vuvad {

// Records trails and steps particle effects once per frame after the late updates, with the
// frame's scaled time: a paused game freezes its effects.
class RenderSystem final : public EngineSystem {
public:
    void AfterLateUpdate(float deltaTime) override;
};

// Registers the render components and the material, texture, sprite and mesh loaders (once).
void RegisterRenderTypes();

// Adds the camera rig and the render system. Call it after installing the systems that move
// objects in AfterLateUpdate (tweens, animators): systems run in the order they were added.
void InstallRender(Engine& engine);

}  // namespace vuvad
