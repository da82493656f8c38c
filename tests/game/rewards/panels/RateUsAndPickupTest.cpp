/*
 * Tests when the rating panel is offered and what a low or high rating leads to, and which skins a
 * pickup offers. The rating fixture builds the panel, five stars and the review object by hand,
 * and catches opened URLs in a list. Offered plays the level-end screen by activating an invoker,
 * while FillImage stands for the player's choice. The result is read from the active flags of the
 * objects. Preferences carry the level counter and mode from the test to the invoker.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/platform/UrlOpener.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/rewards/panels/BallSkinPoint.h"
#include "game/rewards/panels/BallsSkinsHandler.h"
#include "game/rewards/panels/RateUs.h"
#include "game/setup/GameSetup.h"

namespace {

using namespace game::rewards;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::PlayerPrefsHandler;
using vuvad::GameObject;

struct RateUsTest : ::testing::Test {
    std::unique_ptr<vuvad::Engine> engine = std::make_unique<vuvad::Engine>();
    std::vector<std::string> opened;
    GameObject* panel = nullptr;
    RateUsHandler* stars = nullptr;
    GameObject* review = nullptr;

    RateUsTest() {
        vuvad::Preferences::Close();
        game::SetUpEngine(*engine);
        vuvad::SetUrlHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        panel = GameObject::Create("RateUs");
        // Hidden until Offered shows it, so the stars and the review object are wired up before
        // the panel is first enabled.
        panel->SetActive(false);
        stars = panel->AddComponent<RateUsHandler>();
        for (int i = 0; i < 5; ++i) {
            auto* star = GameObject::Create("Lit", &panel->transform());
            star->SetActive(false);
            stars->AllStars.emplace_back(star);
        }
        review = GameObject::Create("Review", &panel->transform());
        review->SetActive(false);
        review->AddComponent<ReviewManger>();
        stars->reviewManager = review;
    }
    ~RateUsTest() override {
        // The handler captures this fixture, so it is dropped before the engine and the list of
        // opened URLs go away.
        vuvad::SetUrlHandler({});
        engine.reset();
        vuvad::Preferences::Close();
    }
    // The level-end screen shown with this many levels completed in this mode.
    bool Offered(int counter, GameMode mode) {
        // Hidden first, so that the state returned at the end comes from this call and not from an
        // earlier offer.
        panel->SetActive(false);
        PlayerPrefsHandler::SetLevelsCounter(counter);
        PlayerPrefsHandler::SetCurrentMode(mode);
        auto* screen = GameObject::Create("LevelEnd");
        // The invoker does its check when the screen becomes active, so the screen stays inactive
        // until rateUsPanel is set.
        screen->SetActive(false);
        screen->AddComponent<RateUsInvoker>()->rateUsPanel = panel;
        screen->SetActive(true);
        return panel->activeSelf();
    }
    int Lit() const {
        int n = 0;
        for (const auto& s : stars->AllStars) n += s->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(RateUsTest, OfferedEveryFifthMergeLevel) {
    EXPECT_TRUE(Offered(10, GameMode::Merge));
    EXPECT_FALSE(Offered(11, GameMode::Merge));
    // Zero is divisible by five too, but no level has been completed yet, so it needs a refusal of
    // its own.
    EXPECT_FALSE(Offered(0, GameMode::Merge));
    EXPECT_FALSE(Offered(10, GameMode::Infinite));
    EXPECT_FALSE(Offered(10, GameMode::RollingBall));
}

// Three stars close the panel a second later and the prompt comes back; four or more ask for the
// review and end the prompts for good.
TEST_F(RateUsTest, ALowRatingClosesAndAHighOneAsksForTheReview) {
    ASSERT_TRUE(Offered(5, GameMode::Merge));
    // The fill is a share of the five stars: 0.6 lights 3 of them, and 0.8 further down lights 4.
    stars->FillImage(0.6f);
    EXPECT_EQ(Lit(), 3);
    // 50 frames are about 0.83 s and the next 15 bring it to about 1.08 s, so the two checks lie
    // on either side of the 1 s delay.
    engine->RunFrames(50, 1.0f / 60.0f);
    EXPECT_TRUE(panel->activeSelf());
    engine->RunFrames(15, 1.0f / 60.0f);
    EXPECT_FALSE(panel->activeSelf()) << "closed after 1 s";
    EXPECT_FALSE(review->activeSelf());
    EXPECT_TRUE(Offered(10, GameMode::Merge));

    stars->FillImage(0.8f);
    EXPECT_EQ(Lit(), 4);
    EXPECT_TRUE(review->activeSelf());
    engine->RunFrames(3, 1.0f / 60.0f);
    ASSERT_EQ(opened.size(), 1u);
    // rfind with position 0 can match at the very start only, so this is a prefix test and the id
    // after it is left open.
    EXPECT_EQ(opened[0].rfind("market://details?id=", 0), 0u);
    // 15 is a multiple of five in the right mode, so nothing but the high rating explains the
    // refusal.
    EXPECT_FALSE(Offered(15, GameMode::Merge)) << "rated highly: never again";
}

// Handed skin 4 to wear, a pickup offers each of the other eight and never skin 4, showing the
// preview of the one it offers.
TEST(BallSkinPointTest, NeverOffersTheWornSkin) {
    vuvad::Preferences::Close();
    vuvad::Engine engine;
    game::SetUpEngine(engine);
    auto* handler = GameObject::Create("Player")->AddComponent<BallsSkinsHandler>();
    // The worn skin is set before the first pickup appears, since the pickup reads it from this
    // handler when it chooses.
    handler->SetSkinIndex(4);
    auto* point = GameObject::Create("Pickup");
    point->SetActive(false);
    auto* previews = GameObject::Create("Previews", &point->transform());
    for (int i = 0; i < BallsSkinsHandler::kSkinCount; ++i) GameObject::Create("Skin", &previews->transform());
    auto* pickup = point->AddComponent<BallSkinPoint>();
    pickup->ballSkins = &previews->transform();
    pickup->_ballsSkinsHandler = handler;
    std::set<int> offered;
    // If the eight skins are equally likely, the chance that 200 picks miss one of them is about 2
    // in 100 billion, so the size check below does not fail by luck.
    for (int n = 0; n < 200; ++n) {
        // Becoming active is what makes the pickup choose, hence the switching on and off in each
        // round.
        point->SetActive(true);
        offered.insert(pickup->_skinNo);
        for (int i = 0; i < BallsSkinsHandler::kSkinCount; ++i)
            EXPECT_EQ(previews->transform().GetChild(i)->gameObject().activeSelf(), i == pickup->_skinNo);
        point->SetActive(false);
    }
    EXPECT_EQ(offered.count(4), 0u);
    EXPECT_EQ(offered.size(), 8u);
    vuvad::Preferences::Close();
}

}  // namespace
