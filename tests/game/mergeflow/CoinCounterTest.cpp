/*
 * Tests CurrencyCounter, which pays a reward into the stored coins at once and then lets the shown
 * number catch up frame by frame. Make stores the starting coins, wires up the counter and its
 * effect objects, and CountUpFrames starts the count and runs it to the end. When the count
 * finishes the effect is hidden, and half a second later the next level is loaded. Other tests
 * cover direct payments, reward totals and the effect's flight.
 */
#include "MergeFlowFixture.h"
#include "engine/ui/Graphic.h"
#include "game/shell/CurrencyCounter.h"

namespace mergeflow {
namespace {

using GameData::MyScripts::CurrencyCounter;

struct CoinCounterTest : MergeFlowTest {
    CurrencyCounter* counter = nullptr;
    vuvad::Text* text = nullptr;
    vuvad::GameObject* effect = nullptr;
    vuvad::GameObject* target = nullptr;

    void Make(int coins, int reward) {
        // Stored before the counter exists, because its text starts from the saved total.
        PlayerPrefsHandler::SetCoins(coins);
        auto* o = vuvad::GameObject::Create("Coins");
        effect = vuvad::GameObject::Create("CoinsEffect");
        effect->SetActive(false);
        target = vuvad::GameObject::Create("CounterIcon");
        target->transform().SetPosition(vuvad::Vector3(10, 20, 0));
        // Awake is held back until text, effect, target and reward are assigned, so the component
        // does not wake with empty fields.
        engine->SuspendAwake();
        text = o->AddComponent<vuvad::Text>();
        counter = o->AddComponent<CurrencyCounter>();
        counter->cashText = text;
        counter->coinsEffect = effect;
        counter->coinsEffectTargetPos = &target->transform();
        counter->cashReward = reward;
        engine->ResumeAwake({o});
    }
    // Frames from SetCurrency until the shown number reaches the stored total.
    int CountUpFrames() {
        counter->SetCurrency();
        int frames = 0;
        // The frame cap keeps a count that never arrives from hanging the test; the time check
        // then fails instead.
        while (counter->countingUp() && frames < 100000) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
};

// The count-up step is a share of the whole new total, so it takes 5 × reward ÷ new total seconds;
// with short frames and small totals a frame's step truncates to 0 and the count must still end.
TEST_F(CoinCounterTest, CountUpTakesItsShareOfFiveSecondsAndAlwaysArrives) {
    struct Row {
        int coins, reward;
        float seconds;
    };
    // For 4500 + 500 the time is 5 × 500 ÷ 5000 = 0.5 s, and for 10 + 2 it is 5 × 2 ÷ 12, about
    // 0.83 s. A reward of 0 has nothing to count.
    const Row rows[] = {{0, 500, 5.0f}, {4500, 500, 0.5f}, {0, 3, 5.0f}, {10, 2, 5.0f / 6.0f}, {1000, 0, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.coins) + " + " + std::to_string(row.reward));
        Restart();
        Boot();
        Make(row.coins, row.reward);
        EXPECT_EQ(text->text, std::to_string(row.coins));
        int frames = CountUpFrames();
        EXPECT_NEAR(frames * kFrame, row.seconds, 2.5f * kFrame);
        EXPECT_EQ(PlayerPrefsHandler::Coins(), row.coins + row.reward);
        EXPECT_EQ(text->text, std::to_string(row.coins + row.reward));
        // The baseline is taken once the count has ended: no load may follow within 0.45 s, and
        // exactly one by 0.55 s.
        std::size_t loads = Loads();
        Seconds(0.45f);
        EXPECT_EQ(Loads(), loads);
        Seconds(0.1f);
        EXPECT_EQ(Loads(), loads + 1) << "the next level 0.5 s after the count";
    }
}

TEST_F(CoinCounterTest, CountUpPassesThroughIntermediateTotals) {
    Boot();
    Make(0, 500);
    counter->SetCurrency();
    // Halfway through the 5 s count from 0 to 500 the display should be near 250, while the store
    // already holds everything.
    Seconds(2.5f);
    EXPECT_NEAR(counter->shownCoins(), 250, 3);
    EXPECT_EQ(text->text, std::to_string(counter->shownCoins()));
    EXPECT_EQ(PlayerPrefsHandler::Coins(), 500) << "paid before the show";
}

TEST_F(CoinCounterTest, AddingAndPaying) {
    Boot();
    Make(30, 500);
    // 30 - 100 would be -70, and this path stops at 0; CurrencyDeduction below takes 70 - 100 to
    // -30.
    counter->UpdateCurrency(-100);
    EXPECT_EQ(PlayerPrefsHandler::Coins(), 0) << "never below zero";
    EXPECT_EQ(text->text, "0");
    counter->UpdateCurrency(70, 0.5f);
    EXPECT_EQ(PlayerPrefsHandler::Coins(), 70);
    EXPECT_EQ(text->text, "0") << "the delayed form leaves the text";
    counter->CurrencyDeduction(100);
    EXPECT_EQ(PlayerPrefsHandler::Coins(), -30) << "a purchase has no floor";
    counter->SetCashReward(250);
    counter->SetCoinsReward(5);
    counter->SetCoinsReward(7);
    // SetCashReward adds to the 500 given at creation, and SetCoinsReward adds up too, 5 + 7 = 12;
    // SetCompleteReward replaces the cash reward.
    EXPECT_EQ(counter->GetCashReward(), 750);
    EXPECT_EQ(counter->GetCoinsReward(), 12);
    counter->SetCompleteReward(40);
    EXPECT_EQ(counter->GetCashReward(), 40);
    EXPECT_EQ(CurrencyCounter::Instance(), counter);
}

TEST_F(CoinCounterTest, EffectAppearsAtTheWinAndFliesToTheCounter) {
    Boot();
    Make(0, 500);
    auto* win = vuvad::GameObject::Create("Win");
    win->transform().SetPosition(vuvad::Vector3(-4, 2, 50));
    counter->ShowCashEffect(&win->transform());
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(Near(effect->transform().position(), vuvad::Vector3(-4, 2, 50)));
    counter->MoveTowardsTarget();
    // The flight is still under way after 0.5 s and has arrived by 1.1 s.
    Seconds(0.5f);
    EXPECT_FALSE(Near(effect->transform().position(), vuvad::Vector3(10, 20, 0)));
    Seconds(0.6f);
    EXPECT_TRUE(Near(effect->transform().position(), vuvad::Vector3(10, 20, 0)));
    // Reaching the target does not hide the effect; it takes a count run to its end.
    CountUpFrames();
    EXPECT_FALSE(effect->activeSelf()) << "hidden when the count ends";
}

}  // namespace
}  // namespace mergeflow
