#include <array>
#include <cmath>

#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "tests/engine/render/RenderFixture.h"

using namespace vuvad;
using rendertest::ExpectNear;

namespace {

struct CameraTest : ::testing::Test, rendertest::RenderFixture {
    Camera* MakeCamera(Vector3 position, Vector3 euler, float fov = 90.0f) {
        GameObject* o = GameObject::Create("Cam");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        auto* c = o->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
};

// With a 90 degree field of view, a point 10 ahead is on the top edge at height 10 and on the
// right edge 10 x 16/9 to the side.
TEST_F(CameraTest, WorldToScreenKnownPoints) {
    const float right = 10.0f * 16.0f / 9.0f;
    struct Case {
        const char* what;
        Vector3 position, euler, world, screen;
    } cases[] = {
        {"centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {640, 360, 10}},
        {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {640, 720, 10}},
        {"bottom-left corner", {0, 0, 0}, {0, 0, 0}, {-right, -10, 10}, {0, 0, 10}},
        {"right of centre", {0, 0, 0}, {0, 0, 0}, {right / 2, 0, 10}, {960, 360, 10}},
        // Turned to look along +x, its right hand is -z.
        {"turned right", {0, 0, 0}, {0, 90, 0}, {10, 0, -right / 2}, {960, 360, 10}},
        // Looking straight down from 10 up, +z is the top of the screen.
        {"looking down", {0, 10, 0}, {90, 0, 0}, {0, 0, 5}, {640, 540, 10}},
        {"distance along the axis, not the ray", {1, 2, 3}, {0, 0, 0}, {1 + right, 2 + 10, 13}, {1280, 720, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = MakeCamera(c.position, c.euler);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 2e-3f);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 2e-3f);
    }
}

TEST_F(CameraTest, ScreenAndWorldRoundTrips) {
    const Vector3 poses[][2] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 5, -8}, {20, 35, 0}}, {{-40, 2, 100}, {-10, 200, 15}}};
    const Vector3 screens[] = {{0, 0, 0.3f}, {640, 360, 10}, {1280, 720, 50}, {100, 650, 999}, {-200, 900, 4}};
    for (const auto& pose : poses) {
        Camera* cam = MakeCamera(pose[0], pose[1], 60.0f);
        for (Vector3 s : screens) {
            const Vector3 world = cam->ScreenToWorldPoint(s);
            // The z of a screen point is its distance along the camera's forward axis.
            EXPECT_NEAR(Vector3::Dot(world - pose[0], cam->transform().forward()), s.z, 1e-3f * s.z);
            const Vector3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, s.x, 0.05f);  // pixels
            EXPECT_NEAR(back.y, s.y, 0.05f);
            EXPECT_NEAR(back.z, s.z, 1e-4f * s.z);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world, 1e-3f * s.z);
            // The ray through the pixel starts on the near plane and passes through the point.
            const Ray ray = cam->ScreenPointToRay(s);
            EXPECT_NEAR(Vector3::Dot(ray.origin - pose[0], cam->transform().forward()), cam->nearClipPlane, 1e-4f);
            const Vector3 toPoint = world - ray.origin;
            EXPECT_LT((toPoint - ray.direction * Vector3::Dot(toPoint, ray.direction)).magnitude(), 1e-3f * s.z);
        }
    }
}

// The matrices the GL front end uploads must put points where the CPU projection says.
TEST_F(CameraTest, MatricesAgreeWithProjectionAndMapDepthToGlRange) {
    Camera* cam = MakeCamera({2, 3, -4}, {15, -30, 0}, 55.0f);
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200.0f;
    const Matrix4x4 viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
    for (Vector3 s : {Vector3(640, 360, 0.5f), Vector3(10, 700, 20), Vector3(1200, 30, 200)}) {
        const Vector3 world = cam->ScreenToWorldPoint(s);
        const Vector4 clip = viewProjection * Vector4(world.x, world.y, world.z, 1.0f);
        EXPECT_NEAR(clip.w, s.z, 1e-3f * s.z);
        EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1280.0f, s.x, 0.05f);
        EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 720.0f, s.y, 0.05f);
        const float depth = s.z == 0.5f ? -1.0f : (s.z == 200.0f ? 1.0f : clip.z / clip.w);
        EXPECT_NEAR(clip.z / clip.w, depth, 1e-4f);
    }
}

TEST_F(CameraTest, AspectFollowsScreenUnlessSet) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    Screen::SetSize(800, 800);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    ExpectNear(cam->WorldToScreenPoint({10, 10, 10}), {800, 800, 10});
    cam->set_aspect(2.0f);
    ExpectNear(cam->WorldToScreenPoint({20, 10, 10}), {800, 800, 10});
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

// Culling as a per-layer setup hands it over: a 32-entry array, 0 meaning the far plane.
TEST_F(CameraTest, PerLayerCullDistances) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    std::array<float, 32> distances{};
    distances[3] = 50.0f;
    distances[8] = 80.0f;
    cam->set_layerCullDistances(distances);
    EXPECT_EQ(cam->layerCullDistances(), distances);
    EXPECT_FLOAT_EQ(cam->CullDistance(3), 50.0f);
    EXPECT_FLOAT_EQ(cam->CullDistance(8), 80.0f);
    EXPECT_FLOAT_EQ(cam->CullDistance(0), 1000.0f);
    EXPECT_FLOAT_EQ(cam->CullDistance(40), 1000.0f);

    struct Case {
        int layer;
        Vector3 point;
        bool spherical, culled;
    } cases[] = {
        {3, {0, 0, 49}, false, false},   {3, {0, 0, 51}, false, true},
        {8, {0, 0, 79}, false, false},   {0, {0, 0, 999}, false, false},
        {0, {0, 0, 1001}, false, true},  {3, {0, 0, -60}, false, false},  // behind: distance is negative
        {3, {30, 0, 45}, false, false},  {3, {30, 0, 45}, true, true},    // 54 away from the camera
    };
    for (const Case& c : cases) {
        cam->layerCullSpherical = c.spherical;
        EXPECT_EQ(cam->Culls(c.layer, c.point), c.culled) << "layer " << c.layer << " z " << c.point.z;
    }
    cam->cullingMask = ~(1 << 5);
    EXPECT_TRUE(cam->Culls(5, {0, 0, 1}));
    EXPECT_FALSE(cam->Culls(4, {0, 0, 1}));

    // A short list leaves the remaining layers at the far plane; a long one is cut to 32.
    cam->set_layerCullDistances(std::vector<float>{5.0f, 6.0f});
    EXPECT_FLOAT_EQ(cam->CullDistance(1), 6.0f);
    EXPECT_FLOAT_EQ(cam->CullDistance(3), 1000.0f);
    cam->set_layerCullDistances(std::vector<float>(40, 7.0f));
    EXPECT_FLOAT_EQ(cam->CullDistance(31), 7.0f);
}

TEST_F(CameraTest, MainIsTaggedCameraElseFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->set_enabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->set_enabled(true);
    Destroy(tagged->gameObject());
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
