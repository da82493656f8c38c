#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Ui.h"
#include "game/geo/ui/SimpleValidationUI.h"
#include "game/host/LocalizationManager.h"
#include "tests/game/geo/ValidatorTestSupport.h"

namespace game::geo {
namespace {

using vuvad::LogLevel;
using vuvad::StandInAnswer;

class ValidationScreenTest : public validator_test::ValidatorFixture {
protected:
    ValidationScreenTest() {
        vuvad::RegisterUiTypes();
        RegisterValidationUITypes();
    }

    template <class T>
    T* Widget(const std::string& name) {
        return vuvad::GameObject::Create(name)->AddComponent<T>();
    }

    // A screen with every element set, on an object that already holds a validator.
    SimpleValidationUI* FullScreen() {
        auto* host = vuvad::GameObject::Create("Screen");
        validator = host->AddComponent<IPConsensusValidator>();
        validator->freeAPIs = {{"IP-API", server.Url("/json/"), false, "", true, 3, 5, "IPAPI"}};
        validator->maxRetries = 0;
        auto* ui = host->AddComponent<SimpleValidationUI>();
        ui->statusText = Widget<vuvad::Text>("Status");
        ui->cityText = Widget<vuvad::Text>("City");
        ui->resultText = Widget<vuvad::Text>("Result");
        ui->validateButton = Widget<vuvad::Button>("Validate");
        ui->clearCacheButton = Widget<vuvad::Button>("ClearCache");
        ui->progressSlider = Widget<vuvad::Slider>("Progress");
        ui->loadingPanel = vuvad::GameObject::Create("Loading");
        ui->blockedPanel = vuvad::GameObject::Create("Blocked");
        // Hidden before the first frame, so that finding it visible afterwards proves the screen
        // showed it.
        ui->loadingPanel->SetActive(false);
        Frames(1);  // Start
        return ui;
    }
    // The two confidences show the rounding to whole percent: 0.4675 is displayed as 47% and 0.935
    // as 94%. accessAllowed is kept as the opposite of isBlocked, so the verdict does not
    // contradict itself.
    static MultiAPIVerification Verdict(const std::string& city, bool blocked) {
        MultiAPIVerification r;
        r.success = true;
        r.city = city;
        r.confidence = blocked ? 0.4675f : 0.935f;
        r.voteCount = 3;
        r.consensusReached = true;
        r.isBlocked = blocked;
        r.accessAllowed = !blocked;
        return r;
    }

    // Belongs to the host object made by FullScreen and is null until that has run.
    IPConsensusValidator* validator = nullptr;
};

TEST_F(ValidationScreenTest, StartUsesTheValidatorBesideItAndShowsLoadingWithoutStarting) {
    auto* ui = FullScreen();
    EXPECT_EQ(ui->validator(), validator);
    EXPECT_TRUE(ui->loadingPanel->activeSelf());
    // Starting leaves this panel as FullScreen created it; a check begun with the button or an
    // allowing verdict hides it.
    EXPECT_TRUE(ui->blockedPanel->activeSelf());
    EXPECT_FALSE(validator->isVerifying());
    EXPECT_TRUE(server.Requests().empty());

    // Without one, it adds its own.
    auto* lone = vuvad::GameObject::Create("Lone")->AddComponent<SimpleValidationUI>();
    // The screen adds a validator of its own when it starts, so a frame has to pass before there
    // is one to look at.
    Frames(1);
    ASSERT_NE(lone->validator(), nullptr);
    EXPECT_EQ(lone->gameObject().GetComponent<IPConsensusValidator>(), lone->validator());
}

TEST_F(ValidationScreenTest, VerdictsFillTheTextsAndPanels) {
    struct Case {
        bool blocked;
        const char* result;
        const char* status;
    };
    const Case cases[] = {
        {true, "城市: 北京\n置信度: 47%\n投票数: 3\n共识: 是\n访问: 拒绝", "访问受限"},
        {false, "城市: 天津\n置信度: 94%\n投票数: 3\n共识: 是\n访问: 允许", "验证通过"},
    };
    auto* ui = FullScreen();
    // The blocked verdict comes first, so the second round also shows that an allowing verdict
    // hides the panel again and replaces the earlier texts.
    for (const auto& c : cases) {
        const std::string city = c.blocked ? "北京" : "天津";
        validator->OnConsensusReached.Raise(Verdict(city, c.blocked));
        EXPECT_EQ(ui->cityText->text, city);
        EXPECT_EQ(ui->resultText->text, c.result);
        EXPECT_EQ(ui->statusText->text, c.status);
        EXPECT_FALSE(ui->loadingPanel->activeSelf());
        EXPECT_EQ(ui->blockedPanel->activeSelf(), c.blocked);
    }
    // Only the consensus flag differs from an ordinary allowed verdict, and only its line is
    // compared; the line break in the expected text ties the match to the end of that line.
    MultiAPIVerification single = Verdict("珠海", false);
    single.consensusReached = false;
    validator->OnConsensusReached.Raise(single);
    EXPECT_THAT(ui->resultText->text, testing::HasSubstr("共识: 否\n"));
}

// In English the verdict, the status line and its failure read from the text table, not in the
// check's own Chinese.
TEST_F(ValidationScreenTest, TheScreenSpeaksTheGamesLanguage) {
    using game::host::LocalizationManager;
    LocalizationManager::Reset();
    // The manager is shared by the whole process. Its reset sits in a destructor so that it also
    // happens when an assertion leaves the test early.
    struct ResetAfter {
        ~ResetAfter() { LocalizationManager::Reset(); }
    } resetAfter;
    LocalizationManager& texts = LocalizationManager::GetInstance();
    // Each line holds a key, the Chinese text and the English text, separated by equals signs,
    // with {} where the value goes: three votes turn "Votes: {}" into "Votes: 3". The city is such
    // a value, so 北京 remains Chinese in the English text.
    texts.Load(
        "GeoCity=城市: {}=City: {}\nGeoConfidence=置信度: {}=Confidence: {}\nGeoVotes=投票数: {}=Votes: {}\n"
        "GeoConsensusLine=共识: {}=Consensus: {}\nGeoAccess=访问: {}=Access: {}\nGeoYes=是=Yes\n"
        "GeoDenied=拒绝=Denied\nGeoRestricted=访问受限=Access restricted\nGeoFailed=验证失败=Check failed\n");
    texts.setLang(LocalizationManager::english);
    auto* ui = FullScreen();
    validator->OnConsensusReached.Raise(Verdict("北京", true));
    EXPECT_EQ(ui->resultText->text, "City: 北京\nConfidence: 47%\nVotes: 3\nConsensus: Yes\nAccess: Denied");
    EXPECT_EQ(ui->statusText->text, "Access restricted");
    validator->OnVerificationFailed.Raise("所有API验证都失败了");
    EXPECT_EQ(ui->statusText->text, "Check failed");
}

TEST_F(ValidationScreenTest, FailureAndProgress) {
    auto* ui = FullScreen();
    validator->OnProgressUpdate.Raise(0.45f);
    EXPECT_FLOAT_EQ(ui->progressSlider->value(), 0.45f);
    // The reason goes to the error log, while the player sees only the short status text.
    validator->OnVerificationFailed.Raise("所有API验证都失败了");
    EXPECT_FALSE(ui->loadingPanel->activeSelf());
    EXPECT_EQ(ui->statusText->text, "验证失败");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "验证失败: 所有API验证都失败了"));
}

