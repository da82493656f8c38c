/*
 * These tests build balls and layouts by hand in a small simulated world, step it, and read back
 * values, labels and visibility. The world comes from MergeWorld, which the fixture inherits and
 * through which the engine, the log and the stepping helpers are shared. The merge tests follow
 * one order: create the objects, step once, give values and velocities, let physics bring the
 * balls together, then look at which ball is still active. The player ball test calls the trigger
 * handlers directly instead, and the layout test compares positions after a single step.
 */
#include <set>

#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "engine/math/Random.h"
#include "game/merge/BallMerging.h"
#include "game/merge/BallModifier.h"
#include "game/merge/BallValue.h"
#include "game/merge/PlayerBallScript.h"
#include "game/merge/StackLayout.h"
#include "tests/game/merge/MergeWorld.h"

namespace merge_test {
namespace {

// googletest constructs a new fixture for each test, so the world inherited here is set up anew
// each time. Cases looped inside one test share it and have to clear up after themselves.
struct BallValuesTest : ::testing::Test, MergeWorld {
    // A labelled ball with one visual (and label) per value of the table.
    static BallModifier* Labelled(const std::string& name, Vector3 at, bool random = false) {
        GameObject* o = GameObject::Create(name);
        o->set_tag("Ball");
        o->set_layer(L::Ball);
        o->transform().SetPosition(at);
        o->AddComponent<Rigidbody>()->useGravity = false;
        o->AddComponent<SphereCollider>();
        auto* m = o->AddComponent<BallModifier>();
        m->selectBallNumberRandomly = random;
        // The value table is already filled once the component is added. Entries are pushed in
        // table order, so entry k of infinitePlayerBalls shows value k of intNums.
        for (int v : m->intNums) {
            GameObject* visual = GameObject::Create("Visual" + std::to_string(v), &o->transform());
            visual->SetActive(false);
            InfinitePlayerBall entry;
            entry.ballObject = visual;
            entry.numberTxt = visual->AddComponent<TextMesh3D>();
            m->infinitePlayerBalls.push_back(entry);
        }
        return m;
    }
};

TEST_F(BallValuesTest, LabelledBallsMergeOnlyWithTheSameValueAndLetter) {
    // A letter of 0 means no letter. Equal value and letter are needed but not enough: 1024A +
    // 1024A gives 2048A, while two balls of 2048 stay apart with or without a letter.
    struct Case {
        int a;
        char16_t la;
        int b;
        char16_t lb;
        bool merges;
    } cases[] = {
        {1024, u'A', 1024, u'A', true}, {2048, u'A', 2048, u'A', false}, {2048, 0, 2048, 0, false},
        {1024, u'A', 1024, 0, false},   {8, 0, 8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameData::MyScripts::BallValue::Label(c.a, c.la) + " + " + GameData::MyScripts::BallValue::Label(c.b, c.lb));
        // The centres start 2.4 apart and close at 3 + 3 = 6 units a second. Half a second covers
        // 3 units, enough to make them touch, and with gravity off they stay on the same line.
        BallModifier* a = Labelled("A", Vector3(-1.2f, 5, 0));
        BallModifier* b = Labelled("B", Vector3(1.2f, 5, 0));
        // The step comes before the values are set, so work done on a component's first frame
        // cannot replace them.
        Steps(1);
        a->SetSpecificStringValue(c.a, c.la);
        b->SetSpecificStringValue(c.b, c.lb);
        a->GetComponent<Rigidbody>()->SetVelocity(Vector3(3, 0, 0));
        b->GetComponent<Rigidbody>()->SetVelocity(Vector3(-3, 0, 0));
        Seconds(0.5f);
        // Either ball may be the one that is swallowed, so the test asks only whether one of them
        // was hidden and picks the survivor afterwards.
        const bool oneGone = !a->gameObject().activeSelf() || !b->gameObject().activeSelf();
        EXPECT_EQ(oneGone, c.merges);
        if (c.merges) {
            BallModifier* survivor = a->gameObject().activeSelf() ? a : b;
            EXPECT_EQ(survivor->mainValue, 2 * c.a);
            EXPECT_EQ(survivor->character, c.la);
            EXPECT_EQ(survivor->GetBallText()->text, GameData::MyScripts::BallValue::Label(2 * c.a, c.la));
        }
        // The next case puts its balls at the same two positions; leftovers from this one would
        // collide with them and spoil the result.
        engine.DestroyAllNow(false);
    }
}

TEST_F(BallValuesTest, RandomStartPastTheTopValueMovesToTheNextTier) {
    // A fixed seed makes the draws the same on every run.
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) {
        BallModifier* m = Labelled("Ball", Vector3(0, 5, 0));
        // The draw is centred on 2048, the top value, and wraps round to a small number with the
        // letter A. A new ball each round means no draw starts from the letter left by an earlier
        // one.
        m->SetStringValueRandom(2048);
        EXPECT_EQ(m->character, u'A');
        EXPECT_TRUE(m->mainValue == 2 || m->mainValue == 4 || m->mainValue == 8) << m->mainValue;
        EXPECT_EQ(m->GetBallText()->text, std::to_string(m->mainValue) + "A");
        EXPECT_EQ(m->currentBall.ballObject->transform().localScale(), Vector3(2, 2, 2));
        EXPECT_TRUE(m->currentBall.ballObject->activeSelf());
    }
    // Near 64: one of 32, 64, 128 with no letter.
    BallModifier* m = Labelled("Ball", Vector3(0, 5, 0));
    std::set<int> seen;
    // The same ball is drawn again and again, so the result has to depend on the argument 64 and
    // not on the last value. Comparing whole sets checks both that nothing else turns up and that
    // half, same and double all do.
    for (int i = 0; i < 60; ++i) {
        m->SetStringValueRandom(64);
        seen.insert(m->mainValue);
    }
    EXPECT_EQ(seen, (std::set<int>{32, 64, 128}));
    EXPECT_EQ(m->character, 0);
}

TEST_F(BallValuesTest, FreeBallsMergeWithEachOther) {
    auto makeBall = [](const std::string& name, float x) {
        GameObject* o = FreeBall(8, Vector3(x, 5, 0));
        o->set_name(name);
        o->GetComponent<Rigidbody>()->useGravity = false;
        auto* merging = o->AddComponent<BallMerging>();
        // Two balls of 8 make 16, so each ball also needs a hidden visual for 16 to switch to.
        for (int v : {8, 16}) {
            GameObject* visual = GameObject::Create("Visual" + std::to_string(v), &o->transform());
            visual->SetActive(v == 8);
            PlayerBall entry;
            entry.ballNumber = v;
            entry.ballObject = visual;
            merging->playerBalls.push_back(entry);
            if (v == 8) merging->currentBall = entry;
        }
        merging->currentBall.ballNumber = 8;
        return o;
    };
    GameObject* a = makeBall("A", -1.2f);
    GameObject* b = makeBall("B", 1.2f);
    Steps(1);
    a->GetComponent<Rigidbody>()->SetVelocity(Vector3(3, 0, 0));
    b->GetComponent<Rigidbody>()->SetVelocity(Vector3(-3, 0, 0));
    Seconds(0.5f);
    // Exactly one ball must be left. If both or neither were active, survivor and swallowed below
    // would not describe a merge.
    ASSERT_NE(a->activeSelf(), b->activeSelf());
    GameObject* survivor = a->activeSelf() ? a : b;
    GameObject* swallowed = a->activeSelf() ? b : a;
    EXPECT_EQ(survivor->GetComponent<Ball>()->GetNumber(), 16);
    EXPECT_TRUE(swallowed->GetComponent<Ball>()->IsBallMerged());
    EXPECT_TRUE(survivor->transform().Find("Visual16")->gameObject().activeSelf());
    EXPECT_FALSE(survivor->transform().Find("Visual8")->gameObject().activeSelf());
    // Shrunk by 0.1, then back to its scale with an overshoot over a second.
    Seconds(1.2f);
    EXPECT_NEAR(survivor->transform().Find("Visual16")->transform().localScale().x, 1.0f, 1e-3f);
}

TEST_F(BallValuesTest, ReducedPlayerBallDoublesAndHalvesWithoutKeepingAnything) {
    GameObject* o = GameObject::Create("Player");
    o->set_tag("Player");
    o->AddComponent<Rigidbody>();
    o->AddComponent<SphereCollider>();
    auto* script = o->AddComponent<PlayerBallScript>();
    GameObject* effect = GameObject::Create("MergeEffect", &o->transform());
    effect->SetActive(false);
    // The ball starts at 4 with visuals for 2, 4 and 8. One halving has a visual to go to, a
    // second one from 2 does not.
    for (int v : {2, 4, 8}) {
        GameObject* visual = GameObject::Create("Visual" + std::to_string(v), &o->transform());
        visual->SetActive(v == 4);
        PlayerBallScript::PlayerBall entry;
        entry.ballNumber = v;
        entry.ballObject = visual;
        script->playerBalls.push_back(entry);
        if (v == 4) script->currentBall = entry;
    }
    // The zone stands 20 units from the player, so the contacts come from the direct calls below
    // and not from physics.
    GameObject* obstacle = Zone("Obstacle", Vector3(0, 0, 20), Vector3(1, 1, 1), L::Obstacle);
    Steps(1);
    script->OnTriggerEnter(*obstacle->GetComponent<Collider>());
    // A second enter without an exit between has no effect: 4 becomes 2 and stays there. The exit
    // below makes the obstacle count again, and the next enter then tries 2 / 2 = 1.
    script->OnTriggerEnter(*obstacle->GetComponent<Collider>());
    EXPECT_EQ(script->currentBall.ballNumber, 2);
    script->OnTriggerExit(*obstacle->GetComponent<Collider>());
    // Below 2 there is no visual: the ball stays as it is.
    script->OnTriggerEnter(*obstacle->GetComponent<Collider>());
    EXPECT_EQ(script->currentBall.ballNumber, 2);
    EXPECT_FALSE(o->IsPendingDestroy());
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "no ball visual for value 1"));
}

