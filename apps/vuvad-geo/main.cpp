// vuvad-geo: runs one location check headless and prints what it says.
//   vuvad-geo --component blocker|consensus|precise|voting|enhanced --settings FILE
//             [--data-dir DIR] [--ca-file FILE] [--max-seconds N]
// Log and status lines stream to stdout as they come; the last line is the outcome as JSON.
// Exit 0: the check reached an outcome. 2: it could not run (bad arguments or settings).
// 3: --max-seconds ran out first; the outcome line then carries "timedOut": true.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "apps/vuvad-geo/CheckAdapter.h"
#include "apps/vuvad-geo/SettingsFile.h"
#include "apps/vuvad-geo/ToolOutput.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/net/NetSystem.h"
#include "engine/platform/DataFolder.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/GeoText.h"
#include "game/geo/GeoTypes.h"

namespace geo_tool {
namespace {

std::vector<std::string>& Secrets() {
    static std::vector<std::string> secrets;
    return secrets;
}

// Log, status and outcome lines all pass through here and are masked once; text for stderr has to
// call Masked itself.
void PrintLine(std::string_view line) {
    std::cout << Masked(line) << '\n' << std::flush;
}

// Values of settings whose name speaks of a key, token, secret or password.
void CollectSecrets(const nlohmann::json& j, const std::string& name) {
    if (j.is_object()) {
        // A member is judged by its own key, not by the name of the object around it.
        for (auto& [key, value] : j.items()) CollectSecrets(value, key);
    } else if (j.is_array()) {
        // Elements keep the array's name: both strings in "apiKeys": ["a1", "b2"] are collected.
        for (auto& value : j) CollectSecrets(value, name);
    } else if (j.is_string() && !j.get_ref<const std::string&>().empty()) {
        // Lower-casing lets "apiKey" match the word "key".
        const std::string lower = game::geo::ToLowerText(name);
        for (const char* word : {"key", "token", "secret", "password"})
            if (lower.find(word) != std::string::npos) {
                Secrets().push_back(j.get<std::string>());
                // One match is enough; without the break, a value named "secretKey" would be added
                // twice.
                break;
            }
    }
}


// Returns the exit code, so callers in main can print and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "vuvad-geo: " << Masked(message) << '\n';
    return 2;
}

}  // namespace

void PrintStatus(std::string_view line) { PrintLine("[status] " + std::string(line)); }

std::string Masked(std::string_view text) {
    std::string out(text);
    // Each pass works on the result of the one before, which is why main sorts the list.
    for (const auto& secret : Secrets()) out = game::geo::MaskSecret(out, secret);
    return out;
}

}  // namespace geo_tool

