/*
 * Checks which collision and trigger callbacks objects get, in what order and with what contents.
 * ContactLog components record the callbacks as strings such as TriggerEnter:Zone; Changes gives
 * the enters and exits without the stays, while events holds them all. Most scenes are arranged,
 * stepped and then changed, and the logs are compared after the next step, when contacts have been
 * worked out again. Others change the scene from inside a callback or destroy an object in a frame
 * without a step.
 */
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

struct ContactTest : ::testing::Test, PhysicsFixture {};

using Events = std::vector<std::string>;

TEST_F(ContactTest, LandingBallSeesTheGroundAndTheGroundSeesTheBall) {
    auto* groundLog = Box("Ground", {0, -0.5f, 0}, {10, 1, 10})->AddComponent<ContactLog>();
    GameObject* ball = Sphere("Ball", {0, 1, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(40);
    EXPECT_EQ(ballLog->Changes(), Events{"CollisionEnter:Ground"});
    EXPECT_EQ(groundLog->Changes(), Events{"CollisionEnter:Ball"});
    EXPECT_GT(ballLog->Count("CollisionStay:Ground"), 0);

    ASSERT_EQ(ballLog->enters.size(), 1u);
    const Collision& hit = ballLog->enters[0];
    EXPECT_EQ(hit.collider(), groundLog->GetComponent<BoxCollider>());
    // The ground has no Rigidbody, so the ball's collision names only its collider; the ground's
    // own record does name the ball's body.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    ASSERT_GE(hit.contactCount(), 1);
    EXPECT_GT(hit.GetContact(0).normal.y, 0.99f) << "from the ground towards the ball";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0, 0.05f);
    // The ball drops 0.5 before touching, which gives about sqrt(2 * 9.81 * 0.5) = 3.1 downwards.
    // Zero minus that is positive.
    EXPECT_GT(hit.relativeVelocity.y, 3.0f) << "the ground's velocity minus the falling ball's";
    const Collision& seen = groundLog->enters.at(0);
    // Both sides report the same contact from their own view, so the normal and the relative
    // velocity change sign.
    EXPECT_LT(seen.GetContact(0).normal.y, -0.99f);
    EXPECT_LT(seen.relativeVelocity.y, -3.0f);
    EXPECT_EQ(seen.rigidbody(), ball->GetComponent<Rigidbody>());

    // The move alone reports nothing; the step after it finds the pair apart and sends the exit to
    // both sides.
    ball->transform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(ballLog->Changes(), (Events{"CollisionEnter:Ground", "CollisionExit:Ground"}));
    EXPECT_EQ(groundLog->Changes().back(), "CollisionExit:Ball");
}

TEST_F(ContactTest, SleepingPairsStopStaying) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Sphere("Ball", {0, 0.5f, 0});
    auto* log = ball->AddComponent<ContactLog>();
    Steps(200);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    // Drops the enter and the stays from the time before the ball slept, so that only new
    // callbacks count.
    log->events.clear();
    Steps(5);
    EXPECT_TRUE(log->events.empty());
    ball->GetComponent<Rigidbody>()->WakeUp();
    Steps(1);
    // The pair was kept during sleep, so waking goes on with a stay.
    EXPECT_EQ(log->events, Events{"CollisionStay:Ground"}) << "still touching: no new enter";
}

