/*
 * Runs the vuvad-ghost program as a child process and checks its exit status, its output and the
 * files it leaves. The fixture gives a test its own directory; Run puts the input there, starts
 * the tool through the shell and keeps what it printed in out and err. Expected files come from
 * WriteGhostShots, which holds the tool and the library to the same bytes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/serial/GhostShots.h"

namespace vuvad {
namespace {

namespace fs = std::filesystem;

class GhostTool : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps apart test processes that run side by side. Tests within one
        // process share the name, which works because TearDown removes the directory before the
        // next test starts.
        dir_ = fs::path(testing::TempDir()) / ("vuvad-ghost-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Path(const char* name) const { return dir_ / name; }

    // The temporary stream closes at the end of the statement, so the text is flushed before a
    // tool started afterwards reads it.
    static void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    static std::string Get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs the tool with `args`, standard input from `input`; returns the exit status.
    int Run(const std::string& args, const std::string& input = "") {
        // Written even when empty, so the tool can't read what an earlier Run left behind.
        Put(Path("in"), input);
        // args goes in as it stands, so callers must quote their own paths.
        const std::string command = "'" + std::string(VUVAD_BIN_DIR) + "/vuvad-ghost' " + args + " < '" +
                                    Path("in").string() + "' > '" + Path("out").string() + "' 2> '" +
                                    Path("err").string() + "'";
        const int status = std::system(command.c_str());
        out = Get(Path("out"));
        err = Get(Path("err"));
        // -1 marks a command that did not exit normally, and matches neither status expected in
        // these tests.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string out;
    std::string err;
};

TEST_F(GhostTool, WritesWhatTheLibraryWritesAndDumpsItBack) {
    const std::string file = "'" + Path("Ghost").string() + "'";
    const std::string lines =
        "{\"timeMark\":0.02,\"position\":[1.5,-2,3e-05],\"rotation\":[0,0,0,1]}\n"
        "\n"
        "{\"rotation\":[0.1,0.2,0.3,0.9],\"position\":[0,0,0],\"timeMark\":40}\n";
    // The blank line must be skipped, and the reversed keys of the second shot must make no
    // difference.
    ASSERT_EQ(Run("write " + file + " --capacity 4 --version 3", lines), 0) << err;
    const std::vector<GhostShotData> shots = {{0.02f, {1.5f, -2.0f, 3e-05f}, {0.0f, 0.0f, 0.0f, 1.0f}},
                                              {40.0f, {0.0f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.3f, 0.9f}}};
    const auto expected = WriteGhostShots(shots, 4, 3);
    EXPECT_EQ(Get(Path("Ghost")), std::string(expected.begin(), expected.end()));

    // Four slots, but two lines: the empty ones are not printed. Whole numbers come back with a
    // fraction, -2 as -2.0.
    ASSERT_EQ(Run("dump " + file), 0) << err;
    EXPECT_EQ(out,
              "{\"timeMark\":0.02,\"position\":[1.5,-2.0,3e-05],\"rotation\":[0.0,0.0,0.0,1.0]}\n"
              "{\"timeMark\":40.0,\"position\":[0.0,0.0,0.0],\"rotation\":[0.1,0.2,0.3,0.9]}\n");
}

TEST_F(GhostTool, RefusesBadLinesByNumberAndLeavesNoFile) {
    struct Case {
        const char* line;
        const char* message;
    };
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the overflow
    // message shows that numbers are parsed as floats.
    const Case cases[] = {
        {"{\"timeMark\":1,\"position\":[0,0],\"rotation\":[0,0,0,1]}", "\"position\" must be an array of 3 numbers"},
        {"{\"timeMark\":1e39,\"position\":[0,0,0],\"rotation\":[0,0,0,1]}", "not valid JSON: number overflow parsing '1e39'"},
        {"{\"timeMark\":1,\"postion\":[0,0,0],\"rotation\":[0,0,0,1]}", "unknown key \"postion\""},
        {"{\"timeMark\":1,", "not valid JSON"},
    };
    const std::string good = "{\"timeMark\":0,\"position\":[0,0,0],\"rotation\":[0,0,0,1]}\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run("write '" + Path("Ghost").string() + "'", good + c.line + "\n"), 1);
        EXPECT_NE(err.find(std::string("line 2: ") + c.message), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(Path("Ghost")));
    }
}

TEST_F(GhostTool, DumpNamesTheOffsetAndRecordOfAFault) {
    auto bytes = WriteGhostShots({{GhostShotData{}}});
    // In the array record at 0x115 the length follows a type byte, a 4-byte id, a kind byte and a
    // 4-byte rank: 277 + 10 = 287, or 0x11f. Cutting at 0x120 leaves one of its four bytes.
    bytes.resize(0x120);  // inside the item array record
    Put(Path("Ghost"), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Run("dump '" + Path("Ghost").string() + "'"), 1);
    EXPECT_NE(err.find("offset 0x11f (287) in BinaryArray at 0x115: unexpected end of data reading array length"), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace vuvad