int main(int argc, char** argv) {
    using namespace geo_tool;
    std::vector<std::string> keys;
    // The accepted names come from the registered adapters, so a new adapter needs no change here.
    for (const auto& a : CheckAdapters()) keys.push_back(a.key);

    CLI::App app{"Runs one location check against its services and prints its status lines and outcome."};
    std::string component, settingsPath, caFile;
    std::optional<std::string> dataDir;
    double maxSeconds = 60;
    app.add_option("--component", component, "the check to run")->required()->check(CLI::IsMember(keys));
    app.add_option("--settings", settingsPath, "JSON object of the component's field names and values")->required();
    app.add_option("--data-dir", dataDir, "where preferences and files go (default: the game's data folder)");
    app.add_option("--ca-file", caFile, "PEM certificate authority trusted for every request instead of the system's");
    app.add_option("--max-seconds", maxSeconds, "give up after this many seconds (default 60)")
        ->check(CLI::PositiveNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the message and gives 0 for a help request; its other codes are folded
        // into 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    const auto adapter = std::find_if(CheckAdapters().begin(), CheckAdapters().end(),
                                      [&](const CheckAdapter& a) { return a.key == component; });
    // The option's own check already refuses unknown names; this keeps the iterator from being
    // dereferenced at the end.
    if (adapter == CheckAdapters().end()) return Fail("no check named '" + component + "'");

    nlohmann::json settings;
    {
        std::string why;
        auto text = vuvad::ReadDataFile(settingsPath, &why);
        // Reading and parsing share why, so the message explains whichever step failed.
        auto parsed = text ? vuvad::ParseDataJson(*text, /*allowComments=*/true, &why) : std::nullopt;
        if (!parsed) return Fail("settings file '" + settingsPath + "': " + why);
        settings = std::move(*parsed);
    }
    if (!settings.is_object())
        return Fail("settings file '" + settingsPath + "': expected an object of the component's field names");
    // Done before the log sink and the settings errors below can print any of these values.
    CollectSecrets(settings, "");
    // Longest first: with secrets "abc" and "abcdef", masking the short one first would break up
    // the long one and leave "def" in the output.
    std::sort(Secrets().begin(), Secrets().end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });

    if (!caFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(caFile, ec)) return Fail("--ca-file '" + caFile + "': no such file");
        // A static setting, so it must be in place before the check sends its first request.
        game::geo::GeoHttp::caFile = caFile;
    }

    const std::filesystem::path dataFolder = vuvad::DataFolder::Resolve(dataDir);
    {
        std::error_code ec;
        // A folder that already exists is not an error here.
        std::filesystem::create_directories(dataFolder, ec);
        if (ec) return Fail("data folder '" + dataFolder.string() + "': " + ec.message());
    }

    // Log lines go to stdout through the sink below; stderr is kept for failures to run.
    vuvad::Log::SetStderrEnabled(false);
    const int sink = vuvad::Log::AddSink([](const vuvad::LogEntry& e) {
        PrintLine("[" + std::string(vuvad::LogLevelName(e.level)) + "] " + e.text);
    });

    vuvad::Engine engine;
    vuvad::RegisterCoreTypes();
    game::geo::RegisterGeoTypes();
    vuvad::InstallNet(engine);
    // The game (or another check) may own the folder: then this check reads a copy and its own
    // saves go nowhere, so the owner's progress is never overwritten.
    std::filesystem::path workFolder = dataFolder;
    // Stays empty when the folder itself is used, and then removeCopy deletes nothing.
    std::filesystem::path privateCopy;
    if (std::string why; !vuvad::DataFolder::Claim(dataFolder, &why)) {
        privateCopy = vuvad::DataFolder::CopyForReading(dataFolder, &why);
        // An empty path means the copy failed, with the reason in why.
        if (privateCopy.empty()) return Fail(why);
        vuvad::Log::Warning(why + "; working on a copy, nothing is written back");
        workFolder = privateCopy;
    } else if (vuvad::DataFolder::ReadOnly()) {
        privateCopy = vuvad::DataFolder::CopyForReading(dataFolder, &why);
        if (privateCopy.empty()) return Fail(why);
        vuvad::Log::Warning("data folder " + dataFolder.string() + " cannot be written; working on a copy, nothing is written back");
        workFolder = privateCopy;
    }
    // Cleans up on every return below, including the one for bad settings. It only ever names the
    // private copy, and a failed deletion is ignored.
    struct RemoveCopy {
        const std::filesystem::path& dir;
        ~RemoveCopy() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } removeCopy{privateCopy};
    // Set before the preferences open and before the component exists, so both work in the chosen
    // folder.
    vuvad::DataFolder::Set(workFolder);
    vuvad::Preferences::Open(workFolder / "prefs.json");

    // Settings land before the component wakes, as a scene's data would.
    vuvad::GameObject* host = vuvad::GameObject::Create("GeoCheck");
    host->SetActive(false);
    vuvad::Component* created = adapter->create(*host);
    if (!created) return Fail("the " + component + " check could not be created");
    // All problems are listed before leaving, so a settings file can be corrected in one go.
    if (auto errors = ApplySettings(*created, settings); !errors.empty()) {
        for (const auto& e : errors) std::cerr << "vuvad-geo: settings file '" << settingsPath << "': " << Masked(e) << '\n';
        return 2;
    }
    // The component can be destroyed during a frame; the Ref then tests false, where the raw
    // pointer would dangle.
    vuvad::Ref<vuvad::Component> check(created);
    host->SetActive(true);
    adapter->start(*check);

    using Clock = std::chrono::steady_clock;
    // One frame at 60 per second, matching the step given to RunFrame.
    constexpr auto kFrame = std::chrono::microseconds(16667);
    const auto begin = Clock::now();
    const auto limit = std::chrono::duration<double>(maxSeconds);
    auto next = begin;
    bool finished = false;
    while (check) {
        engine.RunFrame(1.0f / 60.0f);
        // Tested again because the frame just run may have destroyed the component.
        if (!check || adapter->finished(*check)) {
            finished = static_cast<bool>(check);
            break;
        }
        // Checked after the frame, so at least one frame runs and a check that finishes in the
        // last one still counts.
        if (Clock::now() - begin >= limit) break;
        // Advances from the schedule, not from the current time, so delays are caught up. If the
        // first frame takes 20 ms, its sleep returns at once and the second has about 13.3 ms left
        // until 33.3 ms.
        next += kFrame;
        std::this_thread::sleep_until(next);
    }

    // Read before the teardown below, which destroys the component it comes from.
    nlohmann::json outcome = check ? adapter->outcome(*check) : nlohmann::json::object();
    if (!finished) outcome["timedOut"] = true;

    // Quit as the game would: components save what they keep when they are destroyed.
    engine.SendApplicationQuit();
    engine.DestroyAllNow(true);
    // Saved after the components are destroyed, because they may store values on the way out.
    vuvad::Preferences::SaveIfDirty();
    // Removed after saving, so its warnings still print, and before the outcome, which has to be
    // the last line.
    vuvad::Log::RemoveSink(sink);

    // The -1 indent keeps the record on one line, and replace substitutes invalid UTF-8 from a
    // service's answer instead of throwing.
    PrintLine(outcome.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return finished ? 0 : 3;
}