// A kinematic body left where it is sleeps after its first step, so a trigger it stands in is
// not tested again every step; moving it wakes it, and what it meets hears of it at once.
TEST_F(ContactTest, AStillKinematicBodySleepsUntilItIsMoved) {
    // Lambdas that capture nothing convert to plain function pointers, so both ways of moving fit
    // in one table.
    const struct {
        const char* name;
        void (*move)(Rigidbody&);
    } moves[] = {
        {"MovePosition", [](Rigidbody& b) { b.MovePosition({5, 0, 0}); }},
        {"moving its transform", [](Rigidbody& b) { b.transform().SetPosition({5, 0, 0}); }},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        GameObject* target = Box("Target", {5, 0, 0}, {2, 2, 2}, true);
        auto* zoneLog = zone->AddComponent<ContactLog>();
        auto* targetLog = target->AddComponent<ContactLog>();
        GameObject* pin = Box("Pin", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        auto* body = pin->AddComponent<Rigidbody>();
        body->isKinematic = true;
        Steps(3);
        // Looks at the first event only, because stays may have followed by now.
        EXPECT_EQ(zoneLog->events.front(), "TriggerEnter:Pin");
        zoneLog->events.clear();
        Steps(5);
        EXPECT_TRUE(zoneLog->events.empty()) << "asleep, still inside";
        m.move(*body);
        Steps(1);
        // The zone reaches from -1 to 1 and the target from 4 to 6, so the move to 5 leaves one
        // and enters the other within a single step.
        EXPECT_EQ(zoneLog->Changes(), Events{"TriggerExit:Pin"});
        EXPECT_EQ(targetLog->Changes(), Events{"TriggerEnter:Pin"});
        // Empties the scene, or the next round's zone and target would overlap the ones left from
        // this round.
        engine.DestroyAllNow(true);
    }
}

// Steps where one pair begins and another ends leave the pairs that go on as they were: an awake
// one stays every step, a sleeping one neither stays nor ends.
TEST_F(ContactTest, PairsGoingOnAreKeptWhileOthersBeginAndEnd) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* sleeper = Sphere("Sleeper", {-10, 0.5f, 0});
    auto* sleeperLog = sleeper->AddComponent<ContactLog>();
    Box("Hall", {0, 5, 0}, {6, 2, 6}, true);
    GameObject* resident = Sphere("Resident", {0, 5, 0});
    Floating(resident)->SetVelocity({0.5f, 0, 0});  // slow enough to stay inside, too fast to sleep
    auto* residentLog = resident->AddComponent<ContactLog>();
    // The gate reaches from 14.5 to 15.5. With a radius of 0.5 the runner touches it from x = 14
    // to x = 16, high above the hall, which ends at y = 6.
    Box("Gate", {15, 10, 0}, {1, 2, 2}, true);
    GameObject* runner = Sphere("Runner", {0, 10, 0});
    Floating(runner)->SetVelocity({5, 0, 0});  // through the gate at about 3 s
    auto* runnerLog = runner->AddComponent<ContactLog>();

    // Long enough for the sleeper to settle but too short for the runner to reach the gate; the
    // two asserts hold the scene to that before the second stretch.
    Steps(140);
    ASSERT_TRUE(sleeper->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(runnerLog->events.empty());
    const int sleeperEvents = static_cast<int>(sleeperLog->events.size());
    Steps(60);
    EXPECT_EQ(runnerLog->Changes(), (Events{"TriggerEnter:Gate", "TriggerExit:Gate"}));
    // Counts all events, stays included, so an equal number means that the sleeping pair was
    // neither repeated nor ended while the gate's pair came and went.
    EXPECT_EQ(static_cast<int>(sleeperLog->events.size()), sleeperEvents);
    EXPECT_EQ(sleeperLog->Changes(), Events{"CollisionEnter:Ground"});
    EXPECT_EQ(residentLog->Changes(), Events{"TriggerEnter:Hall"});
    // 140 + 60 = 200 steps, and the first one reports the enter instead of a stay.
    EXPECT_EQ(residentLog->Count("TriggerStay:Hall"), 199) << "every step after the first";
}

// A ball's body sits on its root, its collider on a child, as in the game's prefabs.
struct SplitBall {
    GameObject* root;
    GameObject* shell;
    ContactLog* rootLog;
    ContactLog* shellLog;
};

// Puts a log on both objects so that tests can tell who hears a callback. The shell has no body of
// its own; its collider belongs to the body on the root.
SplitBall MakeSplitBall(Vector3 at) {
    SplitBall b;
    b.root = GameObject::Create("Ball");
    b.root->transform().SetPosition(at);
    b.root->AddComponent<Rigidbody>();
    b.shell = GameObject::Create("Shell", &b.root->transform());
    b.shell->AddComponent<SphereCollider>();
    b.rootLog = b.root->AddComponent<ContactLog>();
    b.shellLog = b.shell->AddComponent<ContactLog>();
    return b;
}

TEST_F(ContactTest, OtherIsTheBodysObjectForContactsAndTheCollidersForTriggers) {
    auto* groundLog = Box("Ground", {0, -0.5f, 0}, {10, 1, 10})->AddComponent<ContactLog>();
    auto* zoneLog = Box("Zone", {0, 3, 0}, {2, 1, 2}, true)->AddComponent<ContactLog>();
    SplitBall ball = MakeSplitBall({0, 5, 0});
    // The ball falls from 5 through the zone between 2.5 and 3.5 and then lands, so one run gives
    // both triggers and a collision.
    Steps(80);
    EXPECT_EQ(groundLog->Changes(), Events{"CollisionEnter:Ball"});
    EXPECT_EQ(groundLog->enters.at(0).collider(), ball.shell->GetComponent<SphereCollider>());
    EXPECT_EQ(groundLog->enters.at(0).transform(), &ball.root->transform());
    // Triggers name the object that holds the collider, the shell, whereas the ground's collision
    // named the root.
    EXPECT_EQ(zoneLog->Changes(), (Events{"TriggerEnter:Shell", "TriggerExit:Shell"}));
    // Both the collider's object and the body's object hear every callback.
    const Events expected{"TriggerEnter:Zone", "TriggerExit:Zone", "CollisionEnter:Ground"};
    EXPECT_EQ(ball.rootLog->Changes(), expected);
    EXPECT_EQ(ball.shellLog->Changes(), expected);
}

TEST_F(ContactTest, TriggerPairsNeedARigidBody) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> make;  // turns the visitor into its kind
        bool reported;
    };
    // What counts is a body on at least one side. The zone has none, so the visitor has to bring
    // it; kinematic or dynamic makes no difference, nor does the visitor being a trigger itself.
    const Case cases[] = {
        {"static collider", [](GameObject*) {}, false},
        {"static trigger", [](GameObject* o) { o->GetComponent<Collider>()->SetTrigger(true); }, false},
        {"kinematic body", [](GameObject* o) { o->AddComponent<Rigidbody>()->isKinematic = true; }, true},
        {"dynamic body", [](GameObject* o) { o->AddComponent<Rigidbody>()->useGravity = false; }, true},
        {"trigger on a kinematic body",
         [](GameObject* o) {
             o->GetComponent<Collider>()->SetTrigger(true);
             o->AddComponent<Rigidbody>()->isKinematic = true;
         },
         true},
    };
    for (const Case& c : cases) {
        GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        auto* log = zone->AddComponent<ContactLog>();
        // The last argument leaves out the body, so that each case can add its own or none.
        GameObject* visitor = Sphere("Visitor", {0, 0, 0}, 0.5f, false);
        c.make(visitor);
        Steps(2);
        EXPECT_EQ(log->Count("TriggerEnter:Visitor"), c.reported ? 1 : 0) << c.name;
        // Both go before the next case, since it looks for a single enter from a visitor of the
        // same name in the same place.
        Destroy(zone);
        Destroy(visitor);
        Steps(1);
    }
}

