/*
 * Checks the level list file in two ways: Levels::Parse on literal text, and Levels::Check on the
 * files under the resource root. The fixture points that root at a private copy of the test data,
 * so a test can rewrite or delete the list freely. Both functions report through LoadError values,
 * which Joined turns into one text that is searched for the expected fragments.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/DataChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/shell/Levels.h"
#include "game/shell/MergeFlowTypes.h"
#include "tests/support/EngineFixture.h"

namespace {

using GameData::MyScripts::Levels;

// Puts one error on each line. No errors gives an empty string, which the test of Levels::Check
// uses to mean that the list passed.
std::string Joined(const std::vector<vuvad::LoadError>& errors) {
    std::string all;
    for (auto& e : errors) all += e.ToString() + "\n";
    return all;
}

struct LevelListTest : ::testing::Test, vuvad::test::EngineFixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vuvad-levels-" + std::to_string(::getpid()));
    // The types are registered before any check has to recognise a LevelBasedParams record in a
    // prefab. Old files are removed first because the copy fails on existing ones.
    LevelListTest() {
        GameData::MyScripts::RegisterMergeFlowTypes();
        std::filesystem::remove_all(dir);
        std::filesystem::copy(VUVAD_TEST_DATA_DIR, dir, std::filesystem::copy_options::recursive);
        vuvad::Resources::SetRoot(dir);
    }
    // Moves the resource root back to the normal assets before the copy is deleted, so it does not
    // stay on a directory that is gone.
    ~LevelListTest() override {
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        std::filesystem::remove_all(dir);
    }
    void WriteList(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the cache is cleared. Without the clearing, a list loaded earlier could be served again.
        std::ofstream(dir / "resources/Levels.json") << text;
        vuvad::Resources::ClearCache();
    }
};

TEST_F(LevelListTest, ParseNamesWhatIsWrongAndWhere) {
    struct Row {
        const char* text;
        const char* error;
    };
    // Positions are paths into the JSON counted from 0: in the third row the number 3 is the
    // second entry, hence /levels/1.
    const Row rows[] = {
        {"{ levels: [] }", "not valid JSON"},
        {R"(["levels/A"])", "an object with a \"levels\" array"},
        {R"({"levels": ["levels/A", 3, ""]})", "/levels/1: expected a prefab name"},
        {R"({"levels": [], "level": 1})", "/level: unknown key"},
    };
    for (const Row& row : rows) {
        Levels list;
        std::vector<vuvad::LoadError> errors;
        EXPECT_FALSE(Levels::Parse(row.text, "Levels.json", list, errors)) << row.text;
        EXPECT_NE(Joined(errors).find(row.error), std::string::npos) << Joined(errors);
    }
    Levels list;
    std::vector<vuvad::LoadError> errors;
    // Comments are allowed, as in every data file.
    EXPECT_TRUE(Levels::Parse("// two\n{\"levels\": [\"a\", \"b\"]}", "Levels.json", list, errors));
    EXPECT_EQ(list.Count(), 2);
    // Two entries have the indexes 0 and 1, so 2 is the first one past the end and gives null.
    EXPECT_EQ(list.Level(2), nullptr);
}

// The lint's check of the shipped list: one level per merge level, each a prefab with a record.
TEST_F(LevelListTest, CheckWantsEighteenLevelsWithRecords) {
    EXPECT_EQ(Joined(Levels::Check()), "");
    std::string names;
    // Sixteen good entries fill the indexes 0 to 15. The three faulty ones then sit at 16, 17 and
    // 18, making 19 in all.
    for (int i = 0; i < 16; ++i) names += "\"levels/Level\", ";
    WriteList("{\"levels\": [" + names + "\"levels/WrongEnding\", \"levels/NoRecord\", \"levels/Missing\"]}");
    std::string report = Joined(Levels::Check());
    EXPECT_NE(report.find("expected 18 levels, found 19"), std::string::npos) << report;
    // A finale set-up the level names but the game cannot place: the level's file and field.
    EXPECT_NE(report.find("prefabs/levels/WrongEnding.json: /components/0/endingScenePrefabs/1: finale set-up:"),
              std::string::npos)
        << report;
    // Only the faulty finale entry is reported; its valid neighbour at index 0 must not be.
    EXPECT_EQ(report.find("endingScenePrefabs/0"), std::string::npos) << report;
    EXPECT_NE(report.find("/levels/17: the level object 'levels/NoRecord' has no LevelBasedParams"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("/levels/18: level 18 ('levels/Missing')"), std::string::npos) << report;
    std::filesystem::remove(dir / "resources/Levels.json");
    EXPECT_NE(Joined(Levels::Check()).find("the level list is missing"), std::string::npos);
    // The check must also be in the shared registry under this name, not just callable directly.
    bool registered = false;
    for (auto& [name, check] : vuvad::DataChecks()) registered |= name == "level list";
    EXPECT_TRUE(registered);
}

}  // namespace
