/*
 * Box walls, loose blocks, glass, pickables and coins are each set up in a simulated world and
 * checked for how they answer the player's ball. In most tests the ball starts near the origin and
 * runs along +z into the object, so the distances and waiting times are chosen together. Contacts
 * reach some components through a ContactRelay, whose entries are built by Call from an operation
 * name. The glass and pickable tests have no player and call the component directly.
 */
#include "engine/core/Time.h"
#include "game/merge/BlocksScatter.h"
#include "game/merge/Collectable.h"
#include "game/merge/ContactRelay.h"
#include "game/merge/DestructableCubePiece.h"
#include "game/merge/Pickable.h"
#include "game/merge/WallBreak.h"
#include "game/shell/CurrencyCounter.h"
#include "tests/game/merge/MergeWorld.h"

namespace merge_test {
namespace {

// A call on `target`, with the other object of the contact as its argument when `withOther`.
ActionEntry Call(Component& target, const char* operation, bool withOther = false) {
    ActionEntry e;
    e.target = Ref<Object>(&target);
    // The argument kind asked for here must agree with argumentIsOther: RepelBall is looked up as
    // taking the other object, Collect as taking nothing.
    e.operation = target.typeInfo()->FindOperation(operation, withOther ? ArgKind::Object : ArgKind::None);
    e.argumentIsOther = withOther;
    return e;
}

struct HazardsTest : ::testing::Test, MergeWorld {
    struct BoxWall {
        DestructableCubePiece* wall;
        std::vector<Rigidbody*> boxes;
    };
    // A box wall across the road: the trigger that turns solid, with three stacked kinematic boxes
    // at its back, so the ball is inside the trigger before it meets them.
    static BoxWall MakeBoxWall(int value, float z) {
        // The trigger is 3 deep and the boxes fill its last unit. For a wall at z = 8 the trigger
        // spans 6.5 to 9.5 and the boxes 8.5 to 9.5, which leaves the ball 2 units in which the
        // wall can decide.
        GameObject* o = Box("BoxWall" + std::to_string(value), "Wall", L::Wall, Vector3(0, 1.5f, z),
                            Vector3(20, 3, 3), true);
        BoxWall w{o->AddComponent<DestructableCubePiece>(), {}};
        w.wall->value = value;
        for (int i = 0; i < 3; ++i) {
            GameObject* box = Box("Box", "Untagged", L::Wall, Vector3(0, 0.5f + static_cast<float>(i), z + 1.0f),
                                  Vector3(1, 1, 1), false);
            auto* body = box->AddComponent<Rigidbody>();
            // Kinematic bodies hold the stack still until the wall scatters; the tests read this
            // flag to tell whether it did.
            body->isKinematic = true;
            w.wall->allBoxes.emplace_back(box);
            w.boxes.push_back(body);
        }
        return w;
    }
};

TEST_F(HazardsTest, BoxWallLetsThroughOnlyABallOfItsValue) {
    // A ball passes when its value is equal to or above the wall's: 16 goes through 8, while 4 is
    // stopped.
    struct Case {
        int player;
        int wall;
        bool passes;
    } cases[] = {{8, 8, true}, {16, 8, true}, {4, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " against " + std::to_string(c.wall));
        Ground(-5, 60);
        Player p = MakePlayer(Vector3(0, 0.5f, 0), c.player);
        BoxWall w = MakeBoxWall(c.wall, 8);
        Steps(2);
        p.controller->StartMovement(true);
        Seconds(2.0f);
        EXPECT_EQ(w.wall->scattered, c.passes);
        // The shield stays a trigger for a ball that may pass and turns solid for one that may
        // not.
        EXPECT_EQ(w.wall->sheild->isTrigger(), c.passes);
        // The back of the wall is at 9.5, so a z above 10 means the ball came out on the far side.
        EXPECT_EQ(p.object->transform().position().z > 10.0f, c.passes);
        for (Rigidbody* box : w.boxes) EXPECT_EQ(static_cast<bool>(box->isKinematic), !c.passes);
        // Each case builds its own ground, player and wall in the same place, so the old ones have
        // to go first.
        engine.DestroyAllNow(false);
    }
}

// A course that ends in box walls: the ball breaks what it can and the first stronger wall throws
// it back, which completes the level.
TEST_F(HazardsTest, BoxWallEndingCompletesTheLevel) {
    Ground(-5, 80);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    Level level = MakeLevel(&p);
    MakeBoxWall(8, 6);
    BoxWall stronger = MakeBoxWall(16, 14);
    // The stronger wall turns solid for the weaker ball, so their meeting is a collision. With the
    // trigger side switched off, RepelBall waits for that hit and is not called as the ball enters
    // the volume.
    auto* relay = stronger.wall->gameObject().AddComponent<ContactRelay>();
    relay->onTrigger = false;
    relay->onCollision = true;
    relay->onContact.AddEntry(Call(*stronger.wall, "RepelBall", true));
    Steps(2);
    p.controller->StartMovement(true);
    // The ball of 8 first goes through the wall of 8 at z = 6, then meets the wall of 16 at z =
    // 14. The front of that wall is at 12.5, so a ball thrown back ends below 13.
    Seconds(2.0f);
    EXPECT_TRUE(level.manager->IsLevelCompleted());
    EXPECT_FALSE(p.controller->startRun);
    EXPECT_FLOAT_EQ(p.body->mass, 2.0f);
    EXPECT_LT(p.object->transform().position().z, 13.0f);
    EXPECT_FALSE(stronger.wall->scattered);
}

TEST_F(HazardsTest, LoosePropsRestUntilThePlayerKnocksThem) {
    Ground(-5, 60);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    GameObject* block = Box("Block", "Untagged", L::Wall, Vector3(0, 0.5f, 5), Vector3(1, 1, 1), false);
    auto* body = block->AddComponent<Rigidbody>();
    block->AddComponent<BlocksScatter>();
    Steps(2);
    // The body was added as an ordinary dynamic one; BlocksScatter is what makes it kinematic at
    // the start.
    EXPECT_TRUE(body->isKinematic);
    p.controller->StartMovement(true);
    Seconds(0.6f);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_GT(block->transform().position().z, 6.0f);
}

TEST_F(HazardsTest, GlassPiecesFlyByTheirNames) {
    GameObject* wall = GameObject::Create("GlassWall");
    auto* glass = wall->AddComponent<WallBreak>();
    glass->value = 16;
    glass->alphabet = u'B';
    GameObject* label = GameObject::Create("Label", &wall->transform());
    glass->textOnWall = label->AddComponent<TextMesh3D>();
    GameObject* pieces = GameObject::Create("Pieces", &wall->transform());
    std::vector<Rigidbody*> bodies;
    float x = -4.0f;
    // The name picks the direction: Up flies along +y and Left along -x, while Shard, which names
    // no direction, goes up as well.
    for (const char* name : {"Up", "Shard", "Left"}) {
        GameObject* piece = GameObject::Create(name, &pieces->transform());
        // x grows before it is used, so the pieces stand at 0, 4 and 8, far enough apart not to
        // push each other.
        piece->transform().SetPosition(Vector3(x += 4.0f, 0, 0));
        piece->AddComponent<BoxCollider>();
        bodies.push_back(piece->AddComponent<Rigidbody>());
        // Without gravity the speed read one step after the break is still close to the 15 it was
        // given.
        bodies.back()->useGravity = false;
    }
    glass->glassPieces = pieces;
    pieces->SetActive(false);
    Steps(1);
    EXPECT_EQ(glass->textOnWall->text, "16B");

    glass->BreakWall();
    Steps(1);
    EXPECT_TRUE(pieces->activeSelf());
    EXPECT_FALSE(label->activeSelf());
    EXPECT_NEAR(bodies[0]->velocity().y, 15.0f, 1.0f);
    EXPECT_NEAR(bodies[1]->velocity().y, 15.0f, 1.0f);
    EXPECT_NEAR(bodies[2]->velocity().x, -15.0f, 1.0f);
}

TEST_F(HazardsTest, PickableSettlesInTheLifterThenRaisesItsEventOnce) {
    GameObject* lifter = GameObject::Create("Lifter");
    GameObject* crate = GameObject::Create("Crate", &lifter->transform());
    auto* pick = crate->AddComponent<Pickable>();
    pick->targetPosition = Vector3(0, 2, 0);
    pick->targetScale = Vector3(0.5f, 0.5f, 0.5f);
    pick->targetRotation = Vector3(0, 90, 0);
    int picked = 0;
    float pickedAt = 0;
    pick->onPick.AddListener([&] {
        ++picked;
        pickedAt = Time::time();
    });
    Steps(1);
    const float start = Time::time();
    // With false the crate moves to its target over about a second and raises the event on
    // arrival. Waiting two seconds leaves time for a second event to show up, if there were one.
    pick->SetPickablePositionInLifter(false);
    Seconds(2.0f);
    EXPECT_EQ(picked, 1);
    EXPECT_NEAR(pickedAt - start, 1.0f, 0.05f);
    EXPECT_EQ(crate->transform().localPosition(), pick->targetPosition);
    EXPECT_EQ(crate->transform().localRotation(), Quaternion::Euler(0, 90, 0));

    GameObject* other = GameObject::Create("Other", &lifter->transform());
    auto* instant = other->AddComponent<Pickable>();
    instant->targetPosition = Vector3(1, 1, 1);
    // With true the position is set within the call, so it is checked without a step in between.
    instant->SetPickablePositionInLifter(true);
    EXPECT_EQ(other->transform().localPosition(), Vector3(1, 1, 1));
}

TEST_F(HazardsTest, CoinsAddToTheLevelTallyThenGo) {
    auto* counter = GameObject::Create("Counter")->AddComponent<CurrencyCounter>();
    Ground(-5, 60);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 2);
    GameObject* coin = Zone("Coin", Vector3(0, 0.5f, 4), Vector3(2, 2, 1));
    auto* collectable = coin->AddComponent<Collectable>();
    auto* relay = coin->AddComponent<ContactRelay>();
    relay->onContact.AddEntry(Call(*collectable, "Collect"));
    Steps(2);
    p.controller->StartMovement(true);
    Seconds(0.5f);
    // The front of the coin is at z = 3.5, which the ball passes within the half second. One
    // contact pays 5.
    EXPECT_EQ(counter->GetCoinsReward(), 5);
    // Collected again before it goes: paid again.
    collectable->Collect();
    EXPECT_EQ(counter->GetCoinsReward(), 10);
    // Collecting does not hide the coin at once. It stays active for a while, which is why the
    // second call above can still pay.
    EXPECT_TRUE(coin->activeSelf());
    Seconds(1.1f);
    EXPECT_FALSE(coin->activeSelf());
}

}  // namespace
}  // namespace merge_test
