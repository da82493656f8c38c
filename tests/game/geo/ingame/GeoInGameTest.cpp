/*
 * Runs the game's engine with the shipped scenes and checks that the location checks work beside
 * play without holding it up. Launch loads a scene through a builder that lets the test change the
 * scene's JSON before objects are made from it, mainly to send requests to loopback. The tests
 * then step frames and read the results from the captured log, the components and the texts on
 * screen. GeoHttp's settings and the preferences are shared by the whole process, so the fixture
 * sets them up and puts them back. GeoHttp::enabled must be changed before Launch, whose first
 * frame already starts the checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/geo/GameController.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/IPLocationAndBlock.h"
#include "game/geo/MultiAPILocationBlocker.h"
#include "game/geo/ui/LocationResultsView.h"
#include "game/setup/GameSetup.h"
#include "tests/game/geo/GeoTestSupport.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempDir.h"

namespace game::geo {
namespace {

using vuvad::LogLevel;
using vuvad::StandInAnswer;

// Logged when a voting check begins; the tests search for it to tell whether a check was started.
constexpr const char* kVotingStart = "=====【WebGL多重IP定位验证】开始执行=====";

// Changes one component's settings in a parsed scene, wherever its object sits.
bool PatchComponent(nlohmann::json& objects, const std::string& type, const std::function<void(nlohmann::json&)>& patch) {
    // Looks at an object's own components before its children and stops at the first object that
    // holds the type. The result is false when no object does, which lets a test notice that its
    // patch was not applied.
    for (auto& object : objects) {
        for (auto& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == type) {
                // value() above returned a copy, so the patch has to go through
                // object["components"] to change the scene itself. Every component of the type on
                // this object is patched.
                for (auto& c : object["components"])
                    if (c.value("type", "") == type) patch(c);
                return true;
            }
        if (object.contains("children") && PatchComponent(object["children"], type, patch)) return true;
    }
    return false;
}

// The game as the runner sets it up, with the shipped scenes; a scene may be changed on its way in.
class GeoInGameTest : public ::testing::Test {
protected:
    GeoInGameTest() {
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        vuvad::Preferences::Open(dir.Path() / "prefs.json");
        game::RegisterAllTypes();
        GeoHttp::caFile = test::Certificates().caFile.string();
    }
    ~GeoInGameTest() override {
        // The engine goes first, so that its objects are torn down while the preferences are still
        // open and the GeoHttp settings still hold.
        engine.reset();
        GeoHttp::caFile.clear();
        // Some tests turn requests off; without this line the tests after them would run with no
        // network.
        GeoHttp::enabled = true;
        vuvad::Preferences::Close();
    }

    void Launch(const std::string& scene, std::function<void(nlohmann::json&)> patch = {}) {
        engine = std::make_unique<vuvad::Engine>();
        game::SetUpEngine(*engine, std::make_unique<vuvad::NullAudioBackend>());
        vuvad::Canvas::SetScreenSize({1280, 720});
        // The builder is kept by the engine and runs again at later loads, so it holds its own
        // copy of the patch. Variables a patch captures by reference must stay alive as long as
        // scenes can be loaded.
        engine->scenes().SetBuilder([patch](const std::string& name, std::vector<vuvad::GameObject*>& roots,
                                            std::string* error) {
            std::vector<vuvad::LoadError> errors;
            const std::string display = "scenes/" + name + ".json";
            auto doc = vuvad::SceneData::ParseFile(vuvad::Resources::Root() / display, errors, display);
            // Applied between parsing and building, so the components are created with the changed
            // settings already in place.
            if (doc && patch) patch((*doc)["objects"]);
            // A document that failed to parse ends the expression here, and BuildFromJson is not
            // called.
            const bool ok = doc && vuvad::SceneData::BuildFromJson(*doc, display, roots, errors);
            if (!ok && error) *error = errors.empty() ? "unknown error" : errors.front().ToString();
            return ok;
        });
        ASSERT_TRUE(engine->scenes().LoadSceneNow(scene));
        engine->RunFrame(1.0f / 60.0f);  // components start on the first frame
    }

    // Frames of 1/60 s with a millisecond of real time each, so that stand-ins get to answer.
    bool RunUntil(const std::function<bool()>& done, double guardGameSeconds = 60) {
        // The limit counts game time. At normal speed the default of 60 s is 3600 frames, which
        // with the sleep take at least 3.6 s of real time.
        const double until = engine->clock().time + guardGameSeconds;
        // The condition is tested before the limit, so a result that arrives in the last permitted
        // frame still counts.
        while (!done()) {
            if (engine->clock().time > until) return false;
            engine->RunFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    vuvad::GameObject* Find(const std::string& name) const {
        // Objects marked for destruction can still be in the list, so they are passed over; the
        // first remaining object with the name wins.
        for (auto& o : engine->objects())
            if (!o->IsPendingDestroy() && o->name() == name) return o.get();
        return nullptr;
    }

    vuvad::LogCapture log;
    vuvad::ScopedTempDir dir{"vuvad-geo-ingame"};
    std::unique_ptr<vuvad::Engine> engine;
};

TEST_F(GeoInGameTest, TheFirstSceneCreatesTheBlockerAndRunsTheVotingCheckBesidePlay) {
    // Every voting service on loopback: two answer a blocked city, the others are down.
    vuvad::StandInServer ipApi;
    auto ipapi = test::TlsStandIn();
    // A port with no listener refuses the connection at once, so the services sent there fail
    // without waiting for a timeout.
    const int dead = vuvad::UnusedLoopbackPort();
    ipApi.On("/json/", StandInAnswer::Json(R"({"status":"success","city":"广州市"})"));
    ipapi->On("/json/", StandInAnswer::Json(R"({"city":"广州市"})"));
    Launch("MySplash", [&](nlohmann::json& objects) {
        ASSERT_TRUE(PatchComponent(objects, "IPLocationAndBlock", [&](nlohmann::json& c) {
            c["ipApiHost"] = test::HostOf(ipApi);
            c["ipapiHost"] = test::HostOf(*ipapi);
            for (const char* key : {"ipSbHost", "ipwhoisHost", "geoipDbHost"}) c[key] = "127.0.0.1:" + std::to_string(dead);
        }));
    });
    // One frame in, the scene is up and the check on its way: nothing waited for the network.
    EXPECT_EQ(engine->scenes().GetActiveScene().name, "MySplash");
    EXPECT_TRUE(log.Contains(kVotingStart));

    vuvad::GameObject* holder = Find("LocationBlocker");
    ASSERT_NE(holder, nullptr);
    auto* blocker = holder->GetComponent<MultiAPILocationBlocker>();
    ASSERT_NE(blocker, nullptr);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("=====【城市屏蔽】当前城市广州属于屏蔽列表，执行屏蔽逻辑====="); }));
    // The blocker waits to be asked: no run, no decision, no request of its own.
    EXPECT_FALSE(blocker->IsChecking());
    EXPECT_EQ(blocker->FinalDecision(), "");
    EXPECT_EQ(blocker->GetVerificationStatus(), "allowed");
    EXPECT_EQ(ipApi.RequestsTo("/json/").size(), 2u);
    EXPECT_EQ(ipapi->RequestsTo("/json/").size(), 1u);

    // The scene loaded again (as every launch does, through the health screen): one check only.
    log.Clear();
    engine->scenes().LoadScene("MySplash");
    engine->RunFrames(30, 1.0f / 60.0f);
    // The log was cleared before the reload, so a start line found now could only come from a
    // second check.
    EXPECT_FALSE(log.Contains(kVotingStart));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
    EXPECT_NE(Find("LocationBlocker"), nullptr);
}

TEST_F(GeoInGameTest, WithNoServiceReachableTheCheckFailsCleanlyAndTheGamePlaysOn) {
    const std::string nowhere = "127.0.0.1:" + std::to_string(vuvad::UnusedLoopbackPort());
    Launch("MySplash", [&](nlohmann::json& objects) {
        PatchComponent(objects, "IPLocationAndBlock", [&](nlohmann::json& c) {
            for (const char* key : {"ipApiHost", "ipapiHost", "ipSbHost", "ipwhoisHost", "geoipDbHost"}) c[key] = nowhere;
        });
    });
    ASSERT_TRUE(RunUntil([&] { return log.Contains("=====【WebGL多重IP定位验证】失败：有效结果仅0个，低于最小要求2个====="); }, 15));
    // Six is the number of votes a full check collects, so each failed request leaves one warning.
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 6u);
    EXPECT_TRUE(log.Contains("ip-api-1：请求失败：Cannot connect to destination host"));
    // The clock must still advance after the failed check, which shows that the frame loop goes
    // on.
    const double before = engine->clock().time;
    engine->RunFrames(60, 1.0f / 60.0f);
    EXPECT_GT(engine->clock().time, before);
    EXPECT_EQ(engine->scenes().GetActiveScene().name, "MySplash");
}

TEST_F(GeoInGameTest, TurnedOffNoCheckSendsAnything) {
    vuvad::StandInServer ipApi;
    ipApi.On("/json/", StandInAnswer::Json(R"({"status":"success","city":"广州市"})"));
    GeoHttp::enabled = false;
    Launch("MySplash", [&](nlohmann::json& objects) {
        PatchComponent(objects, "IPLocationAndBlock", [&](nlohmann::json& c) { c["ipApiHost"] = test::HostOf(ipApi); });
    });
    // Two game seconds, well past the first frame in which a check would have logged its start.
    engine->RunFrames(120, 1.0f / 60.0f);
    EXPECT_TRUE(log.Contains("位置检查已关闭"));
    EXPECT_FALSE(log.Contains(kVotingStart));
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 0u);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
    EXPECT_TRUE(ipApi.Requests().empty());

    // A check started by hand fails at once, saying why.
    auto* blocker = Find("LocationBlocker")->GetComponent<MultiAPILocationBlocker>();
    blocker->Revalidate();
    // Both conditions are needed: before a run begins the blocker is not checking either, but its
    // decision is still empty.
    ASSERT_TRUE(RunUntil([&] { return !blocker->IsChecking() && !blocker->FinalDecision().empty(); }));
    EXPECT_EQ(blocker->FinalDecision(), "all_failed");
    EXPECT_TRUE(log.Contains("网络错误 - Request not sent"));
    EXPECT_TRUE(ipApi.Requests().empty());
}

// Presses a button the way the screen does: through its click event.
void Press(vuvad::GameObject* button) {
    // A button missing from the scene ends Press here, before the pointer is used.
    ASSERT_NE(button, nullptr);
    button->GetComponent<vuvad::Button>()->onClick.Invoke();
}

TEST_F(GeoInGameTest, TheTestSceneShowsEachChecksResult) {
    GeoHttp::enabled = false;  // every check then ends in its failure path, quickly and offline
    Launch("LocationTest");
    // Looks the object up anew at each call and returns a marker text when it is missing, so a
    // failure names the object instead of crashing.
    auto text = [&](const std::string& name) {
        vuvad::GameObject* o = Find(name);
        return o ? o->GetComponent<vuvad::Text>()->text : std::string("<missing ") + name + ">";
    };
    // These checks also prove that the three records exist; otherwise the marker text would
    // satisfy the wait below.
    EXPECT_EQ(text("ConsensusRecord"), "尚未运行");
    EXPECT_EQ(text("PreciseRecord"), "尚未运行");
    EXPECT_EQ(text("EnhancedRecord"), "尚未运行");
    Press(Find("ValidateButton"));
    Press(Find("PreciseButton"));
    Press(Find("LookupButton"));
    ASSERT_TRUE(RunUntil([&] {
        return text("ConsensusRecord") != "尚未运行" && text("PreciseRecord") != "尚未运行" &&
               text("EnhancedRecord") != "尚未运行";
    }));
    EXPECT_EQ(text("ConsensusStatus"), "验证失败");
    EXPECT_EQ(text("EnhancedRecord"), "失败: 所有IP查询服务都失败了");
    // With every provider failing, the precise validator falls back on its guess from the address.
    EXPECT_NE(text("PreciseRecord").find("\ndataSource: IPInference\n"), std::string::npos) << text("PreciseRecord");
}

TEST(LocationResultsView, ShowsARecordFieldByField) {
    // ordered_json keeps the fields in the order written here, while plain json would sort them by
    // key and change the expected text.
    nlohmann::ordered_json record = {{"success", true}, {"city", "广州"}, {"confidence", 0.85}, {"sources", {"a", "b"}},
                                     {"raw", std::string(60, 'x')}};
    // An array is shown as its length, so two sources become [2], and the text of 60 characters is
    // cut to 40 with an ellipsis behind it.
    EXPECT_EQ(LocationResultsView::RecordLines(record),
              "success: true\ncity: 广州\nconfidence: 0.85\nsources: [2]\nraw: " + std::string(40, 'x') + "…");
}

}  // namespace
}  // namespace game::geo
