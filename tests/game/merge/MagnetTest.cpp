/*
 * The magnet is granted to a player, gathers balls in its trigger sphere, pulls those that match
 * the player's value, and expires after a countdown. The tests follow that path from
 * StartMagnetEffect to the hidden magnet and timer. The timer is reached through the Controls
 * component that the fixture creates, so it has to exist before a grant. Time counts down only
 * while the player runs, so the order of StartMagnetEffect and StartMovement matters.
 */
#include "engine/ui/Graphic.h"
#include "engine/ui/Ui.h"
#include "game/merge/MagnetPowerUp.h"
#include "game/merge/PlayerController.h"
#include "game/shell/Controls.h"
#include "tests/game/merge/MergeWorld.h"

namespace merge_test {
namespace {

struct MagnetTest : ::testing::Test, MergeWorld {
    Text* timerText = nullptr;
    GameObject* timer = nullptr;

    MagnetTest() {
        // The UI types are registered before the first Text component is added.
        RegisterUiTypes();
        auto* hud = GameObject::Create("HUD")->AddComponent<Controls>();
        timer = GameObject::Create("MagnetTimer");
        timerText = GameObject::Create("TimerText", &timer->transform())->AddComponent<Text>();
        // The timer starts hidden, so seeing it active later shows that a grant turned it on.
        timer->SetActive(false);
        hud->magnetEffectTimer = timer;
    }

