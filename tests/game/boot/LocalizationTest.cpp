/*
 * Checks the language table from its parser up to the labels and pictures that show it, and then
 * checks the shipped assets against it. The parser test works on a string, while the
 * LocalizationTest fixture writes a small table into a temporary resource folder and reads it
 * through Resources and LocalizationManager. The manager takes its language from the stored
 * preference or, failing that, from the host channel, and the text and image components catch up
 * on the next frame. The ShippedLang tests use no engine: they scan the JSON files under the asset
 * folder with regular expressions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "engine/core/DataChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/platform/HostTransport.h"
#include "engine/ui/Graphic.h"
#include "game/host/Constant.h"
#include "game/host/HealthTypes.h"
#include "game/host/HostTypes.h"
#include "game/host/LocalizationImage.h"
#include "game/host/LocalizationManager.h"
#include "game/host/LocalizationText.h"
#include "engine/ui/Ui.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace vuvad;
using game::host::LocalizationManager;

namespace {

using Table = LocalizationManager::Table;

// Reduces the problems to their line numbers, in the order the parser reported them, so a test can
// compare them with a plain list.
std::vector<int> ProblemLines(const Table& t) {
    std::vector<int> out;
    for (auto& p : t.problems) out.push_back(p.line);
    return out;
}

TEST(LangTable, FieldsLinesAndRejectedLines) {
    Table t = LocalizationManager::Parse(
        "Play=开始=Play=ignored\n"   // 1: extra fields are ignored
        "\n"                          // 2: blank
        "Broken=只有两段\n"           // 3: two fields
        "Play=又一个=Again\n"         // 4: repeats the key
        "=空键=Empty key\n"           // 5: empty key
        "Crlf=中文=English\r\n"       // 6: the carriage return stays with the English text
        "Last=最后=Last");            // 7: no final newline
    ASSERT_EQ(t.entries.size(), 3u);
    EXPECT_EQ(t.entries[0].key, "Play");
    EXPECT_EQ(t.entries[0].zh, "开始");
    EXPECT_EQ(t.entries[0].en, "Play");
    EXPECT_EQ(t.entries[1].en, "English\r");
    EXPECT_EQ(t.entries[2].line, 7);
    EXPECT_EQ(ProblemLines(t), (std::vector<int>{3, 4, 5}));
    // With the second argument true, the carriage return that was accepted above is reported as a
    // problem of its line.
    EXPECT_EQ(ProblemLines(LocalizationManager::Parse("Crlf=中文=English\r\n", true)), std::vector<int>{1});
}

struct LocalizationTest : ::testing::Test, test::EngineFixture {
    ScopedTempDir dir{"vuvad-lang"};
    LogCapture log;
    LocalizationTest() {
        RegisterUiTypes();
        game::host::RegisterHostTypes();
        game::host::RegisterHealthTypes();
        Preferences::Open(dir.Path() / "prefs.json");
        // The folder has to exist before WriteLang runs, because opening an output file does not
        // create its parent directories.
        std::filesystem::create_directories(dir.Path() / "resources/My");
        Resources::SetRoot(dir.Path());
        WriteLang("Hello=你好=Hello\nBye=再见=Goodbye\nHello=重复=Twice\nOdd=单\n");
        LocalizationManager::Reset();
    }
    ~LocalizationTest() override {
        // The manager, the resource cache and the resource root outlive the test, so they are put
        // back here; otherwise the next test could read this table.
        LocalizationManager::Reset();
        Resources::ClearCache();
        Resources::SetRoot(VUVAD_ASSETS_DIR);
        Preferences::Close();
        Host::SetTransport(nullptr);
    }
    void WriteLang(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the cache is dropped. Binary mode keeps "\r\n" and "\n" as the test wrote them, which
        // the line-ending checks need.
        std::ofstream(dir.Path() / "resources/My/lang.txt", std::ios::binary) << text;
        Resources::ClearCache();
    }
    // Creates the host bridge with isTest set before it wakes. The channel can still be changed
    // through the returned pointer afterwards, as long as that happens before the manager's first
    // use.
    game::host::Constant* Bridge(bool testMode) {
        engine.SuspendAwake();
        auto* o = GameObject::Create("Constant");
        auto* c = o->AddComponent<game::host::Constant>();
        c->isTest = testMode;
        engine.ResumeAwake({o});
        return c;
    }
};

TEST_F(LocalizationTest, LooksUpByLanguageAndSkipsBadLinesWithWarnings) {
    Preferences::SetString("lang", "en");
    auto& m = LocalizationManager::GetInstance();
    EXPECT_EQ(m.GetValue("Bye"), "Goodbye");
    EXPECT_EQ(m.GetValue("Hello"), "Hello") << "the first of a repeated key is kept";
    EXPECT_EQ(m.GetValue("Missing"), std::nullopt);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "My/lang line 3 skipped"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "My/lang line 4 skipped"));
    // A language other than zh shows the English text, and setLang stores the name as given: "fr"
    // and the empty string both give "Goodbye" but stay "fr" and "" in the preferences.
    for (auto [lang, expected] : {std::pair{"zh", "再见"}, {"en", "Goodbye"}, {"fr", "Goodbye"}, {"", "Goodbye"}}) {
        m.setLang(lang);
        EXPECT_EQ(m.GetValue("Bye"), expected) << lang;
        EXPECT_EQ(Preferences::GetString("lang"), lang);
    }
}

// A stored language wins over the channel in both directions, and the channel decides when nothing
// is stored: overseas gives en, hw gives zh. Whichever is chosen is written to the preferences.
TEST_F(LocalizationTest, FirstUseTakesTheStoredLanguageElseTheChannels) {
    struct Case {
        const char* stored;  // null: nothing stored
        bool overseas;
        const char* expected;
    };
    for (const Case& c : {Case{nullptr, true, "en"}, Case{nullptr, false, "zh"}, Case{"zh", true, "zh"},
                          Case{"en", false, "en"}}) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + (c.overseas ? " overseas" : ""));
        engine.DestroyAllNow(true);
        Preferences::DeleteAll();
        // The manager settles its language on first use, so it is reset in each round, and the
        // stored value and the channel are put in place before GetInstance is called.
        LocalizationManager::Reset();
        if (c.stored) Preferences::SetString("lang", c.stored);
        Bridge(false)->sChannel = c.overseas ? "overseas" : "hw";
        EXPECT_EQ(LocalizationManager::GetInstance().language, c.expected);
        EXPECT_EQ(Preferences::GetString("lang"), c.expected);
    }
}

TEST_F(LocalizationTest, WithoutABridgeTheFirstUseWarnsAndPicksChinese) {
    EXPECT_EQ(LocalizationManager::GetInstance().language, "zh");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "LocalizationManager: no host bridge"));
}

// Toggling starts from the stored preference and not from the language the live manager holds. In
// the third round the manager is still on zh from the second while the preference is empty; the
// result is zh, where a toggle of the manager's own language would have given en.
TEST_F(LocalizationTest, ToggleGoesToEnglishOnlyFromChinese) {
    for (auto [from, to] : {std::pair{"zh", "en"}, {"en", "zh"}, {"", "zh"}, {"fr", "zh"}}) {
        Preferences::SetString("lang", from);
        EXPECT_EQ(LocalizationManager::ToggleLanguage(), to) << from;
        EXPECT_EQ(Preferences::GetString("lang"), to);
        EXPECT_EQ(LocalizationManager::GetInstance().language, to);
    }
}

TEST_F(LocalizationTest, LabelsAndPicturesFollowTheLanguageOnTheNextFrame) {
    Preferences::SetString("lang", "zh");
    auto* o = GameObject::Create("Label");
    auto* text = o->AddComponent<Text>();
    // The old text must be gone after one frame, which shows that the component overwrites what
    // the label held. A key that is not in the table empties its label instead of leaving the old
    // text.
    text->text = "stale";
    o->AddComponent<game::host::LocalizationText>()->key = "Bye";
    auto* unknown = GameObject::Create("Unknown");
    unknown->AddComponent<Text>()->text = "cleared by an unknown key";
    unknown->AddComponent<game::host::LocalizationText>()->key = "Nope";
    auto* pic = GameObject::Create("Picture");
    auto* image = pic->AddComponent<Image>();
    auto* li = pic->AddComponent<game::host::LocalizationImage>();
    li->zh.name = "ui/logo_zh";
    li->en.name = "ui/logo_en";
    Frames(1);
    EXPECT_EQ(text->text, "再见");
    EXPECT_EQ(unknown->GetComponent<Text>()->text, "");
    EXPECT_EQ(image->sprite.name, "ui/logo_zh");

    LocalizationManager::ToggleLanguage();
    Frames(1);
    EXPECT_EQ(text->text, "Goodbye");
    EXPECT_EQ(image->sprite.name, "ui/logo_en");
    // The picture component keeps the language it last showed in key, while a LocalizationText
    // keeps the table key there.
    EXPECT_EQ(li->key, "en");

    LocalizationManager::GetInstance().setLang("fr");
    Frames(1);
    EXPECT_EQ(text->text, "Goodbye");
    EXPECT_EQ(image->sprite.name, "ui/logo_en") << "an unknown language keeps the picture";
}

// A caption with a value in it (a level number) keeps the value across a change of language; a
// label without a LocalizationText gets the text once, the fallback standing in for a missing key.
TEST_F(LocalizationTest, CaptionsWithAValueFollowTheLanguage) {
    WriteLang("Level=第{}关=Level {}\n");
    // The manager is reset after the table is rewritten, so the next use starts from the new text.
    LocalizationManager::Reset();
    Preferences::SetString("lang", "zh");
    auto* o = GameObject::Create("Caption");
    auto* text = o->AddComponent<Text>();
    auto* localized = o->AddComponent<game::host::LocalizationText>();
    // Show puts the value in place of {} and leaves key and value with the LocalizationText on the
    // same object. That is how the toggle below can turn "第7关" into "Level 7" without a second
    // call.
    game::host::LocalizationText::Show(*text, "Level", "7", "unused");
    EXPECT_EQ(text->text, "第7关") << "at once, not on the next frame";
    LocalizationManager::ToggleLanguage();
    Frames(1);
    EXPECT_EQ(text->text, "Level 7");
    EXPECT_EQ(localized->key, "Level");

    // The language is English by now, so the table's "Level {}" gives "Level 3" and the fallback
    // is not used. For the missing key the fallback is filled in the same way, and "x{}" becomes
    // "x3".
    auto* bare = GameObject::Create("Bare")->AddComponent<Text>();
    game::host::LocalizationText::Show(*bare, "Level", "3", "x{}");
    EXPECT_EQ(bare->text, "Level 3");
    game::host::LocalizationText::Show(*bare, "Missing", "3", "x{}");
    EXPECT_EQ(bare->text, "x3");
}

TEST_F(LocalizationTest, TheLintCheckNamesEveryMalformedLine) {
    // Finds the check by name and runs it afresh on each call, so the same lambda can be used
    // again after the table file changes. A missing check fails the test and returns an empty
    // list.
    auto check = [] {
        for (auto& [name, fn] : DataChecks())
            if (name == "My/lang") return fn();
        ADD_FAILURE() << "no data check for My/lang";
        return std::vector<LoadError>{};
    };
    auto errors = check();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, "resources/My/lang.txt");
    EXPECT_EQ(errors[0].path, "line 3");
    EXPECT_NE(errors[0].message.find("repeats the key \"Hello\""), std::string::npos);
    EXPECT_EQ(errors[1].path, "line 4");
    // The check is strict about line endings: the first line ends in a carriage return and is the
    // one error, while the second passes.
    WriteLang("A=甲=A\r\nB=乙=B\n");
    EXPECT_EQ(check().size(), 1u);
    std::filesystem::remove(dir.Path() / "resources/My/lang.txt");
    // Without this the cached text of the deleted file could still answer the check.
    Resources::ClearCache();
    EXPECT_EQ(check().size(), 1u) << "a missing table is an error too";
}

// Every key a shipped scene or prefab asks for is in the shipped table, in both languages.
TEST(ShippedLang, CoversEveryKeyTheScreensUse) {
    const std::filesystem::path assets = VUVAD_ASSETS_DIR;
    std::ifstream in(assets / "resources/My/lang.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto table = LocalizationManager::Parse(text, true);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(table.problems.empty()) << table.problems.front().message;
    std::set<std::string> keys;
    for (auto& e : table.entries) {
        EXPECT_FALSE(e.zh.empty()) << e.key;
        EXPECT_FALSE(e.en.empty()) << e.key;
        keys.insert(e.key);
    }
    // The pattern needs "key" directly after "type" in the component, and its group 1 is the key.
    // The raw string has the delimiter "re" because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain one.
    const std::regex use(R"re("type":\s*"LocalizationText",\s*"key":\s*"([^"]+)")re");
    int uses = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream f(entry.path());
        std::string json((std::istreambuf_iterator<char>(f)), {});
        for (std::sregex_iterator it(json.begin(), json.end(), use), end; it != end; ++it, ++uses)
            EXPECT_TRUE(keys.count((*it)[1])) << entry.path().filename() << " uses \"" << (*it)[1] << "\"";
    }
    // Guards against passing for nothing: with a wrong folder or a pattern that no longer matches,
    // the loop above would check no key at all.
    EXPECT_GT(uses, 10);
}

// A fixed Chinese caption on a player's screen stays Chinese in English: every such label goes
// through the table.
TEST(ShippedLang, NoPlayerScreenShowsAFixedChineseCaption) {
    const std::filesystem::path assets = VUVAD_ASSETS_DIR;
    // Matches one whole Text component and captures its caption. No braces are allowed inside, so
    // a match cannot run on into a neighbouring component.
    const std::regex textComponent(R"re(\{\s*"type":\s*"Text",[^{}]*"text":\s*"([^"]*)"[^{}]*\})re");
    int screens = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream f(entry.path());
        std::string json((std::istreambuf_iterator<char>(f)), {});
        ++screens;
        for (std::sregex_iterator it(json.begin(), json.end(), textComponent), end; it != end; ++it) {
            const std::string caption = (*it)[1];
            // Lead bytes of U+3000 to U+9FFF: CJK punctuation and ideographs (arrows and symbols pass).
            const bool chinese = std::any_of(caption.begin(), caption.end(), [](char c) {
                // The cast is needed because char may be signed, and then these bytes would
                // compare as negative. For example 开 is E5 BC 80, and E5 is in the range; the
                // arrow → is E2 86 92 and has no byte in it. Continuation bytes end at BF, so
                // looking at every byte gives no false hit.
                const auto b = static_cast<unsigned char>(c);
                return b >= 0xE3 && b <= 0xE9;
            });
            if (!chinese) continue;
            // The rest of the same component list.
            const auto after = static_cast<std::size_t>(it->position() + it->length());
            // The text is cut at the next closing bracket, so a LocalizationText on a later object
            // does not count. It has to be listed after the Text component to be found.
            const std::string rest = json.substr(after, json.find(']', after) - after);
            EXPECT_NE(rest.find("\"LocalizationText\""), std::string::npos)
                << entry.path().filename() << ": \"" << caption << "\" has no LocalizationText";
        }
    }
    EXPECT_GT(screens, 5);
}

}  // namespace
