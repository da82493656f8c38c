/*
 * Reads a data file whole into memory and parses JSON text, turning failures into nullopt and a
 * reason. The reader inspects the opened descriptor instead of the path, so the file that was
 * measured is the one that is read. The parser takes any text and does not depend on the reader.
 */
#include "engine/core/DataFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuvad {
namespace {

// Whole multiples of 2^20 print as MiB: 4194304 gives "4 MiB", 1500 gives "1500 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Thrown by the parse callback to abandon a parse at once; a type of its own, so it is not taken
// for a library error.
struct TooDeep {};

}  // namespace

std::optional<std::string> ReadDataFile(const std::filesystem::path& path, std::string* why, std::size_t limit) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Non-blocking, so opening a FIFO returns at once; it is refused below as not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return fail(std::to_string(st.st_size) + " bytes, larger than the " + SizeText(limit) + " limit");
    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One byte past the expected size tells a file that grew while being read.
    char extra = 0;
    // A read may return fewer bytes than asked, so only a return of 0 ends the loop.
    for (;;) {
        char* dst = got < out.size() ? out.data() + got : &extra;
        std::size_t room = got < out.size() ? out.size() - got : 1;
        ssize_t n = ::read(fd, dst, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        if (got >= out.size()) return fail("changed while it was read");
        got += static_cast<std::size_t>(n);
    }
    // A file that shrank ends early; this cuts off the zero bytes left by the first resize.
    out.resize(got);
    return out;
}

std::optional<nlohmann::json> ParseDataJson(std::string_view text, bool allowComments, std::string* why,
                                            int depthLimit) {
    // The root container has depth 0, so with a limit of 128 depths 0 to 127 pass and a 129th
    // nested container throws.
    auto guard = [depthLimit](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= depthLimit)
            throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(text, guard, true, allowComments);
    } catch (const TooDeep&) {
        if (why) *why = "nested deeper than " + std::to_string(depthLimit) + " levels";
    } catch (const nlohmann::json::exception& e) {
        if (why) *why = std::string("not valid JSON: ") + e.what();
    } catch (const std::exception& e) {
        if (why) *why = std::string("cannot be read: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace vuvad