    // The magnet child of the player, hidden until granted, with its reach on the magnet layer.
    static MagnetPowerUp* AddMagnet(GameObject* player, float reach, int duration) {
        GameObject* o = GameObject::Create("Magnet", &player->transform());
        o->set_layer(L::Magnet);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->radius = reach;
        // As a trigger the sphere reports balls in reach without pushing them away.
        sphere->SetTrigger(true);
        auto* magnet = o->AddComponent<MagnetPowerUp>();
        magnet->duration = duration;
        o->SetActive(false);
        return magnet;
    }
};

TEST_F(MagnetTest, PullsOnlyBallsOfThePlayersValue) {
    Ground(-5, 100);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    MagnetPowerUp* magnet = AddMagnet(p.object, 6.0f, 30);
    // The pull is a gain on the distance: it must outrun the ball's 10 units a second.
    magnet->magnetForce = 400;
    p.controller->magnetPowerUp = magnet;
    // Both balls stand 4 to the side of the path, inside the reach of 6 as the player goes by.
    // Only the value sets them apart: the 8 is pulled in and makes 16, the 4 does not move.
    GameObject* eight = FreeBall(8, Vector3(-4, 0.5f, 14));
    GameObject* four = FreeBall(4, Vector3(4, 0.5f, 14));
    Steps(2);
    p.controller->StartMagnetEffect();
    p.controller->StartMovement(true);
    Seconds(2.0f);
    EXPECT_EQ(p.merge->GetPlayerNumber(), 16);
    EXPECT_FALSE(eight->activeSelf());
    EXPECT_NEAR(four->transform().position().x, 4.0f, 0.01f);
    EXPECT_NEAR(four->transform().position().z, 14.0f, 0.01f);
}

TEST_F(MagnetTest, AfterAMergeACaughtBallOfTheOldValueIsLeftAlone) {
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    // This test has no ground, so gravity is off for the player and both balls to keep them level.
    p.body->useGravity = false;
    MagnetPowerUp* magnet = AddMagnet(p.object, 6.0f, 30);
    p.controller->magnetPowerUp = magnet;
    GameObject* a = FreeBall(8, Vector3(3, 0.5f, 0));
    GameObject* b = FreeBall(8, Vector3(-3, 0.5f, 0));
    for (GameObject* ball : {a, b}) ball->GetComponent<Rigidbody>()->useGravity = false;
    Steps(1);
    p.controller->StartMagnetEffect();
    // The magnet's sphere has just been switched on; physics needs to step before the balls inside
    // it are reported as caught.
    Steps(2);
    ASSERT_EQ(magnet->caughtRigidbodies.size(), 2u);
    // Calling the merge directly raises the player to 16 while b, still an 8, remains in the
    // caught list.
    p.merge->HitBall(a);
    ASSERT_EQ(p.merge->GetPlayerNumber(), 16);
    // Earlier pulls may have left b moving. From a velocity of zero, a pull by the next call would
    // show.
    b->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    magnet->AttractBallsByMagnet();
    Steps(1);
    EXPECT_EQ(b->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
    // The swallowed ball left the reach when it was hidden; the other one stays caught.
    ASSERT_EQ(magnet->caughtRigidbodies.size(), 1u);
    EXPECT_EQ(magnet->caughtRigidbodies[0].get(), b->GetComponent<Rigidbody>());
}

TEST_F(MagnetTest, CountdownWaitsForTheRunThenExpires) {
    Ground(-5, 200);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    MagnetPowerUp* magnet = AddMagnet(p.object, 3.0f, 5);
    p.controller->magnetPowerUp = magnet;
    Steps(1);
    p.controller->StartMagnetEffect();
    EXPECT_TRUE(timer->activeSelf());
    // Three seconds pass without a run, and the text still shows the full 5.
    Seconds(3.0f);
    EXPECT_EQ(timerText->text, "5");

    p.controller->StartMovement(true);
    // One step a second; the count reaches 0 as the timer goes.
    std::vector<std::string> shown;
    std::vector<int> changedAtStep;
    int hiddenAtStep = -1;
    // Seven seconds of 50 steps leave room for the whole count of five and for the timer to
    // disappear.
    for (int i = 1; i <= 7 * 50; ++i) {
        Steps(1);
        // Only changes of the text are recorded, with the step at which they appear: "5" first,
        // then each lower number.
        if (timer->activeSelf() && (shown.empty() || shown.back() != timerText->text)) {
            shown.push_back(timerText->text);
            changedAtStep.push_back(i);
        }
        if (!timer->activeSelf() && hiddenAtStep < 0) hiddenAtStep = i;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    // (a 0.02 s frame in single precision makes each second one frame longer)
    for (std::size_t k = 1; k < changedAtStep.size(); ++k) EXPECT_NEAR(changedAtStep[k], 51 * k, 2);
    // Five counts of 51 frames make 255.
    EXPECT_NEAR(hiddenAtStep, 255, 2);
    EXPECT_FALSE(timer->activeSelf());
    EXPECT_FALSE(magnet->gameObject().activeSelf());
    EXPECT_FALSE(magnet->magnetEffectFlag);
    // Expiry also empties the caught list, so the next grant does not begin with balls from this
    // one.
    EXPECT_TRUE(magnet->caughtRigidbodies.empty());
}

TEST_F(MagnetTest, ExpiresOnAFingerSteeredPlayerToo) {
    Ground(-5, 200);
    GameObject* player = GameObject::Create("Player");
    player->set_tag("Player");
    player->set_layer(L::Player);
    player->transform().SetPosition(Vector3(0, 0.5f, 0));
    player->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    player->AddComponent<SphereCollider>();
    // This player is put together by hand around PlayerController instead of coming from
    // MakePlayer, to check that the countdown also follows its run.
    auto* runner = player->AddComponent<PlayerController>();
    runner->Ypos = 0;
    MagnetPowerUp* magnet = AddMagnet(player, 3.0f, 2);
    runner->magnetPowerUp = magnet;
    Steps(1);
    runner->StartMagnetEffect();
    Seconds(1.0f);
    EXPECT_TRUE(magnet->gameObject().activeSelf());
    runner->StartMovement(true);
    // The count of 2 needs about 2 x 51 = 102 frames, and 2.5 seconds give about 125.
    Seconds(2.5f);
    EXPECT_FALSE(magnet->gameObject().activeSelf());
    EXPECT_EQ(timerText->text, "2");  // reset for the next grant as it is hidden
}

}  // namespace
}  // namespace merge_test
