/*
 * Checks that a data folder has one owning process at a time and that claiming it clears leftovers
 * without touching real files. Since the lock is held per process, the fixture forks a child to
 * make the rival claim and reads its answer through a pipe. The last test takes a copy for reading
 * and shows that it holds the same data yet is separate from the owner's folder.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "tests/support/TempDir.h"

namespace vuvad {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct DataFolderTest : ::testing::Test {
    ScopedTempDir dir{"vuvad-data-folder"};
    // The destructor body runs before the members are destroyed, so the claim ends while the
    // folder still exists and does not carry over into the next test.
    ~DataFolderTest() override { DataFolder::Release(); }

    // What Claim says in a child process (a lock is per process, so a second claim needs one).
    std::string ClaimElsewhere() {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            DataFolder::Release();  // the parent's claim, copied by fork; its lock stays the parent's
            std::string why;
            std::string said = DataFolder::Claim(dir.Path(), &why) ? "claimed" : why;
            (void)!::write(pipeFds[1], said.data(), said.size());
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        std::string said;
        char buffer[256];
        // The loop ends when the last write end of the pipe closes, at the child's exit. The
        // parent closed its own copy above; otherwise read would wait for ever.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return said;
    }
};

TEST_F(DataFolderTest, OneOwnerAtATime) {
    std::string why;
    ASSERT_TRUE(DataFolder::Claim(dir.Path(), &why)) << why;
    // The refusal names this test process, which holds the lock, and not the child that asked.
    EXPECT_EQ(ClaimElsewhere(),
              "data folder " + dir.Path().string() + " is in use by process " + std::to_string(::getpid()));
    DataFolder::Release();
    EXPECT_EQ(ClaimElsewhere(), "claimed") << "the lock ends with its owner";
}

TEST_F(DataFolderTest, TheOwnerRemovesStaleTemporariesOnly) {
    // A leftover ends in .tmp- followed by two numbers with a dash between them.
    for (const char* name : {"prefs.json.tmp-4242-0", "Ghost.tmp-1-17"}) std::ofstream(dir.Path() / name) << "half";
    // These come close but must stay: no suffix, a letter where a number belongs, and a suffix
    // with nothing after it.
    for (const char* name : {"prefs.json", "notes.tmp-x-1", "prefs.json.tmp-"}) std::ofstream(dir.Path() / name) << "keep";
    std::string why;
    ASSERT_TRUE(DataFolder::Claim(dir.Path(), &why)) << why;
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.tmp-4242-0"));
    EXPECT_FALSE(fs::exists(dir.Path() / "Ghost.tmp-1-17"));
    for (const char* name : {"prefs.json", "notes.tmp-x-1", "prefs.json.tmp-"}) EXPECT_TRUE(fs::exists(dir.Path() / name)) << name;
}

TEST_F(DataFolderTest, ACopyForReadingLeavesTheOwnersFilesAlone) {
    ASSERT_TRUE(WriteFileAtomically(dir.Path() / "prefs.json", "{\"ints\": {\"Coins\": 2500}}"));
    std::string why;
    ASSERT_TRUE(DataFolder::Claim(dir.Path(), &why)) << why;
    const fs::path copy = DataFolder::CopyForReading(dir.Path(), &why);
    ASSERT_FALSE(copy.empty()) << why;
    EXPECT_EQ(Slurp(copy / "prefs.json"), "{\"ints\": {\"Coins\": 2500}}");
    EXPECT_FALSE(fs::exists(copy / "vuvad.lock"));
    ASSERT_TRUE(WriteFileAtomically(copy / "prefs.json", "{}"));
    // Had the copy been a mere link to the folder, the write above would have changed the owner's
    // file as well.
    EXPECT_EQ(Slurp(dir.Path() / "prefs.json"), "{\"ints\": {\"Coins\": 2500}}");
    fs::remove_all(copy);
}

}  // namespace
}  // namespace vuvad
