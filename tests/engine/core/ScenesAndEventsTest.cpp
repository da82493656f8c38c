/*
 * Tests scene loading, events and the preferences store. SceneTest writes small scene files and
 * installs a builder that turns them into objects; the loading tests request a scene, let a frame
 * run and look at which objects are left. The event tests change the handler list from inside a
 * handler or tie handlers to an object that gets destroyed. PrefsTest gives the static Preferences
 * store a folder of its own, and its tests mostly open a file, read or change values, save, then
 * compare the file and the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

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
    // Static, so the counts can still be read after a scene change has destroyed the instances.
    static inline int awakes = 0;
    static inline int destroys = 0;
    bool keep = false;
    void Awake() override {
        awakes++;
        // The flag is read here, so the loader must have filled the fields before Awake runs.
        if (keep) DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override { destroys++; }
    static void Describe(TypeBuilder<Keeper>& t) { t.Field("keep", &Keeper::keep); }
};

struct SceneTest : ::testing::Test, vuvad::test::EngineFixture {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("vuvad-scenes-" + std::to_string(::getpid()));
    SceneTest() {
        TypeRegistry::Instance().Register<Keeper>("Keeper");
        // Statics outlast a test, so the counts of the previous one are cleared before anything is
        // created.
        Keeper::awakes = Keeper::destroys = 0;
        std::filesystem::create_directories(root / "scenes");
        Resources::SetRoot(root);
        std::ofstream(root / "scenes/One.json") << R"({"objects":[{"name":"Keep","components":[{"type":"Keeper","keep":true}]},
                                                     {"name":"Local","components":[{"type":"Keeper"}]}]})";
        std::ofstream(root / "scenes/Two.json") << R"({"objects":[{"name":"Other","components":[{"type":"Keeper"}]}]})";
        std::ofstream(root / "scenes/Broken.json") << R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})";
        engine.scenes().SetBuildList({"One", "Two", "Broken"});
        // The builder reports failure by returning false with the first error as text. It counts
        // on BuildScene listing at least one error then, because front() needs one.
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
    // One scene object, Local, is gone; Keep was marked as persistent in its Awake, so it isn't
    // destroyed with the scene.
    EXPECT_EQ(Keeper::destroys, 1);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Two");
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex, 1);
    EXPECT_EQ(engine.scenes().history(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(SceneTest, BrokenSceneLeavesTheRunningSceneAlone) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("One"));
    LogCapture logs;
    // The unknown component type makes the build fail. The old scene may be torn down only after a
    // successful build, or Local would be gone here.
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
    // Declared before the first handler so that it can be captured by reference; the token is
    // assigned before the first raise reads it.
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
    // A raise works on the handlers present when it starts: 'second' still ran in the first raise
    // and 'late' waited. This raise adds another 'late', which again does not run yet.
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late"}));
    Event<> empty;
    empty.Raise();
}

TEST_F(SceneTest, HandlersGoWithTheirOwners) {
    GameObject* kept = GameObject::Create("Kept");
    GameObject* doomed = GameObject::Create("Doomed");
    std::vector<std::string> calls;
    Event<> e;
    e.Add([&] { calls.push_back("kept"); }, kept);
    e.Add([&] {
        calls.push_back("doomed");
        Destroy(doomed);
    }, doomed);
    e.Add([&] { calls.push_back("free"); });
    e.Raise();
    // The frame completes the destruction, which takes the second handler with it. That handler
    // holds a pointer to the destroyed object and must not run again.
    Frames(1);
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "doomed", "free", "kept", "free"}));
    EXPECT_EQ(e.Count(), 2u);
    e.RemoveOwner(kept);
    EXPECT_EQ(e.Count(), 1u);
}

struct PrefsTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vuvad-prefs-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "prefs.json";
    PrefsTest() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~PrefsTest() override {
        // The store is static and would outlive the fixture, so it is closed before its folder is
        // removed.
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
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("Coins"), 7);
    // Compared exactly: the saved text must hold enough digits to give back the same float.
    EXPECT_EQ(Preferences::GetFloat("Vol"), 0.1f);
    EXPECT_EQ(Preferences::GetString("lang"), "中文");
    Preferences::DeleteKey("Coins");
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("lang"));
}

// Returns the file's bytes unchanged. A file that can't be opened gives an empty string.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(PrefsTest, AFileThatCannotBeReadWholeIsSetAside) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    // The device and the pipe would hang a plain read: /dev/zero has no end, and opening a pipe
    // for reading normally blocks until a writer comes. Open must therefore find out what kind of
    // file it has first.
    const Case cases[] = {
        {"cut short", [](auto& f) { std::ofstream(f) << "{\"ints\": {\"Coins\": 5"; }},
        {"not an object", [](auto& f) { std::ofstream(f) << "[1,2]"; }},
        {"a number JSON cannot hold", [](auto& f) { std::ofstream(f) << "{\"floats\": {\"v\": 1e999}}"; }},
        {"nested too deeply", [](auto& f) { std::ofstream(f) << std::string(100000, '[') << std::string(100000, ']'); }},
        {"larger than the limit",
         [](auto& f) {
             std::ofstream out(f);
             // Well-formed JSON with 5 MiB of padding (5 << 20 = 5,242,880 characters), so its
             // size is the only reason to refuse it.
             out << "{\"strings\": {\"pad\": \"" << std::string(5u << 20, 'x') << "\"}}";
         }},
        {"a link to a device", [](auto& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"a pipe", [](auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(file);
        LogCapture logs;
        Preferences::Open(file);
        EXPECT_FALSE(Preferences::HasKey("Coins")) << "nothing half-read";
        EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "moved aside to 'prefs.json.bad'"));
        // symlink_status looks at the entry itself. Following the link would test /dev/zero, not
        // whether the link was moved.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / "prefs.json.bad")));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
        std::filesystem::remove(dir / "prefs.json.bad");
    }
}

TEST_F(PrefsTest, ABadValueIsDroppedAndTheRestKept) {
    // Each text holds something unusable next to a good Coins: 1e39 is above the float maximum of
    // about 3.4e38, 2147483648 is one more than an int holds, and the others have a wrong type, a
    // wrong section or a duplicate key. When Coins is both an int and a float, the int wins.
    const char* cases[] = {
        R"({"floats": {"vol": 1e39}, "ints": {"Coins": 777}})",
        R"({"ints": {"Coins": 777, "big": 2147483648}})",
        R"({"ints": {"Coins": 777, "s": "five"}, "floats": {"s2": true}})",
        R"({"ints": {"Coins": 777}, "floats": {"Coins": 1.5}})",
        R"({"ints": {"Coins": 777}, "strings": [1], "extra": {}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::ofstream(file) << text;
        LogCapture logs;
        Preferences::Open(file);
        EXPECT_EQ(Preferences::GetInt("Coins"), 777);
        EXPECT_EQ(logs.CountAt(LogLevel::Error), 0u);
        EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "dropped, the other values are kept"));
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.bad"));
        ASSERT_TRUE(Preferences::Save());
        // JSON has no infinity or NaN, and many writers put null in their place; its absence shows
        // that no such value was saved.
        EXPECT_EQ(Slurp(file).find("null"), std::string::npos);
        Preferences::Open(file);
        EXPECT_EQ(Preferences::GetInt("Coins"), 777) << "the saved file reads back whole";
    }
    std::ofstream(file) << R"({"floats": {"vol": 1e39}, "ints": {"Coins": 777}})";
    Preferences::Open(file);
    EXPECT_FALSE(Preferences::HasKey("vol"));
}

TEST_F(PrefsTest, ANumberJsonCannotHoldIsNeverStored) {
    Preferences::Open(file);
    Preferences::SetFloat("vol", 0.5f);
    LogCapture logs;
    Preferences::SetFloat("vol", std::numeric_limits<float>::infinity());
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "'vol'"));
    EXPECT_EQ(Preferences::GetFloat("vol"), 0.5f);
    EXPECT_FALSE(Preferences::HasKey("nan"));
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(Slurp(file).find("null"), std::string::npos);
}

TEST_F(PrefsTest, AFailedMoveAsideLeavesTheFileAndSavesNothing) {
    const std::string damaged = "{\"ints\": {\"Coins\": 2500";
    std::ofstream(file) << damaged;
    // A folder that isn't empty takes the target name, so the damaged file can't be renamed onto
    // it.
    std::filesystem::create_directories(dir / "prefs.json.bad" / "in-the-way");
    LogCapture logs;
    Preferences::Open(file);
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "could not be moved aside"));
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "left untouched"));
    EXPECT_FALSE(logs.ContainsAt(LogLevel::Error, "starting from defaults"));
    Preferences::SetInt("Coins", 1000);
    // Saving is refused after the failed move: writing 1000 would destroy the only copy of the
    // damaged data.
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(Slurp(file), damaged);
}

TEST_F(PrefsTest, AStoreOpenedReadOnlyNeverWritesItsFolder) {
    struct Case {
        const char* what;
        std::string text;
        int coins;  // read from the file
    };
    const Case cases[] = {
        {"whole", R"({"ints": {"Coins": 2500}})", 2500},
        {"damaged", R"({"ints": {"Coins": 2500)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file) << c.text;
        LogCapture logs;
        Preferences::OpenReadOnly(file);
        // The damaged text gives 0, GetInt's default, because nothing of it is kept. It also shows
        // that opening dropped the 4000 set in the case before.
        EXPECT_EQ(Preferences::GetInt("Coins"), c.coins);
        Preferences::SetInt("Coins", 4000);
        EXPECT_EQ(Preferences::GetInt("Coins"), 4000) << "play goes on in memory";
        EXPECT_FALSE(Preferences::Save());
        EXPECT_FALSE(Preferences::SaveIfDirty());
        EXPECT_EQ(Slurp(file), c.text);
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"prefs.json"}) << "nothing moved aside, no temporary";
        EXPECT_FALSE(logs.Contains("moved aside to"));
    }
}

TEST_F(PrefsTest, SavingLeavesNoTemporaryBehind) {
    Preferences::Open(file);
    Preferences::SetInt("Coins", 7);
    ASSERT_TRUE(Preferences::Save());
    ASSERT_TRUE(Preferences::Save());
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, UnwritableFolderIsAnErrorNotACrash) {
    Preferences::Open(dir / "missing" / "deeper" / "prefs.json");
    std::filesystem::create_directories(dir / "ro");
    // Readable and enterable but not writable: the folder can be listed, but no file can be
    // created in it.
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Preferences::Open(dir / "ro" / "prefs.json");
    Preferences::SetInt("a", 1);
    LogCapture logs;
    bool saved = Preferences::Save();
    if (::geteuid() != 0) {  // root ignores the permission bits
        EXPECT_FALSE(saved);
        EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "could not be saved"));
    }
    // Removing entries needs write permission on their folder, so it is given back before the
    // destructor cleans up.
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_all);
}

}  // namespace
