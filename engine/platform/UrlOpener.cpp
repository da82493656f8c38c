#include "engine/platform/UrlOpener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vuvad {

namespace {

std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> handler;
    return handler;
}

std::string FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string_view rest(path);
    while (!rest.empty()) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty()) continue;  // an empty entry would mean the working folder: never trusted
        std::string candidate = std::string(dir) + "/" + std::string(program);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Runs `program url` detached: the intermediate child exits at once, so no zombie is left and the
// game never waits for a browser.
bool Spawn(const std::string& program, const std::string& url) {
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            const char* argv[] = {program.c_str(), url.c_str(), nullptr};
            ::execv(program.c_str(), const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenOnPlatform(const std::string& url) {
    // The native host declares no method that opens an address; calling one it lacks would fail
    // in the caller's frame.
    if (Application::isAndroid()) {
        Log::Warning("OpenURL: the host offers no way to open an address; not opened");
        return false;
    }
    std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        Log::Info("OpenURL: no xdg-open on PATH; not opened");
        return false;
    }
    if (!Spawn(opener, url)) {
        Log::Warning("OpenURL: could not start " + opener);
        return false;
    }
    return true;
}

}  // namespace

bool OpenURL(const std::string& url) {
    Log::Info("OpenURL: " + url);
    // An address starting with '-' would read as an option to the opener.
    if (url.empty() || url.front() == '-') {
        Log::Warning("OpenURL: refused \"" + url + "\"");
        return false;
    }
    if (auto& h = Handler()) return h(url);
    return OpenOnPlatform(url);
}

void SetUrlHandler(std::function<bool(const std::string&)> handler) { Handler() = std::move(handler); }

}  // namespace vuvad
