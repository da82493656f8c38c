/*
 * Pins down when components receive their lifecycle calls as objects are created, hidden,
 * reparented and destroyed, and how scaled time drives fixed steps. A recording component writes
 * its one-off callbacks to a shared journal and counts its updates; the tests run a chosen number
 * of frames and compare both. One further test checks world poses in a hierarchy.
 */
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace vuvad;
using vuvad::test::Journal;

namespace {

// Update and FixedUpdate are counted rather than logged, so the journal's last entry stays a
// lifecycle call however many frames run.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    void Awake() override { Journal().push_back(label + ".Awake"); }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override { Journal().push_back(label + ".Start"); }
    void Update() override { updates++; }
    void FixedUpdate() override { fixedUpdates++; }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
    int updates = 0;
    int fixedUpdates = 0;
};

struct LifecycleTest : ::testing::Test, vuvad::test::EngineFixture {
    LifecycleTest() { Journal().clear(); }
};

// Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first frame
// and comes once, however many follow.
TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    GameObject* o = GameObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Journal().back(), "r.Start");
    EXPECT_EQ(r->updates, 1);
    Frames(2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r.Start"), 1);
    EXPECT_EQ(r->updates, 3);
}

// The child is active itself, but its hidden parent makes it inactive in the hierarchy, which is
// what holds back Awake.
TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenShown) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    parent->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Frames(1);
    EXPECT_EQ(r->updates, 0);
    parent->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Shown and hidden again with no frame in between, so Start never falls due.
    parent->SetActive(false);
    EXPECT_EQ(Journal().back(), "r.OnDisable");
    Frames(1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r.Start"), 0);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsGoNull) {
    GameObject* o = GameObject::Create("A");
    GameObject* child = GameObject::Create("B", &o->transform());
    auto* r = o->AddComponent<Recorder>();
    auto* rc = child->AddComponent<Recorder>();
    // Set after AddComponent, so the child's Awake and OnEnable were logged as "r"; clearing the
    // journal below drops them.
    rc->label = "c";
    Ref<Recorder> ref(r);
    Ref<GameObject> childRef(child);
    Frames(1);
    Journal().clear();
    Destroy(o);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.OnDisable", "c.OnDisable", "r.OnDestroy", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DisablingComponentStopsUpdatesNotObject) {
    GameObject* o = GameObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    Frames(1);
    r->set_enabled(false);
    Frames(3);
    // One update from the first frame and none from the three disabled ones; enabling again adds
    // just one.
    EXPECT_EQ(r->updates, 1);
    r->set_enabled(true);
    Frames(1);
    EXPECT_EQ(r->updates, 2);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    GameObject* o = GameObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    // A tiny first frame gets the start-up out of the way before counting begins.
    Frames(1, 0.001f);
    r->fixedUpdates = 0;
    Frames(50, 0.02f);  // one second
    // 50 frames of 0.02 s make one second and about 50 steps; the tolerance of 1 allows for
    // rounding in the summed time.
    EXPECT_NEAR(r->fixedUpdates, 50, 1);
    // At scale 0 no game time passes, so ten more frames must leave the count as it was.
    Time::SetTimeScale(0);
    Frames(10, 0.02f);
    EXPECT_NEAR(r->fixedUpdates, 50, 1);
    Time::SetTimeScale(1);
    r->fixedUpdates = 0;
    Frames(1, 5.0f);  // a stall: bounded catch-up
    // At the rate seen above, 5 seconds would call for about 250 steps; the setting caps what a
    // single frame may run.
    EXPECT_LE(r->fixedUpdates, engine.settings().maxFixedStepsPerFrame);
}

TEST_F(LifecycleTest, HierarchyWorldPose) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", &p->transform());
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    c->transform().SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about Y takes the local offset (0, 0, 1) to (1, 0, 0); adding the
    // parent's (1, 0, 0) gives (2, 0, 0).
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // Detaching keeps the world position, so x stays 2 although the local offset was (0, 0, 1).
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 2, 1e-5);
    EXPECT_EQ(p->transform().Find("C"), nullptr);
}

TEST_F(LifecycleTest, ReparentingChangesActiveState) {
    GameObject* hidden = GameObject::Create("H");
    hidden->SetActive(false);
    GameObject* o = GameObject::Create("O");
    o->AddComponent<Recorder>();
    Journal().clear();
    o->transform().SetParent(&hidden->transform());
    // Moving under a hidden parent disables the component at once, without a frame and without
    // destroying it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.OnDisable"}));
    o->transform().SetParent(nullptr);
    EXPECT_EQ(Journal().back(), "r.OnEnable");
}

}  // namespace
