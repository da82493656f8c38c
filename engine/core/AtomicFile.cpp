/*
 * Replaces files in one step, and recognises and clears away the temporaries that an interrupted
 * write leaves behind. The bytes go to a new file beside the target, which is flushed and then
 * takes the target's name; when a step after creation fails, the temporary is unlinked. The
 * functions share one name pattern, built from the mark, a process id and a sequence number.
 */
#include "engine/core/AtomicFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vuvad {
namespace {
constexpr const char* kTemporaryMark = ".tmp-";
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::error_code ec;
    // The error code is not read: a folder that is still missing makes the open below fail, and
    // that is reported.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    static std::atomic<unsigned> sequence{0};
    auto tmp = path;
    tmp += kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(sequence++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create '" + tmp.string() + "'");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may accept part of the data, so the loop moves on by what it took; an interrupted
        // call is tried again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close and unlink may overwrite errno, which `fail` reads for its message.
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return fail("cannot write '" + tmp.string() + "'");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot flush '" + tmp.string() + "'");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot rename onto '" + path.string() + "'");
    }
    return true;
}

bool IsAtomicTemporary(const std::string& fileName) {
    auto mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    // For "a.json.tmp-412-7" the rest is "412-7", digits around one dash; "412-" and "4-1-2" are
    // refused.
    std::string_view rest = std::string_view(fileName).substr(mark + std::strlen(kTemporaryMark));
    auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
    return true;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // A separate code keeps trouble with one file from ending the loop, which stops on `ec`.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || !IsAtomicTemporary(it->path().filename().string())) continue;
        if (std::filesystem::remove(it->path(), fileEc)) removed++;
    }
    return removed;
}

}  // namespace vuvad