TEST_F(ContactTest, TouchingEndsWhenTheOtherSideGoesAway) {
    struct Case {
        const char* name;
        std::function<void(GameObject* ball, GameObject* far)> act;
        bool ballHearsIt;  // the ball's own components still run
    };
    // The zone must hear one exit in every case. The ball hears it only while its own components
    // still run, so not when it is hidden or destroyed. In the last case the two still overlap,
    // but without a body they no longer form a pair.
    const Case cases[] = {
        {"hidden", [](GameObject* b, GameObject*) { b->SetActive(false); }, false},
        {"collider disabled", [](GameObject* b, GameObject*) { b->GetComponent<Collider>()->set_enabled(false); }, true},
        {"destroyed", [](GameObject* b, GameObject*) { Destroy(b); }, false},
        {"teleported out", [](GameObject* b, GameObject*) { b->transform().SetPosition({50, 0, 0}); }, true},
        {"re-parented away", [](GameObject* b, GameObject* far) { b->transform().SetParent(&far->transform(), false); },
         true},
        {"body removed and gone static",
         [](GameObject* b, GameObject*) { Destroy(b->GetComponent<Rigidbody>()); }, true},
    };
    for (const Case& c : cases) {
        GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        auto* zoneLog = zone->AddComponent<ContactLog>();
        GameObject* far = GameObject::Create("Far");
        far->transform().SetPosition({-40, 0, 0});
        GameObject* ball = Sphere("Ball", {0, 0, 0});
        Floating(ball);
        // A Ref turns empty when its object is destroyed, so the log can be tested below even in
        // the case that destroys the ball.
        Ref<ContactLog> ballLog(ball->AddComponent<ContactLog>());
        Ref<GameObject> ballRef(ball);
        Steps(3);
        ASSERT_EQ(zoneLog->Changes(), Events{"TriggerEnter:Ball"}) << c.name;
        ballLog->events.clear();
        c.act(ball, far);
        Steps(2);
        EXPECT_EQ(zoneLog->Changes(), (Events{"TriggerEnter:Ball", "TriggerExit:Ball"})) << c.name;
        if (c.ballHearsIt) {
            EXPECT_EQ(ballLog->Changes(), Events{"TriggerExit:Zone"}) << c.name;
        } else if (ballLog) {
            EXPECT_TRUE(ballLog->events.empty()) << c.name;
        }
        Steps(3);
        // Three more steps must not send the exit a second time.
        EXPECT_EQ(zoneLog->Count("TriggerExit:Ball"), 1) << c.name;
        Destroy(zone);
        Destroy(far);
        Destroy(ballRef.get());
        Steps(1);
    }
}

