/*
 * Builds a fixed merge course for rendering: a road of tiles with kerbs, numbered balls and walls,
 * obstacles, a player with a trail, lane lines and spark emitters, under one camera, light and
 * sky. Shapes share a few meshes and materials, and positions follow from loop indices, so each
 * call lays out the same scene. The caller gets the camera's transform back and can move the view
 * along the road.
 */
#include "MergeCourse.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/TextMesh3D.h"

namespace bench {

using namespace vuvad;

namespace {

// The result of FromHex is dereferenced unchecked, so the string must be a colour it can parse.
std::shared_ptr<Material> Colour(const char* hex, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->color = *Color::FromHex(hex);
    m->transparent = transparent;
    return m;
}

GameObject* Shape(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, Vector3 position,
                  Vector3 scale, const char* tag = "Untagged") {
    GameObject* o = GameObject::Create("Shape");
    o->set_tag(tag);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->set_sharedMaterial(material);
    return o;
}

// The offset is in the parent's space, so a label grows with its ball: at z -0.53 it sits just in
// front of a sphere of radius 0.5, on the camera's side, whatever the ball's scale.
void Label(Transform& parent, const std::string& text, Vector3 local, float fontSize) {
    GameObject* o = GameObject::Create("Number", &parent);
    o->transform().SetLocalPosition(local);
    auto* t = o->AddComponent<TextMesh3D>();
    t->text = text;
    t->fontSize = fontSize;
    t->characterSize = 0.1f;
}

}  // namespace

Transform& BuildMergeCourse() {
    const auto sphere = CreatePrimitiveMesh(PrimitiveType::Sphere);
    const auto cube = CreatePrimitiveMesh(PrimitiveType::Cube);
    const char* ballColours[11] = {"#4FA3E0", "#4CC27A", "#F2C230", "#F28A30", "#E0483C", "#D04CB0",
                                   "#8E5BD0", "#3C5FE0", "#2EB8B0", "#A0C040", "#FFFFFF"};
    std::vector<std::shared_ptr<Material>> balls;
    for (const char* c : ballColours) {
        balls.push_back(Colour(c));
        balls.back()->glossiness = 0.7f;
    }

    GameObject* camera = GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->transform().SetPosition({0, 6, -8});
    camera->transform().SetEulerAngles({28, 0, 0});
    camera->AddComponent<Camera>()->backgroundColor = *Color::FromHex("#7EC8F0");
    GameObject::Create("Sun")->transform().SetEulerAngles({50, -30, 0});
    GameObject::Find("Sun")->AddComponent<Light>();
    GameObject::Create("Sky")->AddComponent<SkyGradient>();

    const auto ground = Colour("#6B7A8A"), edge = Colour("#4A5664"), wall = Colour("#8E5BD0", true),
               obstacle = Colour("#303840"), spark = Colour("#FFFFFF", true);
    for (int tile = 0; tile < 22; ++tile) {
        // Slabs with their top at 0, as the game's ground tiles are.
        Shape(cube, tile % 2 ? ground : edge, {0, -0.5f, 10.0f * static_cast<float>(tile)}, {8, 1, 10}, "Ground");
        // The kerb is 0.4 wide around x = 4.2, so it starts at 4.0, flush with the edge of the
        // 8-wide slab, and its base rests at height 0.
        Shape(cube, obstacle, {-4.2f, 0.25f, 10.0f * static_cast<float>(tile)}, {0.4f, 0.5f, 10}, "Obstacle");
        Shape(cube, obstacle, {4.2f, 0.25f, 10.0f * static_cast<float>(tile)}, {0.4f, 0.5f, 10}, "Obstacle");
    }
    for (int i = 0; i < 160; ++i) {
        const int value = i % 7;  // 2 .. 128
        // Scale runs from 1.0 for a 2 to 1.6 for a 128. The centre is placed at half the scale, so
        // every ball touches the ground.
        const float scale = 1.0f + 0.1f * static_cast<float>(value);
        GameObject* b = Shape(sphere, balls[static_cast<std::size_t>(value)],
                              {-3.0f + 1.5f * static_cast<float>(i % 5), 0.5f * scale, 4.0f + 1.3f * static_cast<float>(i)},
                              {scale, scale, scale}, "Ball");
        Label(b->transform(), std::to_string(2 << value), {0, 0, -0.53f}, 50);
    }
    for (int w = 0; w < 16; ++w) {
        const float z = 12.0f + 13.0f * static_cast<float>(w);
        GameObject* o = Shape(cube, wall, {0, 1, z}, {8, 2, 0.4f}, "Wall");
        (void)o;
        // The number hangs on its own unscaled object, since as a child of the wall it would be
        // stretched by 8, 2 and 0.4. The wall's front face is at z - 0.2, so z - 0.22 keeps the
        // text just clear of it.
        GameObject* value = GameObject::Create("WallValue");
        value->transform().SetPosition({0, 1, z - 0.22f});
        Label(value->transform(), std::to_string(8 << (w % 8)), {0, 0, 0}, 90);
    }
    for (int k = 0; k < 12; ++k)
        Shape(cube, obstacle, {(k % 2 ? 2.0f : -2.0f), 0.3f, 20.0f + 17.0f * static_cast<float>(k)}, {1.2f, 0.6f, 0.6f}, "Obstacle");

    // Material 5 is also the one the 64 balls use (2 << 5 = 64), which matches the label.
    GameObject* player = Shape(sphere, balls[5], {0, 0.8f, 0}, {1.6f, 1.6f, 1.6f}, "Player");
    player->set_name("Player");
    Label(player->transform(), "64", {0, 0, -0.53f}, 50);
    auto* trail = player->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->startWidth = 1.0f;
    trail->endWidth = 0.1f;
    // The last two digits are alpha: the trail fades from A0 to fully clear, which needs the
    // transparent spark material.
    trail->startColor = *Color::FromHex("#FFFFFFA0");
    trail->endColor = *Color::FromHex("#FFFFFF00");
    trail->set_sharedMaterial(spark);
    for (float x : {-3.0f, 3.0f}) {
        auto* lane = GameObject::Create("Lane")->AddComponent<LineRenderer>();
        // Raised 0.02 above the ground's top so that the two surfaces do not flicker through each
        // other.
        lane->SetPositions({{x, 0.02f, -5}, {x, 0.02f, 220}});
        lane->startWidth = lane->endWidth = 0.08f;
        lane->set_sharedMaterial(spark);
    }
    for (int e = 0; e < 3; ++e) {
        GameObject* o = GameObject::Create("Sparks");
        o->transform().SetPosition({-2.0f + 2.0f * static_cast<float>(e), 0.2f, 8.0f});
        o->transform().SetEulerAngles({-90, 0, 0});
        auto* p = o->AddComponent<ParticleSystem>();
        p->material = spark;
        p->startColor = *Color::FromHex("#FFB030");
        p->startLifetime = 1.0f;
        p->startSpeed = 2.0f;
        p->startSize = 0.25f;
        // At 40 particles a second, each living one second, an emitter settles at about 40 alive,
        // or 120 for the three.
        p->rateOverTime = 40.0f;
        // Fixed seeds 3, 4 and 5 make the emitters differ from each other but not from run to run.
        p->randomSeed = 3 + e;
    }
    return camera->transform();
}

}  // namespace bench