TEST_F(ValidationScreenTest, ValidateButtonRunsACheckToItsVerdict) {
    // The service answers 北京市 and the screen is expected to show 北京, the name without its ending.
    server.On("/json/", StandInAnswer::Json(R"({"status":"success","city":"北京市","regionName":"北京"})"));
    auto* ui = FullScreen();
    ui->validateButton->Click();
    // Checked before any frame has run: the click itself must switch the panels and write the
    // status.
    EXPECT_TRUE(ui->loadingPanel->activeSelf());
    EXPECT_FALSE(ui->blockedPanel->activeSelf());
    EXPECT_EQ(ui->statusText->text, "验证中...");
    ASSERT_TRUE(RunUntil([&] { return !validator->isVerifying(); }));
    EXPECT_EQ(ui->statusText->text, "访问受限");
    EXPECT_EQ(ui->cityText->text, "北京");
    EXPECT_TRUE(ui->blockedPanel->activeSelf());
    EXPECT_FLOAT_EQ(ui->progressSlider->value(), 1.0f);

    // The other button clears the cache and checks again, leaving the texts to the verdict.
    server.ClearRequests();
    ui->clearCacheButton->Click();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "缓存已清除"));
    // Unlike the validate button, this one does not write a progress text, so the old verdict
    // stays until the new one arrives.
    EXPECT_EQ(ui->statusText->text, "访问受限");
    ASSERT_TRUE(RunUntil([&] { return !validator->isVerifying(); }));
    // One new request shows that the answer was fetched again and not taken from the cache.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ValidationScreenTest, MissingElementsAreSkippedAndDestructionUnsubscribes) {
    auto* host = vuvad::GameObject::Create("Bare");
    auto* ui = host->AddComponent<SimpleValidationUI>();
    Frames(1);
    IPConsensusValidator* v = ui->validator();
    ASSERT_NE(v, nullptr);
    // No element was assigned, so each of the three handlers has to cope with null pointers.
    v->OnProgressUpdate.Raise(0.5f);
    v->OnConsensusReached.Raise(Verdict("北京", true));
    v->OnVerificationFailed.Raise("x");
    v->freeAPIs.clear();  // nothing to ask: the run fails at once
    ui->StartValidation();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "验证失败: 没有可用的API"));
    // Still one subscriber after a run was started, so starting a check must not subscribe again.
    EXPECT_EQ(v->OnConsensusReached.Count(), 1u);

    // Only the screen component is destroyed. The validator stays on its object, so v can still be
    // used, and after the next frame no handler may be left that points to the removed screen.
    vuvad::Destroy(ui);
    Frames(1);
    EXPECT_TRUE(v->OnConsensusReached.Empty());
    EXPECT_TRUE(v->OnVerificationFailed.Empty());
    EXPECT_TRUE(v->OnProgressUpdate.Empty());
}

}  // namespace
}  // namespace game::geo
