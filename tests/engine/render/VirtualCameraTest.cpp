/*
 * Checks how virtual cameras drive the one real camera. CameraBrain picks the active virtual
 * camera with the highest priority, and its state, placed by body, aim and extensions, is written
 * to the real camera, by a cut or by a blend. The cases change priorities, activity or targets,
 * step fixed 0.1 second frames, then read the real camera's transform; changes show only after a
 * frame. The free look cases add an orbit steered by two axes, with input, wrapping and
 * re-centring on the target's heading.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/FreeLookCamera.h"
#include "tests/engine/render/RenderFixture.h"

using namespace vuvad;
using rendertest::ExpectNear;

namespace {

constexpr float kDt = 0.1f;

// Holds the real camera and its brain on one object. The default blend is zero, so a switch cuts
// unless a case sets a blend time first.
struct RigTest : ::testing::Test, rendertest::RenderFixture {
    RigTest() {
        GameObject* o = GameObject::Create("Main Camera");
        o->set_tag("MainCamera");
        camera = o->AddComponent<Camera>();
        brain = o->AddComponent<CameraBrain>();
        brain->defaultBlend = 0.0f;
    }
    // The axis reader is set through a free function and not on the rig, so it is cleared here to
    // keep one case's input from reaching the next.
    ~RigTest() override { SetCameraAxisReader(nullptr); }

    // A camera without targets shows its own transform.
    VirtualCamera* Vcam(const std::string& name, int priority, Vector3 position = Vector3::zero()) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        // The priority is set after the component is added. Creation order is therefore activation
        // order, which decides ties.
        v->Priority = priority;
        return v;
    }
    std::string Live() const {
        VirtualCameraBase* v = brain->ActiveVirtualCamera();
        return v ? v->gameObject().name() : "none";
    }
    // The reference belongs to the created object and must not be used once a case destroys that
    // object.
    Transform& Target(Vector3 position, Vector3 euler = Vector3::zero()) {
        GameObject* o = GameObject::Create("Target");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        return o->transform();
    }

    Camera* camera;
    CameraBrain* brain;
};

TEST_F(RigTest, HighestPriorityDrivesTheCamera) {
    Vcam("A", 10, {1, 0, 0});
    Vcam("B", 20, {2, 0, 0});
    Vcam("C", 15, {3, 0, 0});
    Frames(1, kDt);
    EXPECT_EQ(Live(), "B");
    ExpectNear(camera->transform().position(), {2, 0, 0});
}

TEST_F(RigTest, TiesGoToTheLastActivated) {
    VirtualCamera* a = Vcam("A", 10);
    VirtualCamera* b = Vcam("B", 10);
    Frames(1, kDt);
    EXPECT_EQ(Live(), "B");
    // Turning the component off and on counts as an activation, and so does the same on its object
    // below.
    a->set_enabled(false);
    a->set_enabled(true);
    Frames(1, kDt);
    EXPECT_EQ(Live(), "A");
    b->gameObject().SetActive(false);
    b->gameObject().SetActive(true);
    Frames(1, kDt);
    EXPECT_EQ(Live(), "B");
    // Changing a priority is not an activation.
    a->Priority = 11;
    Frames(1, kDt);
    a->Priority = 10;
    Frames(1, kDt);
    // While A had 11 it was live; back at 10 the tie is decided by activation again, and B was
    // activated last.
    EXPECT_EQ(Live(), "B");
}

TEST_F(RigTest, InactiveAndDisabledCamerasAreIgnored) {
    Vcam("Low", 1, {1, 0, 0});
    VirtualCamera* hidden = Vcam("Hidden", 100);
    hidden->gameObject().SetActive(false);
    VirtualCamera* disabled = Vcam("Disabled", 100);
    disabled->set_enabled(false);
    GameObject* parent = GameObject::Create("Parent");
    VirtualCamera* child = Vcam("Child", 100);
    // The child stays active itself, but an inactive parent is enough to rule it out.
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    Frames(1, kDt);
    EXPECT_EQ(Live(), "Low");
    parent->SetActive(true);
    Frames(1, kDt);
    EXPECT_EQ(Live(), "Child");
    Destroy(child->gameObject());
    Frames(2, kDt);
    EXPECT_EQ(Live(), "Low");
}

TEST_F(RigTest, PriorityChangesSwitchTheView) {
    VirtualCamera* a = Vcam("A", 10);
    VirtualCamera* b = Vcam("B", 9);
    Frames(1, kDt);
    EXPECT_EQ(Live(), "A");
    // The way a view switcher works: 11 takes over, 9 yields.
    b->Priority = 11;
    Frames(1, kDt);
    EXPECT_EQ(Live(), "B");
    // A drops to -5, so B stays live even at 9. Negative priorities are valid.
    a->Priority -= 15;
    b->Priority = 9;
    Frames(1, kDt);
    EXPECT_EQ(Live(), "B");
    a->Priority = 12;
    Frames(1, kDt);
    EXPECT_EQ(Live(), "A");
}

TEST_F(RigTest, WithoutActiveCamerasTheViewStaysAndTheNextOneCutsIn) {
    brain->defaultBlend = 1.0f;
    camera->transform().SetPosition({7, 7, 7});
    Frames(1, kDt);
    ExpectNear(camera->transform().position(), {7, 7, 7});
    VirtualCamera* a = Vcam("A", 10, {1, 0, 0});
    Frames(1, kDt);
    EXPECT_FALSE(brain->IsBlending());  // nothing to blend from
    ExpectNear(camera->transform().position(), {1, 0, 0});
    a->gameObject().SetActive(false);
    Frames(3, kDt);
    EXPECT_EQ(Live(), "none");
    // When the last camera goes, the real one keeps the pose it was last given.
    ExpectNear(camera->transform().position(), {1, 0, 0});
}

TEST_F(RigTest, BlendEasesInAndOutOverTheDefaultBlend) {
    brain->defaultBlend = 1.0f;
    VirtualCamera* a = Vcam("A", 10, {0, 0, 0});
    VirtualCamera* b = Vcam("B", 5, {10, 0, 0});
    a->fieldOfView = 40.0f;
    b->fieldOfView = 80.0f;
    Frames(1, kDt);
    b->Priority = 20;
    Frames(1, kDt);  // the switch: still showing A
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(Live(), "B");
    EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-4f);
    // The ease is 3t² - 2t³: at 0.2 that is 0.12 - 0.016 = 0.104, and over a distance of 10 it
    // gives 1.04.
    Frames(2, kDt);  // t = 0.2, eased 0.104
    EXPECT_NEAR(camera->transform().position().x, 1.04f, 1e-3f);
    Frames(3, kDt);  // t = 0.5: halfway, by symmetry of the ease
    EXPECT_NEAR(camera->transform().position().x, 5.0f, 1e-3f);
    // The field of view is blended along with the position: halfway between 40 and 80 is 60.
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3f);
    // These frames carry the time to 1.1, past the end of the blend.
    Frames(6, kDt);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
}

TEST_F(RigTest, ZeroBlendCuts) {
    VirtualCamera* b = Vcam("B", 5, {10, 0, 0});
    Vcam("A", 10, {0, 0, 0});
    Frames(1, kDt);
    b->Priority = 20;
    Frames(1, kDt);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(camera->transform().position(), {10, 0, 0});
}

TEST_F(RigTest, SwitchDuringABlendStartsFromTheCurrentView) {
    brain->defaultBlend = 1.0f;
    VirtualCamera* a = Vcam("A", 10, {0, 0, 0});
    VirtualCamera* b = Vcam("B", 5, {10, 0, 0});
    Frames(1, kDt);
    b->Priority = 20;
    // The first of the six frames is the switch at t = 0, so five are left to reach t = 0.5.
    Frames(6, kDt);  // halfway
    ASSERT_NEAR(camera->transform().position().x, 5.0f, 1e-3f);
    a->Priority = 30;
    Frames(1, kDt);  // no jump back to A
    EXPECT_NEAR(camera->transform().position().x, 5.0f, 1e-3f);
    // The new blend runs from the captured x = 5 to A at 0, so its halfway point is 2.5.
    Frames(5, kDt);
    EXPECT_NEAR(camera->transform().position().x, 2.5f, 1e-3f);
    Frames(5, kDt);
    EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-4f);
}

TEST_F(RigTest, BlendTracksAMovingOutgoingCameraAndFreezesAHiddenOne) {
    brain->defaultBlend = 1.0f;
    VirtualCamera* a = Vcam("A", 10, {0, 0, 0});
    VirtualCamera* b = Vcam("B", 5, {10, 0, 0});
    Frames(1, kDt);
    b->Priority = 20;
    Frames(1, kDt);
    a->transform().SetPosition({-10, 0, 0});  // still active: the blend starts from where it is now
    Frames(5, kDt);
    // Halfway between A's new place at -10 and B at 10 is 0. A start frozen at A's old place would
    // give 5.
    EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-3f);

    b->Priority = 5;
    a->Priority = 10;
    // One frame for the switch and ten for the full second, so A is shown alone before it is
    // hidden.
    Frames(11, kDt);
    ASSERT_EQ(Live(), "A");
    a->gameObject().SetActive(false);  // B takes over, blending from A's last pose
    Frames(1, kDt);
    EXPECT_NEAR(camera->transform().position().x, -10.0f, 1e-3f);
    Frames(5, kDt);
    EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-3f);
}

// ---- body and aim ----

TEST_F(RigTest, FollowOffsetTurnsWithTheBindingMode) {
    // The pitch of 30 tells the modes apart: LockToTargetWithWorldUp uses only the yaw, while
    // LockToTarget uses the whole rotation.
    Transform& target = Target({1, 0, 1}, {30, 90, 0});
    struct Case {
        BindingMode mode;
        Vector3 expected;
    } cases[] = {
        {BindingMode::WorldSpace, {1, 2, -4}},
        {BindingMode::LockToTargetWithWorldUp, {-4, 2, 1}},  // yaw 90: behind is -x
        {BindingMode::LockToTarget, target.position() + target.rotation() * Vector3(0, 2, -5)},
    };
    for (const Case& c : cases) {
        VirtualCamera* v = Vcam("V", 10);
        v->Follow = &target;
        v->followOffset = {0, 2, -5};
        v->bindingMode = c.mode;
        Frames(1, kDt);
        ExpectNear(camera->transform().position(), c.expected);
        // A new camera per case is placed at once on its first frame, so no easing from the
        // previous mode enters the result. The extra frame lets the old camera go first.
        Destroy(v->gameObject());
        Frames(1, kDt);
    }
}

TEST_F(RigTest, DampingEasesAfterTheFirstFrameAndLookAtAims) {
    Transform& target = Target({0, 0, 0});
    VirtualCamera* v = Vcam("V", 10);
    v->Follow = &target;
    v->LookAt = &target;
    v->followOffset = {0, 0, -10};
    v->damping = {0, 0, 1};
    v->lookAtDamping = 0;
    Frames(1, kDt);
    ExpectNear(camera->transform().position(), {0, 0, -10});  // placed at once on activation
    target.SetPosition({3, 0, 10});
    Frames(1, kDt);
    // x is undamped; z covers 1 - e^(-ln100 x 0.1) of the way.
    const float covered = 1.0f - std::exp(-4.60517f * kDt);
    ExpectNear(camera->transform().position(), {3, 0, 10.0f * covered - 10.0f});
    // The aim is taken from the damped position, not from where the camera is heading. With no
    // damping on the look, it points at the target exactly.
    ExpectNear(camera->transform().forward(), (target.position() - camera->transform().position()).normalized());
    Frames(10, kDt);  // 99% after the damping time
    // Eleven frames after the move about 0.06 of the 10 units is left.
    EXPECT_NEAR(camera->transform().position().z, 0.0f, 0.11f);

    // Re-activation places the camera again instead of easing from its old pose.
    v->gameObject().SetActive(false);
    target.SetPosition({0, 0, 50});
    v->gameObject().SetActive(true);
    Frames(1, kDt);
    // Target z 50 with the offset of -10 gives 40 right away; easing would still show a place on
    // the way.
    ExpectNear(camera->transform().position(), {0, 0, 40});

    // Losing the target leaves the camera where it was.
    Destroy(target.gameObject());
    Frames(2, kDt);
    ExpectNear(camera->transform().position(), {0, 0, 40});
}

// An extension that records the stages it is called for and overrides x in the last one. Written
// in an earlier stage, x could still be changed by the stages that follow.
class XPin : public VirtualCameraExtension {
public:
    float x = 0;
    std::vector<CameraStage> stages;
    void PostPipelineStageCallback(VirtualCameraBase&, CameraStage stage, CameraState& state, float) override {
        stages.push_back(stage);
        if (stage == CameraStage::Finalize) state.position.x = x;
    }
};

TEST_F(RigTest, ExtensionAdjustsTheFinalState) {
    Transform& target = Target({5, 0, 0});
    VirtualCamera* v = Vcam("V", 10);
    v->Follow = &target;
    auto* pin = v->gameObject().AddComponent<XPin>();
    pin->x = -2;
    Frames(1, kDt);
    EXPECT_EQ(pin->stages, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim, CameraStage::Finalize}));
    // Only x is overridden: following alone would give x = 5, while y and z come from the target
    // and the default offset.
    ExpectNear(camera->transform().position(), {-2, 0, -10});
    target.SetPosition({9, 1, 0});
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(camera->transform().position().x, -2.0f);
    pin->set_enabled(false);
    pin->stages.clear();
    Frames(1, kDt);
    EXPECT_TRUE(pin->stages.empty());
    // Only a move away from the pinned value is asked for, not arrival at 9, because damping may
    // still be easing the camera there.
    EXPECT_GT(camera->transform().position().x, -2.0f);
}

// ---- free look ----

struct FreeLookTest : RigTest {
    // The base constructor has already built the camera and brain. Clearing the axis names cuts
    // the axes off from named input, so cases can set their values directly.
    FreeLookTest() {
        target = &Target({0, 0, 0});
        GameObject* o = GameObject::Create("FreeLook");
        look = o->AddComponent<FreeLookCamera>();
        look->Follow = target;
        look->m_XAxis.m_InputAxisName.clear();
        look->m_YAxis.m_InputAxisName.clear();
    }
    Transform* target;
    FreeLookCamera* look;
};

TEST_F(FreeLookTest, OrbitFollowsTheAxes) {
    struct Case {
        float x, y;
        Vector3 expected;
    } cases[] = {
        {0, 1, {0, 4.5f, -1.75f}},     // top ring
        {0, 0.5f, {0, 2.5f, -3}},      // middle ring
        {0, 0, {0, 0.4f, -1.3f}},      // bottom ring
        {0, 0.25f, {0, 1.45f, -2.15f}},
        {90, 0.5f, {-3, 2.5f, 0}},     // a quarter turn right of behind
        {180, 0.5f, {0, 2.5f, 3}},
    };
    // The y axis runs from 0 at the bottom ring to 1 at the top. At 0.25 the orbit is midway
    // between the bottom and middle rings: height (0.4 + 2.5) / 2 = 1.45, radius (1.3 + 3) / 2 =
    // 2.15.
    for (const Case& c : cases) {
        look->m_XAxis.Value = c.x;
        look->m_YAxis.Value = c.y;
        Frames(1, kDt);
        ExpectNear(camera->transform().position(), c.expected);
        // The target sits at the origin, so the direction towards it is the negated camera
        // position.
        ExpectNear(camera->transform().forward(), (-c.expected).normalized());
    }
    // Bound to the target, the orbit turns with it.
    look->m_XAxis.Value = 0;
    target->SetEulerAngles({0, 90, 0});
    Frames(1, kDt);
    // A target yaw of 90 with the axis at 0 gives the same place as the axis at 90 round an
    // unturned target.
    ExpectNear(camera->transform().position(), {-3, 2.5f, 0});
}

TEST_F(FreeLookTest, InputAxisTurnsAndWraps) {
    look->m_XAxis.m_InputAxisName = "Mouse X";
    SetCameraAxisReader([](const std::string& name) { return name == "Mouse X" ? 1.0f : 0.0f; });
    look->m_XAxis.Value = 170.0f;
    Frames(1, kDt);  // 300 degrees a second
    // One frame adds 30, and 170 + 30 = 200 wraps to -160. Inverted, -160 - 30 = -190 wraps back
    // to 170.
    EXPECT_NEAR(look->m_XAxis.Value, -160.0f, 1e-3f);
    look->m_XAxis.m_InvertInput = true;
    Frames(1, kDt);
    EXPECT_NEAR(look->m_XAxis.Value, 170.0f, 1e-3f);
}

TEST_F(FreeLookTest, RecentersOnTheTargetHeadingAfterTheWait) {
    // The values are enabled, a wait of one second and a re-centring time of 0.2 seconds.
    look->m_RecenterToTargetHeading = {true, 1.0f, 0.2f};
    look->m_XAxis.Value = 90.0f;
    Frames(5, kDt);
    EXPECT_FLOAT_EQ(look->m_XAxis.Value, 90.0f);  // still waiting
    Frames(25, kDt);
    EXPECT_NEAR(look->m_XAxis.Value, 0.0f, 0.5f);
    ExpectNear(camera->transform().position(), {0, 2.5f, -3}, 0.05f);

    // Input holds the re-centring off, and the wait starts again when it stops.
    look->m_XAxis.m_InputAxisValue = 0.1f;
    Frames(5, kDt);
    look->m_XAxis.m_InputAxisValue = 0.0f;
    const float turned = look->m_XAxis.Value;
    // With no axis name the input value is set by hand: 0.1 x 300 degrees a second x 0.1 seconds
    // is 3 degrees a frame, 15 over five frames.
    EXPECT_NEAR(turned, 15.0f, 0.6f);
    // Nine frames are 0.9 seconds, just short of the wait, so the axis must not have moved yet.
    Frames(9, kDt);
    EXPECT_FLOAT_EQ(look->m_XAxis.Value, turned);
    Frames(30, kDt);
    EXPECT_NEAR(look->m_XAxis.Value, 0.0f, 0.5f);

    // In world space the axis re-centres on the heading itself, the short way round.
    look->bindingMode = BindingMode::WorldSpace;
    look->m_XAxis.Value = 170.0f;
    // From 170 to -150 is 40 degrees through 180 but 320 through 0.
    target->SetEulerAngles({0, -150, 0});
    Frames(3, kDt);
    // The short way round passes 180, not 0.
    EXPECT_LT(std::abs(Mathf::DeltaAngle(look->m_XAxis.Value, 180.0f)), 30.0f);
    Frames(40, kDt);
    EXPECT_NEAR(look->m_XAxis.Value, -150.0f, 0.5f);

    look->m_RecenterToTargetHeading.m_enabled = false;
    look->m_XAxis.Value = 10.0f;
    Frames(30, kDt);
    // The target's heading is still -150, so a running re-centring would have pulled the axis away
    // from 10.
    EXPECT_FLOAT_EQ(look->m_XAxis.Value, 10.0f);
}

TEST_F(FreeLookTest, HeadingFromMovementKeepsTheLastDirectionAtRest) {
    look->bindingMode = BindingMode::WorldSpace;
    look->headingDefinition = HeadingDefinition::PositionDelta;
    // Zero wait and zero time make the axis take the heading within the same frame, so the checks
    // need no tolerance for easing.
    look->m_RecenterToTargetHeading = {true, 0.0f, 0.0f};
    // This frame gives the camera a previous target position to measure the first movement
    // against.
    Frames(1, kDt);
    target->SetPosition({1, 0, 0});  // moving along +x: heading 90
    Frames(1, kDt);
    EXPECT_NEAR(look->m_XAxis.Value, 90.0f, 1e-3f);
    Frames(3, kDt);
    // The target itself has not been turned. A heading that fell back to its rotation would bring
    // the axis to 0 here.
    EXPECT_NEAR(look->m_XAxis.Value, 90.0f, 1e-3f);
}

}  // namespace
