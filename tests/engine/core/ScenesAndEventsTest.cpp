#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

class Keeper : public Behaviour {
public:
    static inline int awakes = 0;
    static inline int destroys = 0;
    bool keep = false;
    void Awake() override {
        awakes++;
        if (keep) DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override { destroys++; }
    static void Describe(TypeBuilder<Keeper>& t) { t.Field("keep", &Keeper::keep); }
};

struct SceneTest : ::testing::Test, vuvad::test::EngineFixture {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("vuvad-scenes-" + std::to_string(::getpid()));
    SceneTest() {
        TypeRegistry::Instance().Register<Keeper>("Keeper");
        Keeper::awakes = Keeper::destroys = 0;
        std::filesystem::create_directories(root / "scenes");
        Resources::SetRoot(root);
        std::ofstream(root / "scenes/One.json") << R"({"objects":[{"name":"Keep","components":[{"type":"Keeper","keep":true}]},
                                                     {"name":"Local","components":[{"type":"Keeper"}]}]})";
        std::ofstream(root / "scenes/Two.json") << R"({"objects":[{"name":"Other","components":[{"type":"Keeper"}]}]})";
        std::ofstream(root / "scenes/Broken.json") << R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})";
        engine.scenes().SetBuildList({"One", "Two", "Broken"});
        engine.scenes().SetBuilder([](const std::string& name, std::vector<GameObject*>& roots, std::string* error) {
            std::vector<LoadError> errors;
            bool ok = SceneData::BuildScene(name, roots, errors);
            if (!ok) *error = errors.front().ToString();
            return ok;
        });
    }
    ~SceneTest() override { std::filesystem::remove_all(root); }
};

TEST_F(SceneTest, LoadAtEndOfFrameKeepsPersistentObjects) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("One"));
    EXPECT_EQ(Keeper::awakes, 2);
    engine.scenes().LoadScene(1);
    EXPECT_NE(GameObject::Find("Local"), nullptr) << "the load waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
    EXPECT_EQ(Keeper::destroys, 1);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Two");
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex, 1);
    EXPECT_EQ(engine.scenes().history(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(SceneTest, BrokenSceneLeavesTheRunningSceneAlone) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("One"));
    LogCapture logs;
    engine.scenes().LoadScene("Broken");
    Frames(1);
    EXPECT_NE(GameObject::Find("Local"), nullptr);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "One");
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "scenes/Broken.json"));
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNotACrash) {
    LogCapture logs;
    engine.scenes().LoadScene(9);
    engine.scenes().LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(logs.CountAt(LogLevel::Error), 2u);
}

TEST(EventTest, HandlersMayChangeTheListWhileRaised) {
    Event<int> e;
    std::vector<std::string> calls;
    Event<int>::Token second = 0;
    e.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.Remove(second);  // takes effect from the next raise
        e.Add([&](int) { calls.push_back("late"); });
    });
    second = e.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late"}));
    int owner = 0;
    Event<> empty;
    empty.Raise();
    empty.Add([] {}, &owner);
    empty.RemoveOwner(&owner);
    EXPECT_TRUE(empty.Empty());
}

struct PrefsTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vuvad-prefs-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "prefs.json";
    PrefsTest() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~PrefsTest() override {
        Preferences::Close();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PrefsTest, DefaultsTypesAndRoundTrip) {
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("Coins", 1000), 1000);
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    Preferences::SetInt("Coins", 7);
    Preferences::SetFloat("Vol", 0.1f);
    Preferences::SetString("lang", "中文");
    Preferences::SetString("Coins2", "x");
    Preferences::SetInt("Coins2", 3);  // one type per key: the string is gone
    EXPECT_EQ(Preferences::GetString("Coins2", "none"), "none");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("Coins"), 7);
    EXPECT_EQ(Preferences::GetFloat("Vol"), 0.1f);
    EXPECT_EQ(Preferences::GetString("lang"), "中文");
    Preferences::DeleteKey("Coins");
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("lang"));
}

TEST_F(PrefsTest, DamagedFileIsSetAsideAndDefaultsUsed) {
    const char* damaged[] = {"{\"ints\": {\"Coins\": 5", "[1,2]", "{\"ints\": {\"Coins\": \"five\"}}",
                             "{\"ints\": {\"Coins\": 1}, \"extra\": {}}", "{\"floats\": {\"v\": true}}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        std::ofstream(file) << text;
        LogCapture logs;
        Preferences::Open(file);
        EXPECT_FALSE(Preferences::HasKey("Coins")) << "nothing half-read";
        EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "prefs.json"));
        EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.bad"));
        EXPECT_FALSE(std::filesystem::exists(file));
        std::filesystem::remove(dir / "prefs.json.bad");
    }
}

TEST_F(PrefsTest, UnwritableFolderIsAnErrorNotACrash) {
    Preferences::Open(dir / "missing" / "deeper" / "prefs.json");
    std::filesystem::create_directories(dir / "ro");
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Preferences::Open(dir / "ro" / "prefs.json");
    Preferences::SetInt("a", 1);
    LogCapture logs;
    bool saved = Preferences::Save();
    if (::geteuid() != 0) {  // root ignores the permission bits
        EXPECT_FALSE(saved);
        EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "could not be saved"));
    }
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_all);
}

}  // namespace