TEST_F(ContactTest, DestroyedColliderEndsItsContactsInTheSameFrame) {
    auto* zoneLog = Box("Zone", {0, 0, 0}, {2, 2, 2}, true)->AddComponent<ContactLog>();
    GameObject* ball = Sphere("Ball", {0, 0, 0});
    Floating(ball);
    Steps(2);
    Ref<GameObject> ref(ball);
    Destroy(ball);
    // The exit cannot come from a step here, so the end of the contact has to be sent as part of
    // the destruction itself.
    engine.RunFrame(0.001f);  // no fixed step in this frame
    EXPECT_FALSE(ref);
    EXPECT_EQ(zoneLog->Changes(), (Events{"TriggerEnter:Ball", "TriggerExit:Ball"}));
}

// Reacts to a ball entering: destroys it, makes a replacement elsewhere and may hide itself.
class Consumer : public Behaviour {
public:
    int eaten = 0;
    bool hideAfterFirst = false;
    // Runs while the step's callbacks are being handed out. The object passed to Destroy can still
    // be used afterwards, as the move at the end shows. Spares appear from x = 21 on, one unit
    // apart and far from the mouth, so they do not trigger it.
    void OnTriggerEnter(Collider& other) override {
        ++eaten;
        Destroy(other.gameObject());
        GameObject* spare = GameObject::Create("Spare");
        spare->transform().SetPosition({20.0f + static_cast<float>(eaten), 0, 0});
        spare->AddComponent<SphereCollider>();
        spare->AddComponent<Rigidbody>()->useGravity = false;
        other.gameObject().transform().SetPosition({-30, 0, 0});
        if (hideAfterFirst) gameObject().SetActive(false);
    }
};

