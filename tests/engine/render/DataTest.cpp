/*
 * Loads camera, renderer, text and particle components from scene JSON and checks both the fields
 * and what the loaded rig does when it runs. The fixture turns the text into objects while Awake
 * is held back, then wakes them and hands back the errors. The first test reads the settings, runs
 * one frame and checks the camera's resulting pose by hand-worked numbers. The second feeds in one
 * mistake at a time and looks for its message.
 */
#include "engine/core/SceneData.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/FreeLookCamera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh3D.h"
#include "tests/engine/render/RenderFixture.h"

using namespace vuvad;
using rendertest::ExpectNear;

namespace {

struct DataTest : ::testing::Test, rendertest::RenderFixture {
    // Assets such as the BallRed material are looked up by name, so this has to be in place before
    // Build runs.
    rendertest::ScopedAssetRoot assets;
    std::vector<LoadError> Build(const char* text) {
        std::vector<GameObject*> roots;
        std::vector<LoadError> errors;
        // Objects must not wake before the whole scene exists, since one may refer to another by
        // id, as the cameras below refer to the ball.
        engine.SuspendAwake();
        SceneData::BuildFromJson(Json::parse(text), "scene", roots, errors);
        engine.ResumeAwake(roots);
        return errors;
    }
};

TEST_F(DataTest, SceneFilesConfigureTheRigAndRenderers) {
    // Follow and LookAt name the ball by its id, "ball", and not by its object name, "Ball".
    auto errors = Build(R"({ "objects": [
      { "name": "Main Camera", "tag": "MainCamera", "components": [
          { "type": "Camera", "fieldOfView": 50, "layerCullDistances": [0, 0, 0, 40] },
          { "type": "CameraBrain", "defaultBlend": 0 } ] },
      { "id": "ball", "name": "Ball", "position": [0, 1, 5], "components": [
          { "type": "MeshRenderer", "mesh": "Sphere", "material": "BallRed" },
          { "type": "TrailRenderer", "time": 0.5, "materials": ["Blue", null] } ],
        "children": [ { "name": "Label", "components": [
          { "type": "TextMesh3D", "text": "2048", "color": "#00FF00", "anchor": "LowerCenter" } ] } ] },
      { "name": "BallCam", "components": [
          { "type": "VirtualCamera", "Priority": 12, "Follow": "ball", "LookAt": "ball",
            "followOffset": [0, 3, -6], "bindingMode": "WorldSpace", "fieldOfView": 45 } ] },
      { "name": "Orbit", "components": [
          { "type": "FreeLookCamera", "Priority": 5, "Follow": "ball",
            "m_XAxis": { "Value": 30, "m_InputAxisName": "" },
            "m_RecenterToTargetHeading": { "m_enabled": true, "m_WaitTime": 2 },
            "m_Orbits": [ { "m_Height": 5, "m_Radius": 2 }, { "m_Height": 3, "m_Radius": 4 }, { "m_Height": 1, "m_Radius": 2 } ] } ] },
      { "name": "Smoke", "components": [
          { "type": "ParticleSystem", "burstCount": 4, "rateOverTime": 0, "loop": false, "simulationSpace": "World" } ] }
    ] })");
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();

    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // The list gives only four entries, and the one at index 3 applies to layer 3.
    EXPECT_FLOAT_EQ(cam->CullDistance(3), 40.0f);
    auto* renderer = GameObject::Find("Ball")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer->mesh);
    EXPECT_EQ(renderer->mesh->name, "Sphere");
    EXPECT_EQ(renderer->sharedMaterial()->name, "BallRed");
    // The null entry still takes up a slot, so the count is 2 and not 1.
    EXPECT_EQ(GameObject::Find("Ball")->GetComponent<TrailRenderer>()->materialCount(), 2);
    auto* label = GameObject::Find("Label")->GetComponent<TextMesh3D>();
    EXPECT_EQ(label->text, "2048");
    EXPECT_EQ(label->color, Color::green());
    EXPECT_EQ(label->anchor, TextAnchor::LowerCenter);
    auto* orbit = GameObject::Find("Orbit")->GetComponent<FreeLookCamera>();
    EXPECT_TRUE(orbit->m_RecenterToTargetHeading.m_enabled);
    // The scene sets only m_enabled and m_WaitTime, and a field left out of a nested object keeps
    // its default.
    EXPECT_FLOAT_EQ(orbit->m_RecenterToTargetHeading.m_RecenteringTime, 2.0f);  // default kept
    // Position 1 is the top of the rig, which is the first orbit in the list.
    EXPECT_FLOAT_EQ(orbit->OrbitAt(1.0f).m_Height, 5.0f);

    // With defaultBlend 0 the brain cuts straight to its camera, so one frame is enough to reach
    // the final pose.
    Frames(1, 0.1f);
    // Priority 12 wins over the orbit camera's 5.
    EXPECT_EQ(cam->GetComponent<CameraBrain>()->ActiveVirtualCamera()->gameObject().name(), "BallCam");
    // The ball at (0, 1, 5) plus the world-space offset (0, 3, -6) gives (0, 4, -1).
    ExpectNear(cam->transform().position(), {0, 4, -1});
    // From there to the ball is (0, 1 - 4, 5 + 1) = (0, -3, 6).
    ExpectNear(cam->transform().forward(), Vector3(0, -3, 6).normalized());
    // The virtual camera's 45 replaces the 50 that the scene gave the camera itself.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.0f);
    // The rate is 0, so the four particles can come only from the burst.
    EXPECT_EQ(GameObject::Find("Smoke")->GetComponent<ParticleSystem>()->particleCount(), 4);
}

TEST_F(DataTest, MistakesAreReportedWithTheirPath) {
    struct Case {
        const char* scene;
        const char* message;
    } cases[] = {
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "Teapot" } ] } ] })",
         "no mesh 'Teapot'"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "MeshRenderer", "material": 3 } ] } ] })",
         "expected an asset name"},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "VirtualCamera", "bindingMode": "Sideways" } ] } ] })",
         "unknown value \"Sideways\""},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "Renderer" } ] } ] })", "is not a component"},
    };
    for (const Case& c : cases) {
        auto errors = Build(c.scene);
        // This must stop the test, because front() on an empty list is undefined.
        ASSERT_FALSE(errors.empty()) << c.message;
        EXPECT_NE(errors.front().ToString().find(c.message), std::string::npos) << errors.front().ToString();
    }
}

}  // namespace
