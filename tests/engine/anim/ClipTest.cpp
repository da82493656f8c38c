/*
 * Loads transform clips from the test data folder and plays them through both Animator states and
 * the legacy Animation component. After each run of frames the tests compare the object's
 * position, angles or scale with values worked out from the clip's keys. Clips are found by name
 * under the resource root, so the fixture sets that root before a test loads anything and puts it
 * back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

constexpr float kDt = 0.25f;

// Euler angles come back as 0 to 360; the shortest turn from 0 makes 345 read as -15, so swings to
// either side compare directly.
float SignedZ(const Transform& t) { return Mathf::DeltaAngle(0, t.localEulerAngles().z); }

// The old root is saved in the initializer list, before the constructor body replaces it, and the
// destructor restores it so that later tests find their own files.
struct ClipTest : ::testing::Test, test::EngineFixture {
    ClipTest() : savedRoot(Resources::Root()) {
        RegisterAnimTypes();
        InstallAnimation(engine);
        Resources::SetRoot(VUVAD_TEST_DATA_DIR);
    }
    ~ClipTest() override { Resources::SetRoot(savedRoot); }
    std::shared_ptr<TransformClip> Clip(const std::string& name) { return Resources::Load<TransformClip>(name); }
    std::filesystem::path savedRoot;
};

// One failed load reports several problems at once: the error text holds both the bad length and
// the unknown field, with the path to each. A name that climbs out of the clip folder is refused
// even though it mentions a real clip.
TEST_F(ClipTest, LoadsClipsAndExplainsBrokenOnes) {
    auto pendulum = Clip("Pendulum");
    ASSERT_NE(pendulum, nullptr);
    EXPECT_EQ(pendulum->name, "Pendulum");
    EXPECT_TRUE(pendulum->loop);
    ASSERT_EQ(pendulum->tracks.size(), 1u);  // the shorthand became the root track
    EXPECT_TRUE(pendulum->tracks[0].path.empty());
    EXPECT_FLOAT_EQ(Clip("Lifter")->length, 1.0f);  // from the last key

    std::string error;
    EXPECT_EQ(TransformClip::Load("Broken", &error), nullptr);
    EXPECT_NE(error.find("/length"), std::string::npos) << error;
    EXPECT_NE(error.find("/tracks/0/rotation/w: unknown field"), std::string::npos) << error;
    EXPECT_EQ(TransformClip::Load("Missing", &error), nullptr);
    EXPECT_NE(error.find("anim/Missing.json"), std::string::npos) << error;
    EXPECT_EQ(TransformClip::Load("../Pendulum", &error), nullptr);
}

// The frames add up from sample to sample, giving times of 0.25, 0.5, 1, 1.5, 2 and 2.25 s. The
// swing starts at -30, peaks at 30 after 1 s and is back at -30 at 2 s, where the loop joins
// without a jump. The y angle of 90 must survive because the clip turns z alone.
TEST_F(ClipTest, PendulumStateSwingsAndKeepsItsOtherAngles) {
    GameObject* o = GameObject::Create("Pendulum");
    o->transform().SetLocalEulerAngles({0, 90, 0});
    auto* a = o->AddComponent<Animator>();
    AnimatorState swing;
    swing.name = "Swing";
    swing.loop = true;
    swing.clip = Clip("Pendulum");
    a->states = {swing};
    struct Sample {
        int frames;
        float z;
    };
    for (Sample s : {Sample{1, -15}, Sample{1, 0}, Sample{2, 30}, Sample{2, 0}, Sample{2, -30}, Sample{1, -15}}) {
        Frames(s.frames, kDt);
        EXPECT_NEAR(SignedZ(o->transform()), s.z, 1e-3f) << "at " << a->GetCurrentAnimatorStateInfo().normalizedTime;
        EXPECT_NEAR(o->transform().localEulerAngles().y, 90.0f, 1e-3f);
    }
}

// A state length that differs from the clip's rescales its time. After 0.5 s of 2 the clip is at
// 0.25 s, a quarter of its 3 unit rise, hence 0.75. After 3 s the state is past its end and holds
// the last pose, on the child track as well.
TEST_F(ClipTest, StateLengthStretchesTheClipAndOneShotsHoldTheirEndPose) {
    GameObject* o = GameObject::Create("Lifter");
    GameObject::Create("Platform", &o->transform());
    auto* a = o->AddComponent<Animator>();
    AnimatorState lift;
    lift.name = "Lift";
    lift.length = 2;  // the 1 s clip played over 2 s
    lift.clip = Clip("Lifter");
    a->states = {lift};
    Frames(2, kDt);
    EXPECT_NEAR(o->transform().localPosition().y, 0.75f, 1e-5f);
    Frames(10, kDt);
    EXPECT_NEAR(o->transform().localPosition().y, 3.0f, 1e-5f);
    EXPECT_NEAR(o->transform().Find("Platform")->localScale().x, 2.0f, 1e-5f);
}

TEST_F(ClipTest, LegacyAnimationPlaysOnEnableRestartsOnPlayAndStopsAtTheEndOfAOneShot) {
    GameObject* o = GameObject::Create("Panel");
    GameObject::Create("Platform", &o->transform());
    auto* anim = o->AddComponent<Animation>();
    anim->clip = Clip("Lifter");
    // The clip was assigned after the component was added, so switching it off and on gives
    // playAutomatically an enable with a clip in place.
    anim->set_enabled(false);
    anim->set_enabled(true);  // playAutomatically: starts when enabled
    EXPECT_TRUE(anim->isPlaying());
    Frames(2, kDt);
    EXPECT_NEAR(o->transform().localPosition().y, 1.5f, 1e-5f);
    anim->Play();  // from the start again
    Frames(1, kDt);
    EXPECT_NEAR(o->transform().localPosition().y, 0.75f, 1e-5f);
    Frames(4, kDt);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(o->transform().localPosition().y, 3.0f, 1e-5f);

    // PingPong reflects time beyond the 1 s clip: 1.5 s reads the pose at 0.5 s, which is 1.5
    // units up. Stop leaves the object in that pose but sets the time to 0.
    anim->wrapMode = WrapMode::PingPong;
    anim->Play();
    Frames(6, kDt);  // 1.5 s: on the way back
    EXPECT_NEAR(o->transform().localPosition().y, 1.5f, 1e-5f);
    anim->Stop();
    Frames(2, kDt);
    EXPECT_NEAR(o->transform().localPosition().y, 1.5f, 1e-5f);  // stopped where it was
    EXPECT_EQ(anim->time(), 0.0f);
}

// The clip has a track for a child that this object lacks. That track is skipped with a warning
// while the root track still moves the object. The log capture starts before the clip is assigned,
// so it covers both assigning and playing.
TEST_F(ClipTest, MissingTrackTargetWarnsAndTheRestStillPlays) {
    GameObject* o = GameObject::Create("NoPlatform");
    auto* anim = o->AddComponent<Animation>();
    LogCapture log;
    anim->clip = Clip("Lifter");
    anim->Play();
    Frames(2, kDt);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "no child 'Platform'"));
    EXPECT_NEAR(o->transform().localPosition().y, 1.5f, 1e-5f);
}


}  // namespace