TEST_F(ContactTest, CallbacksMayDestroyMoveCreateAndHide) {
    GameObject* mouth = Box("Mouth", {0, 0, 0}, {4, 4, 4}, true);
    auto* consumer = mouth->AddComponent<Consumer>();
    // The balls stand at x = -1, -0.5, 0, 0.5 and 1, all inside the mouth, so one step hands out
    // five enters.
    for (int i = 0; i < 5; ++i) Floating(Sphere("Ball" + std::to_string(i), {0.5f * static_cast<float>(i) - 1, 0, 0}));
    Steps(1);
    EXPECT_EQ(consumer->eaten, 5);
    Steps(5);
    // Neither the destroyed balls nor the spares are counted in the later steps.
    EXPECT_EQ(consumer->eaten, 5);
    EXPECT_EQ(GameObject::Find("Ball0"), nullptr);
    EXPECT_NE(GameObject::Find("Spare"), nullptr);

    // Hidden by its own first callback: the rest of this step's callbacks skip it.
    consumer->hideAfterFirst = true;
    for (int i = 0; i < 3; ++i) Floating(Sphere("Late" + std::to_string(i), {0.5f * static_cast<float>(i), 0, 0}));
    Steps(1);
    // Three balls enter together but only the first is eaten, which makes 5 + 1.
    EXPECT_EQ(consumer->eaten, 6);
}

TEST_F(ContactTest, TriggerFlagChangesAtRunTime) {
    GameObject* wall = Box("Wall", {3, 0, 0}, {1, 4, 4});
    auto* log = wall->AddComponent<ContactLog>();
    auto* ball = Floating(Sphere("Ball", {0, 0, 0}));
    ball->SetVelocity({5, 0, 0});
    Steps(40);
    EXPECT_EQ(log->Changes(), Events{"CollisionEnter:Ball"});
    // The wall's near face is at 2.5, so a ball of radius 0.5 stops with its centre near 2.
    EXPECT_LT(ball->transform().position().x, 2.6f) << "the wall stops the ball";
    // The contact does not turn into a trigger pair silently: the collision is ended with an exit
    // and the trigger begins with its own enter.
    wall->GetComponent<Collider>()->SetTrigger(true);
    // The wall has taken the ball's speed, so it needs a new one to go through.
    ball->SetVelocity({5, 0, 0});
    Steps(40);
    EXPECT_EQ(log->Changes(), (Events{"CollisionEnter:Ball", "CollisionExit:Ball", "TriggerEnter:Ball",
                                      "TriggerExit:Ball"}));
    EXPECT_GT(ball->transform().position().x, 4) << "it passes through the trigger";
}

TEST_F(ContactTest, ExitsComeBeforeEnters) {
    Box("A", {0, 0, 0}, {2, 2, 2}, true);
    Box("B", {10, 0, 0}, {2, 2, 2}, true);
    GameObject* ball = Sphere("Ball", {0, 0, 0});
    Floating(ball);
    auto* log = ball->AddComponent<ContactLog>();
    Steps(1);
    // Moves from one trigger into the other, so a single step has both an exit and an enter to
    // report.
    ball->transform().SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_EQ(log->Changes(), (Events{"TriggerEnter:A", "TriggerExit:A", "TriggerEnter:B"}));
}

TEST_F(ContactTest, LayerMatrixAndIgnoredPairsKeepThingsApart) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground->set_layer(9);
    GameObject* zone = Box("Zone", {0, 2, 0}, {2, 1, 2}, true);
    zone->set_layer(9);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Sphere("Ball", {0, 3, 0});
    ball->set_layer(8);
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped: the matrix has no direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(60);
    EXPECT_LT(ball->transform().position().y, -1) << "falls through the ground";
    EXPECT_TRUE(zoneLog->events.empty()) << "the matrix applies to triggers too";

    // Moved to a layer that meets the ground: it lands.
    ball->transform().SetPosition({0, 1, 0});
    // The ball has been falling for 60 steps, and moving it keeps its velocity, so the speed has
    // to be cleared for a gentle landing.
    ball->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    ball->set_layer(10);
    Steps(30);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);

    // Meeting again after the matrix is restored; a single ignored pair still falls through.
    Physics::IgnoreLayerCollision(8, 9, false);
    GameObject* other = Sphere("Other", {3, 1, 0});
    // Ignores just these two colliders, whatever their layers say, so the ball already lying on
    // the same ground stays where it is.
    Physics::IgnoreCollision(*other->GetComponent<Collider>(), *ground->GetComponent<Collider>());
    Steps(60);
    EXPECT_LT(other->transform().position().y, -1);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
