/*
 * Exercises the loading of scenes and prefabs from JSON into live objects, and the errors reported
 * when that JSON is wrong. The fixture registers two component types whose described fields cover
 * the value kinds and limits under test, and points the resource root at a fresh temporary
 * directory. Most tests pass JSON text to Build, which holds back Awake while objects are made,
 * and then inspect the roots or the file, path and message of the first error. Limits on the scene
 * file itself go through CheckSceneFile, which reads from disk, and object nesting goes straight
 * to BuildFromJson.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "engine/core/ActionList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

// The unnamed namespace closes right after this enum so that VUVAD_ENUM_NAMES is used at global
// scope, and reopens below it.
enum class Mood { Calm, Angry };
}  // namespace
// Names follow the order of the enumerators: "Angry" must load as Mood::Angry, while "Sad" is not
// listed and must be refused.
VUVAD_ENUM_NAMES(Mood, "Calm", "Angry");

namespace {

// Not a Behaviour, yet it has its own Describe, which lets Probe::stats load from an array of JSON
// objects.
struct Stats {
    int hp = 1;
    std::string label;
    static void Describe(TypeBuilder<Stats>& t) { t.Field("hp", &Stats::hp).Field("label", &Stats::label); }
};

// Carries one field for each kind of value the loader must read, plus two operations for action
// lists to call.
class Probe : public Behaviour {
public:
    int number = 2;
    float speed = 1;
    bool flag = false;
    std::string text;
    Vector3 offset;
    Mood mood = Mood::Calm;
    Ref<GameObject> other;
    Ref<Probe> peer;
    std::vector<int> values;
    std::vector<Stats> stats;
    ActionList onGo;
    // This counter and the two members after it are not in Describe, so JSON cannot set them; they
    // record what happened to the component.
    int calls = 0;
    std::string lastText;
    bool awokeWithPeer = false;

    // Samples peer at the moment of waking. Looking at peer after the load could not tell whether
    // it was resolved before or after Awake.
    void Awake() override { awokeWithPeer = static_cast<bool>(peer); }
    void Bump() { calls++; }
    void Say(const std::string& s) { lastText = s; }
    // The strings here are the keys and "op" names that JSON must use. A key that is not listed,
    // such as "numbr", is an error rather than being skipped.
    static void Describe(TypeBuilder<Probe>& t) {
        t.Field("number", &Probe::number)
            .Field("speed", &Probe::speed)
            .Field("flag", &Probe::flag)
            .Field("text", &Probe::text)
            .Field("offset", &Probe::offset)
            .Field("mood", &Probe::mood)
            .Field("other", &Probe::other)
            .Field("peer", &Probe::peer)
            .Field("values", &Probe::values)
            .Field("stats", &Probe::stats)
            .Field("onGo", &Probe::onGo)
            .Operation("Bump", &Probe::Bump)
            .Operation("Say", &Probe::Say);
    }
};

// Gives each field a limit. Range, MaxItems and SceneName apply to the Field just before them in
// the chain, so their position matters. The bounds are inclusive: count 10, size 0.5 and a list of
// three entries still pass.
class Limited : public Behaviour {
public:
    int count = 1;
    float size = 1;
    std::vector<int> list;
    std::string next;
    static void Describe(TypeBuilder<Limited>& t) {
        t.Field("count", &Limited::count)
            .Range(0, 10)
            .Field("size", &Limited::size)
            .Range(0.5, 2)
            .Field("list", &Limited::list)
            .MaxItems(3)
            .Field("next", &Limited::next)
            .SceneName();
    }
};

// gtest builds a new fixture for each test, so the registrations below run again with the same
// names within one process.
struct DataLoadingTest : ::testing::Test, vuvad::test::EngineFixture {
    std::filesystem::path root;
    DataLoadingTest() {
        TypeRegistry::Instance().Register<Probe>("Probe");
        TypeRegistry::Instance().Register<Limited>("Limited");
        // The process id and test name keep parallel runs and different tests out of each other's
        // directories.
        root = std::filesystem::temp_directory_path() / ("vuvad-data-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind if its
        // destructor never ran.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "prefabs");
        Resources::SetRoot(root);
    }
    ~DataLoadingTest() override { std::filesystem::remove_all(root); }
    // Replaces any earlier content of the file. The temporary stream is closed at the end of the
    // statement, so the text is written out before the caller reads it back. The directory must
    // already exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // Builds a scene from text and fills roots. The text must be well-formed, as parse is told to
    // throw on a syntax error; it is also told to accept comments.
    std::vector<LoadError> Build(const std::string& json, std::vector<GameObject*>& roots) {
        std::vector<LoadError> errors;
        // Awake is held back until the whole scene exists, so that a component can use references
        // to objects that come later in the JSON.
        engine.SuspendAwake();
        // "scenes/T.json" is only the name put into errors here; the JSON comes from the string,
        // not from that path.
        bool ok = SceneData::BuildFromJson(nlohmann::json::parse(json, nullptr, true, true), "scenes/T.json", roots, errors);
        // Must run on failure too, or waking would stay suspended. A failed build passes an empty
        // list, so nothing is woken.
        engine.ResumeAwake(ok ? roots : std::vector<GameObject*>{});
        return errors;
    }
};

// A refers to B, which comes after it in the array, so references can only be resolved once both
// objects exist.
TEST_F(DataLoadingTest, FieldsReferencesAndActionsLoad) {
    std::vector<GameObject*> roots;
    auto errors = Build(R"({ "objects": [
        { "name": "A", "id": "a", "tag": "Ball", "layer": 8, "position": [1, 2, 3],
          "components": [ { "type": "Probe", "number": 16, "speed": 2.5, "flag": true, "text": "球",
                            "offset": [0, 1, 0], "mood": "Angry", "other": "b/Kid", "peer": "b",
                            "values": [1, 2], "stats": [ { "hp": 3, "label": "x" } ],
                            "onGo": [ { "target": "b#Probe", "op": "Bump" }, { "target": "b#Probe", "op": "Say", "arg": "hi" } ] } ] },
        { "name": "B", "id": "b", "active": true, "components": [ { "type": "Probe" } ],
          "children": [ { "name": "Kid" } ] }
    ] })", roots);
    // The streamed message is evaluated only when the assertion fails, and then errors has a
    // front.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    ASSERT_EQ(roots.size(), 2u);
    auto* a = roots[0]->GetComponent<Probe>();
    auto* b = roots[1]->GetComponent<Probe>();
    EXPECT_EQ(a->number, 16);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_EQ(a->text, "球");
    EXPECT_EQ(a->mood, Mood::Angry);
    // "b/Kid" is an id followed by a child path below that object.
    EXPECT_EQ(a->other.get(), &roots[1]->transform().Find("Kid")->gameObject());
    // The JSON names just the object "b"; because the field is a Ref<Probe>, it resolves to the
    // Probe on that object.
    EXPECT_EQ(a->peer.get(), b);
    EXPECT_TRUE(a->awokeWithPeer) << "references resolve before anything wakes";
    EXPECT_EQ(a->stats.at(0).hp, 3);
    EXPECT_EQ(roots[0]->layer(), 8);
    EXPECT_FLOAT_EQ(roots[0]->transform().position().z, 3);
    // Runs both entries on B: Bump raises calls to 1, then Say stores its argument "hi".
    a->onGo.Invoke();
    EXPECT_EQ(b->calls, 1);
    EXPECT_EQ(b->lastText, "hi");
}

// Error paths give the array index with the object's name or component type in parentheses, so
// "/objects/0(A)/components/0(Probe)/numbr" is the key numbr in the first component of the first
// object.
TEST_F(DataLoadingTest, ErrorsNameFileAndPathAndCreateNothing) {
    struct Case {
        const char* json;
        const char* path;
        // Only a part of the expected message, matched with find; file and path are compared in
        // full.
        const char* message;
    };
    // Each text holds a single mistake, so the first error is the one to compare.
    const Case cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "/objects/0(A)/components/0(Nope)",
         "unknown component type 'Nope'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","numbr":3}]}]})",
         "/objects/0(A)/components/0(Probe)/numbr", "has no field 'numbr'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","number":"3"}]}]})",
         "/objects/0(A)/components/0(Probe)/number", "expected a 32-bit integer"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","peer":"ghost"}]}]})",
         "/objects/0(A)/components/0(Probe)/peer", "no object with id 'ghost'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","onGo":[{"target":"A#Probe","op":"Fly"}]}]}]})",
         "/objects/0(A)/components/0(Probe)/onGo/0", "has no operation 'Fly'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","onGo":[{"target":"A#Probe","op":"Say","arg":3}]}]}]})",
         "/objects/0(A)/components/0(Probe)/onGo/0", "needs an argument of kind string"},
        {R"({"objects":[{"name":"A","colour":"red"}]})", "/objects/0(A)/colour", "unknown key 'colour'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","mood":"Sad"}]}]})",
         "/objects/0(A)/components/0(Probe)/mood", "unknown value \"Sad\""},
        {R"({"objects":[{"prefab":"Missing"}]})", "/objects/0(Missing)/prefab", "no prefab 'Missing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Taken anew for each case and compared right after Build with no frame in between, so
        // objects awaiting end-of-frame destruction would still be counted.
        std::size_t before = engine.objects().size();
        std::vector<GameObject*> roots;
        auto errors = Build(c.json, roots);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "scenes/T.json");
        EXPECT_EQ(errors[0].path, c.path);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        EXPECT_EQ(engine.objects().size(), before) << "nothing half-loaded";
    }
}

// Two instances of one prefab must not share ids or overrides. An override key is a component type
// for the prefab's root, or a child path, '#' and the type, as in "Visual#Probe".
TEST_F(DataLoadingTest, PrefabInstancesTakeOverridesAndKeepOwnIds) {
    Write("prefabs/Ball.json", R"({ "name": "Ball", "id": "self", "tag": "Ball",
        "components": [ { "type": "Probe", "number": 2, "peer": "self" } ],
        "children": [ { "name": "Visual", "components": [ { "type": "Probe", "number": 4 } ] } ] })");
    std::vector<GameObject*> roots;
    auto errors = Build(R"({ "objects": [
        { "prefab": "Ball", "id": "b1", "position": [0, 0, 5], "override": { "Probe": { "number": 16 }, "Visual#Probe": { "number": 32 } } },
        { "prefab": "Ball", "id": "b2", "name": "Second" },
        { "name": "Watcher", "components": [ { "type": "Probe", "peer": "b2", "other": "b1/Visual" } ] }
    ] })", roots);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    auto* p1 = roots[0]->GetComponent<Probe>();
    // The override's 16 replaces the prefab's 2; below, 32 replaces the child's 4.
    EXPECT_EQ(p1->number, 16);
    EXPECT_EQ(p1->peer.get(), p1) << "ids inside a prefab refer to the same instance";
    EXPECT_EQ(roots[0]->transform().Find("Visual")->gameObject().GetComponent<Probe>()->number, 32);
    EXPECT_EQ(roots[1]->name(), "Second");
    // The second instance has no override and still gets 2, so the first one's 16 did not leak
    // into the prefab.
    EXPECT_EQ(roots[1]->GetComponent<Probe>()->number, 2);
    auto* watcher = roots[2]->GetComponent<Probe>();
    // From the scene, an instance is reached by the id given there, "b2", not by the prefab's own
    // "self".
    EXPECT_EQ(watcher->peer.get(), roots[1]->GetComponent<Probe>());

    auto prefab = Resources::Load<Prefab>("Ball");
    ASSERT_TRUE(prefab);
    // Instances made from code take no part in Build's suspend and resume, and must be awake when
    // Instantiate returns.
    GameObject* third = Instantiate(prefab, Vector3(1, 0, 0), Quaternion::Identity());
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->GetComponent<Probe>()->awoken());
}

// A mistake inside a prefab is reported against the prefab's file, with a path that starts at the
// prefab's own root and so has no "/objects/0" in front.
TEST_F(DataLoadingTest, BrokenPrefabErrorsNameThePrefabFile) {
    Write("prefabs/Bad.json", R"({ "name": "Bad", "components": [ { "type": "Probe", "speed": [1] } ] })");
    std::vector<GameObject*> roots;
    auto errors = Build(R"({ "objects": [ { "prefab": "Bad" } ] })", roots);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, "prefabs/Bad.json");
    EXPECT_EQ(errors[0].path, "/components/0(Probe)/speed");
    LogCapture logs;
    // Called from code, the same mistake shows up as a null result and a logged error. The capture
    // starts just before, so it does not pick up logs from the Build above.
    EXPECT_EQ(Instantiate(Resources::Load<Prefab>("Bad"), {}, Quaternion::Identity()), nullptr);
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "prefabs/Bad.json"));
}

// Opens and closes the same number of times, so the result stays balanced: Nested(2, "[", "", "]")
// gives "[[]]".
std::string Nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
    std::string out;
    for (int i = 0; i < levels; ++i) out += open;
    out += inner;
    for (int i = 0; i < levels; ++i) out += close;
    return out;
}

// Uses real files, since the size, depth and file type limits concern what is on disk.
TEST_F(DataLoadingTest, HostileFilesAreErrorsNamingFileAndPath) {
    // The SceneName field is checked against this list, so "GamePlay" passes and "Nowhere" does
    // not.
    engine.scenes().SetBuildList({"T", "GamePlay"});
    struct Case {
        const char* what;
        std::string text;
        const char* path;
        const char* message;
    };
    // 1e999 is too large even for a double, so parsing fails and the error concerns the whole
    // file; 1e39 fits a double but not a float (about 3.4e38), so the field reports it. The last
    // text holds 5 MiB of 'x', above the 4 MiB limit.
    const std::vector<Case> cases = {
        {"a number JSON cannot hold", R"({"objects":[{"components":[{"type":"Probe","speed":1e999}]}]})", "/",
         "not valid JSON"},
        {"a float beyond a float's range", R"({"objects":[{"components":[{"type":"Probe","speed":1e39}]}]})",
         "/objects/0/components/0(Probe)/speed", "a number (finite, within a float's range)"},
        {"a field value nested 100,000 deep",
         R"({"objects":[{"components":[{"type":"Probe","values":)" + Nested(100000, "[", "", "]") + "}]}]}", "/",
         "nested deeper than 128 levels"},
        {"children nested 20,000 deep",
         R"({"objects":[)" + Nested(20000, R"({"children":[)", "{}", "]}") + "]}", "/", "nested deeper than 128 levels"},
        {"an int outside its range", R"({"objects":[{"components":[{"type":"Limited","count":2147483647}]}]})",
         "/objects/0/components/0(Limited)/count", "outside the field's range 0 to 10"},
        {"a float outside its range", R"({"objects":[{"components":[{"type":"Limited","size":3}]}]})",
         "/objects/0/components/0(Limited)/size", "outside the field's range 0.5 to 2"},
        {"a list longer than allowed", R"({"objects":[{"components":[{"type":"Limited","list":[1,2,3,4]}]}]})",
         "/objects/0/components/0(Limited)/list", "4 entries; the field holds at most 3"},
        {"a scene not in the build list", R"({"objects":[{"components":[{"type":"Limited","next":"Nowhere"}]}]})",
         "/objects/0/components/0(Limited)/next", "scene 'Nowhere' is not in the build list"},
        {"larger than the limit", R"({"objects":[], "comment":")" + std::string(5u << 20, 'x') + R"("})", "/",
         "larger than the 4 MiB limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("scenes/T.json", c.text);
        auto errors = SceneData::CheckSceneFile(root / "scenes/T.json", "scenes/T.json");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "scenes/T.json");
        // An error about the whole file may have an empty path, which counts as "/" here.
        EXPECT_EQ(errors[0].path.empty() ? "/" : errors[0].path, c.path);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
    }
    Write("scenes/T.json", R"({"objects":[{"components":[{"type":"Limited","count":10,"size":0.5,"list":[1,2,3],"next":"GamePlay"}]}]})");
    EXPECT_TRUE(SceneData::CheckSceneFile(root / "scenes/T.json", "scenes/T.json").empty()) << "the bounds themselves pass";

    // mkfifo fails if the name already exists, so the regular file has to go first.
    std::filesystem::remove(root / "scenes/T.json");
    ASSERT_EQ(::mkfifo((root / "scenes/T.json").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here. The file
    // type must therefore be checked before opening, or this call would hang.
    auto errors = SceneData::CheckSceneFile(root / "scenes/T.json", "scenes/T.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("not a regular file"), std::string::npos) << "a pipe never blocks the loader";
}

// Covers the limit on nested objects, which is separate from the 128-level limit on JSON text:
// this tree is built in memory and never passes through the file check.
TEST_F(DataLoadingTest, ObjectsMadeInCodeNestOnlySoDeep) {
    nlohmann::json deep = nlohmann::json::object();
    // Each pass wraps the previous object in a new parent's children array, so 100 passes give 101
    // nested objects, well past 64.
    for (int i = 0; i < 100; ++i) deep = nlohmann::json{{"children", nlohmann::json::array({deep})}};
    std::vector<GameObject*> roots;
    std::vector<LoadError> errors;
    EXPECT_FALSE(SceneData::BuildFromJson(nlohmann::json{{"objects", nlohmann::json::array({deep})}}, "scenes/T.json",
                                          roots, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("objects nest deeper than 64 levels"), std::string::npos);
    EXPECT_TRUE(roots.empty());
}

}  // namespace