TEST_F(BallValuesTest, LayoutsPlaceTheirObjects) {
    // The root has to be set before the prefab is loaded by its relative name.
    Resources::SetRoot(VUVAD_ASSETS_DIR);
    GameObject* stack = GameObject::Create("Stack");
    auto* layout = stack->AddComponent<StackLayout>();
    layout->prefab = Resources::Load<Prefab>("merge/Block");
    // The second numbers add up to the objects created: 2 + 1 = 3.
    layout->layers = {{0, 2}, {1, 1}};
    layout->xSpace = 2;
    layout->ySpace = 3;
    layout->xGap = 1;
    Steps(1);
    ASSERT_EQ(layout->balls.size(), 3u);
    // Every frame object k sits at (xGap + xSpace (k mod n), yGap + ySpace (k mod n), 0).
    EXPECT_EQ(layout->balls[0]->transform().localPosition(), Vector3(1, 0, 0));
    // Object 1 gives x = 1 + 2 x 1 = 3 and y = 0 + 3 x 1 = 3. For object 2 the remainder is 0
    // again, which puts it on the same spot as object 0.
    EXPECT_EQ(layout->balls[1]->transform().localPosition(), Vector3(3, 3, 0));
    EXPECT_EQ(layout->balls[2]->transform().localPosition(), Vector3(1, 0, 0));

    GameObject* triangle = GameObject::Create("Triangle");
    auto* tri = triangle->AddComponent<TriangleLayout>();
    tri->baseWidth = 2;
    tri->heightIncrement = 0.5f;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(GameObject::Create("O"));
        tri->AddObject(&objects.back()->transform());
    }
    Steps(1);
    // Heights rise by the increment: 0, 0.5, 1. The x of 1 is half the base width of 2, and
    // 1.7320508 is 2 x sqrt(3) / 2, the height of an equilateral triangle with side 2.
    EXPECT_EQ(objects[0]->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(objects[1]->transform().position(), Vector3(1, 0.5f, 0));
    EXPECT_EQ(objects[2]->transform().position(), Vector3(0, 1, 1.7320508f));
}

}  // namespace
}  // namespace merge_test
