/*
 * Checks prefabs that are built as variants of another prefab. The fixture writes JSON prefabs
 * into a temporary folder and points Resources at it. A test then validates a prefab by name with
 * SceneData::CheckPrefab, and two of the tests also instantiate it and read the result from a Dial
 * component. Dial records the operations its action list calls, so an overridden list shows in
 * what was heard. The type must be registered and the root set before a prefab is loaded, which
 * the fixture's constructor does.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ActionList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

class Dial : public Behaviour {
public:
    int value = 0;
    std::string label;
    ActionList onHit;
    std::vector<Ref<GameObject>> links;
    // Filled by Low and High at run time and left out of Describe, so it is not among the fields
    // prefab data can set.
    std::vector<std::string> heard;

    void Low() { heard.push_back("low"); }
    void High() { heard.push_back("high"); }
    // The strings here are the names prefab JSON uses. The broken cases below rely on what is
    // absent: neither a field 'valeu' nor an operation 'Mid' is described.
    static void Describe(TypeBuilder<Dial>& t) {
        t.Field("value", &Dial::value)
            .Field("label", &Dial::label)
            .Field("onHit", &Dial::onHit)
            .Field("links", &Dial::links)
            .Operation("Low", &Dial::Low)
            .Operation("High", &Dial::High);
    }
};

// A base prefab and variants whose root is an instance of it, in a folder of their own.
struct PrefabVariantTest : ::testing::Test, vuvad::test::EngineFixture {
    std::filesystem::path root;
    PrefabVariantTest() {
        TypeRegistry::Instance().Register<Dial>("Dial");
        // The process id and the test's name keep the folders of tests apart when they run in
        // parallel processes.
        root = std::filesystem::temp_directory_path() /
               ("vuvad-variant-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "prefabs");
        Resources::SetRoot(root);
        Write("Wall", R"({ "name": "Wall", "id": "w",
            "components": [ { "type": "Dial", "value": 2, "onHit": [ { "target": "self#Dial", "op": "Low" } ] } ],
            "children": [ { "name": "Label", "components": [ { "type": "Dial", "label": "2" } ] } ] })");
        // Override keys name a component: 'Dial' is the one on the root, 'Label#Dial' the one on
        // the child Label. The onHit list isn't mentioned, so it stays the base's.
        Write("Wall8", R"({ "prefab": "Wall", "name": "Wall8",
            "override": { "Dial": { "value": 8 }, "Label#Dial": { "label": "8" } } })");
        Write("WallEnd", R"({ "prefab": "Wall", "name": "WallEnd",
            "override": { "Dial": { "onHit": [ { "target": "self#Dial", "op": "High" } ] } } })");
        Write("WallEnd8", R"({ "prefab": "WallEnd", "name": "WallEnd8", "override": { "Dial": { "value": 8 } } })");
    }
    ~PrefabVariantTest() override { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it.
        std::ofstream(root / "prefabs" / (name + ".json")) << text;
    }
    GameObject* Make(const std::string& name) {
        return Instantiate(Resources::Load<Prefab>(name), Vector3(0, 0, 0), Quaternion::Identity());
    }
};

TEST_F(PrefabVariantTest, VariantsAreTheBaseWithTheirOverrides) {
    // WallEnd8 draws on three files: value 8 is its own, the High call comes from WallEnd and
    // label 2 from Wall.
    struct Case {
        const char* prefab;
        int value;
        const char* label;
        std::vector<std::string> heard;
    } cases[] = {
        {"Wall", 2, "2", {"low"}},
        {"Wall8", 8, "8", {"low"}},
        {"WallEnd", 2, "2", {"high"}},  // the override's calls replace the base's
        {"WallEnd8", 8, "2", {"high"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        EXPECT_TRUE(SceneData::CheckPrefab(c.prefab).empty());
        GameObject* o = Make(c.prefab);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), c.prefab);
        auto* dial = o->GetComponent<Dial>();
        EXPECT_EQ(dial->value, c.value);
        EXPECT_EQ(o->transform().Find("Label")->gameObject().GetComponent<Dial>()->label, c.label);
        dial->onHit.Invoke();
        EXPECT_EQ(dial->heard, c.heard);
    }
}

TEST_F(PrefabVariantTest, ABrokenVariantNamesItsFileAndPath) {
    struct Case {
        const char* text;
        const char* path;
        const char* message;
    } cases[] = {
        {R"({ "prefab": "Wall", "override": { "Lable#Dial": { "label": "4" } } })", "/override/Lable#Dial",
         "no child 'Lable'"},
        {R"({ "prefab": "Wall", "override": { "Dial": { "valeu": 4 } } })", "/override/Dial/valeu",
         "has no field 'valeu'"},
        {R"({ "prefab": "Wall", "override": { "Dial": { "onHit": [ { "target": "self#Dial", "op": "Mid" } ] } } })",
         "/override/Dial/onHit/0", "has no operation 'Mid'"},
        {R"({ "prefab": "Variant", "name": "Loop" })", "/prefab", "nests too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The last case makes Variant.json name itself as its base, which must end in an error
        // rather than endless loading.
        Write("Variant", c.text);
        // The cases reuse one file name, so a cached copy of the previous text must go before the
        // check.
        Resources::ClearCache();
        auto errors = SceneData::CheckPrefab("Variant");
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "prefabs/Variant.json");
        EXPECT_EQ(errors[0].path, c.path);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

}  // namespace

// The base's references are resolved after the variant has replaced its list: they must not be
// written into the list the variant threw away (a use after free the sanitizers see).
TEST_F(PrefabVariantTest, AVariantsLongerListOfReferencesReplacesTheBasesList) {
    Write("Linked", R"({ "name": "Linked", "id": "w",
        "components": [ { "type": "Dial", "links": [ "w/Label" ] } ],
        "children": [ { "name": "Label" } ] })");
    // The base lists one reference and the variant three, in a list of its own. The variant also
    // changes the id from w to v, so its paths start at v.
    Write("Linked3", R"({ "prefab": "Linked", "name": "Linked3", "id": "v",
        "override": { "Dial": { "links": [ "v", "v/Label", "v" ] } } })");
    EXPECT_TRUE(SceneData::CheckPrefab("Linked3").empty());
    GameObject* o = Make("Linked3");
    ASSERT_NE(o, nullptr);
    const auto& links = o->GetComponent<Dial>()->links;
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].get(), o);
    EXPECT_EQ(links[1]->name(), "Label");
    EXPECT_EQ(links[2].get(), o);
}
