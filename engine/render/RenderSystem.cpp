/*
 * Steps trails and particle effects after the late updates, and sets up the render types, asset
 * loaders and systems for an engine. InstallRender registers the types before it adds any system.
 */
#include "engine/render/RenderSystem.h"
#include "registered/vuvad_render.h"

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/EnabledList.h"
#include "engine/render/FreeLookCamera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh3D.h"

namespace vuvad {

void RenderSystem::AfterLateUpdate(float deltaTime) {
    // Trails are stamped with the absolute time, while effects advance by the frame's delta.
    const float now = Time::time();
    // Neither step enables or disables anything, so the lists can be walked in place.
    for (const auto& ref : EnabledList<TrailRenderer>::Items())
        if (TrailRenderer* trail = ref.get()) trail->Record(now);
    for (const auto& ref : EnabledList<ParticleSystem>::Items())
        if (ParticleSystem* effect = ref.get()) effect->Simulate(deltaTime);
}

void RegisterRenderTypes() {
    auto& registry = TypeRegistry::Instance();
    // Camera stands for the whole set: once it is registered, the types and loaders are taken as
    // done.
    if (registry.Get<Camera>()) return;
    vuvad::registered::vuvad_render();
    Resources::RegisterLoader<Material>(&Material::Load);
    Resources::RegisterLoader<Texture>(&Texture::Load);
    Resources::RegisterLoader<Sprite>(&Sprite::Load);
    Resources::RegisterLoader<Mesh>(&Mesh::Load);
}

void InstallRender(Engine& engine) {
    RegisterRenderTypes();
    // The checks make a repeated call harmless, and the rig goes first so that it runs before
    // RenderSystem.
    if (!engine.GetSystem<CameraRigSystem>()) engine.AddSystem<CameraRigSystem>();
    if (!engine.GetSystem<RenderSystem>()) engine.AddSystem<RenderSystem>();
}

}  // namespace vuvad
