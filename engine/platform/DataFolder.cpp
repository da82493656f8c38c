/*
 * Chooses the data and assets folders and guards the data folder with a lock file, so that two
 * processes do not both claim it. Resolve only works out a path, Claim locks it or marks it
 * read-only, and CopyForReading makes a separate snapshot. Set and Path hold the folder in use
 * independently of the claim, so claiming does not set it. The state is in plain globals without a
 * mutex, so calls that change it must not overlap.
 */
#include "engine/platform/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace vuvad {
namespace {
std::filesystem::path gDataPath;
// The lock lasts as long as this descriptor is open; -1 means no lock is held.
int gLockFd = -1;
std::filesystem::path gLockedDir;
bool gReadOnly = false;

constexpr const char* kLockName = "vuvad.lock";

// A variable set to nothing counts as unset, so the next choice applies.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}
}  // namespace

// The first choice present wins, and explicit folders are used as given. With only
// HOME=/home/player set, the result is /home/player/.local/share/vuvad.
std::filesystem::path DataFolder::Resolve(const std::optional<std::string>& commandLineDir) {
    if (commandLineDir && !commandLineDir->empty()) return *commandLineDir;
    if (auto d = Env("VUVAD_DATA_DIR")) return *d;
    if (auto x = Env("XDG_DATA_HOME")) return std::filesystem::path(*x) / "vuvad";
    if (auto h = Env("HOME")) return std::filesystem::path(*h) / ".local" / "share" / "vuvad";
    return std::filesystem::current_path() / "vuvad-data";
}

// True also covers a folder that cannot be written, so callers must ask ReadOnly() as well. A
// failure leaves an earlier claim in place and gives the reason in why.
bool DataFolder::Claim(const std::filesystem::path& dir, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // Locking again would fail: flock treats a second open of the file as a rival, even within one
    // process.
    if (gLockFd >= 0 && gLockedDir == dir) return true;
    // Only a refusal of access means read-only. A missing folder goes on to the open below, which
    // reports it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        Release();
        // Set after Release, which clears the flag.
        gReadOnly = true;
        return true;
    }
    const auto lockPath = dir / kLockName;
    // Close-on-exec: a program the game starts must not keep the folder locked after the game exits.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail("data folder '" + dir.string() + "': cannot open '" + kLockName + "': " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before pread and close can overwrite errno.
        int err = errno;
        char buffer[32] = {};
        ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
        ::close(fd);
        if (err != EWOULDBLOCK) return fail("data folder '" + dir.string() + "': cannot lock: " + std::strerror(err));
        // The owner's note "4211\n" is reported as "process 4211".
        std::string owner = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
        while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' ')) owner.pop_back();
        if (owner.empty()) owner = "another process";
        else owner = "process " + owner;
        return fail("data folder " + dir.string() + " is in use by " + owner);
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    // Written only once the lock is ours. Without the truncation a shorter number would leave old
    // digits behind: "123\n" over "45678\n" reads "123\n8\n". A failure only warns, since the lock
    // holds without the note.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Log::Warning("data folder '" + dir.string() + "': cannot note the owner in '" + kLockName + "'");
    // The old folder is let go only now that the new one is locked.
    Release();
    gLockFd = fd;
    gLockedDir = dir;
    // Must follow the lock, or it could delete files that a running owner is still writing.
    if (int n = RemoveStaleTemporaries(dir); n > 0)
        Log::Info("data folder '" + dir.string() + "': removed " + std::to_string(n) + " temporary file(s) left by an earlier run");
    return true;
}

bool DataFolder::ReadOnly() { return gReadOnly; }

void DataFolder::Release() {
    gReadOnly = false;
    if (gLockFd < 0) return;
    ::close(gLockFd);
    // Closing drops the lock but leaves the lock file on disk, so later processes all lock the
    // same file.
    gLockFd = -1;
    gLockedDir.clear();
}

// Copies the regular files at the top level only; subfolders, the lock file and unfinished
// temporaries are left out. Returns an empty path if the new folder cannot be made.
std::filesystem::path DataFolder::CopyForReading(const std::filesystem::path& dir, std::string* why) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vuvad-data-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        if (why) *why = std::string("cannot make a private copy: ") + std::strerror(errno);
        return {};
    }
    // mkdtemp has replaced the X's in place, so the pattern is now the real path.
    std::filesystem::path copy = pattern;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec, so that trouble with one file does not end the loop.
        std::error_code fileEc;
        if (name == kLockName || IsAtomicTemporary(name) || !it->is_regular_file(fileEc)) continue;
        // A file that changes under the copy is only a less recent snapshot; the owner's stays as it is.
        std::filesystem::copy_file(it->path(), copy / name, fileEc);
    }
    return copy;
}

void DataFolder::Set(std::filesystem::path dir) { gDataPath = std::move(dir); }
const std::filesystem::path& DataFolder::Path() { return gDataPath; }

// A folder from the command line or environment is returned without a check, while a candidate
// must exist as a directory. The first that does is made absolute.
std::filesystem::path ResolveAssetsFolder(const std::optional<std::string>& commandLineDir,
                                          const std::vector<std::filesystem::path>& candidates) {
    if (commandLineDir && !commandLineDir->empty()) return *commandLineDir;
    if (auto d = Env("VUVAD_ASSETS_DIR")) return *d;
    std::error_code ec;
    for (const auto& candidate : candidates) {
        if (!candidate.empty() && std::filesystem::is_directory(candidate, ec))
            return std::filesystem::weakly_canonical(candidate, ec);
    }
    return std::filesystem::current_path() / "assets";
}

// Follows Linux's link to the running program, and gives an empty path if it cannot be read.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace vuvad
