#include <string>

#include "engine/ui/UiLookup.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UiFixture.h"

namespace vuvad::test {
namespace {

struct LookupTest : ::testing::Test, UiFixture {
    // Popup
    //   Counter (hidden)      > FillerBg > Filler > Text [Text]
    //   Scroll View           > Viewport > Content > Text [Text]
    //   提示                  > Text [Text]
    //   Counter               (a second one, later)
    GameObject* popup = GameObject::Create("Popup");

    GameObject* Chain(GameObject* from, std::initializer_list<const char*> names) {
        GameObject* o = from;
        for (const char* n : names) o = GameObject::Create(n, &o->transform());
        return o;
    }
};

TEST_F(LookupTest, ChildPathsReachWidgetsThroughHiddenParents) {
    GameObject* counter = Chain(popup, {"Counter"});
    Chain(counter, {"FillerBg", "Filler", "Text"})->AddComponent<Text>()->text = "5";
    Chain(popup, {"Scroll View", "Viewport", "Content", "Text"})->AddComponent<Text>()->text = "policy";
    Chain(popup, {"提示", "Text"})->AddComponent<Text>()->text = "tip";
    Chain(popup, {"Counter"});
    counter->SetActive(false);

    struct Case {
        const char* path;
        const char* text;  // null: no Text there
    };
    const Case cases[] = {
        {"Counter/FillerBg/Filler/Text", "5"},  // the first "Counter", hidden or not
        {"Scroll View/Viewport/Content/Text", "policy"},
        {"提示/Text", "tip"},
        {"Counter/FillerBg/Filler", nullptr},  // there, but no label on it
        {"Counter/FillerBg/Text", nullptr},    // a grandchild is not a child
        {"counter/FillerBg/Filler/Text", nullptr},  // names are case-sensitive
        {"Nowhere/Text", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Text* t = FindWidget<Text>(popup->transform(), c.path);
        if (c.text) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->text, c.text);
        } else {
            EXPECT_EQ(t, nullptr);
        }
    }
    EXPECT_EQ(popup->transform().GetChild(3)->gameObject().name(), "Counter");
    EXPECT_EQ(popup->transform().GetChild(4), nullptr);
}

TEST_F(LookupTest, FindDeepSearchesDepthFirstBelowTheRoot) {
    GameObject* early = Chain(popup, {"A", "B", "Hand"});
    Chain(popup, {"Hand"});
    EXPECT_EQ(FindDeep(popup->transform(), "Hand"), &early->transform());
    EXPECT_EQ(FindDeep(popup->transform(), "Popup"), nullptr);
    EXPECT_EQ(FindDeep(popup->transform(), "Missing"), nullptr);
}

TEST(Utf8Test, DecodesCjkAndReplacesBrokenBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Level 1", U"Level 1"},
        {"关卡", U"关卡"},
        {"升级小球 2048A", U"升级小球 2048A"},
        {"\xE5\x85", U"\uFFFD\uFFFD"},               // cut off
        {"a\x80z", U"a\uFFFDz"},                     // stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},               // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},     // a surrogate
        {"\xF0\x9F\x8E\xB1", U"\U0001F3B1"},         // outside the basic plane
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace vuvad::test
