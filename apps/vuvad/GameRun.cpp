/*
 * Carries one run of the game from its options to a JSON report. Start prepares the log, assets,
 * data folder, preferences, engine, host and input sources in that order, then loads the first
 * scene. Frame advances the engine by one step, Shutdown announces the quit and saves preferences,
 * and WriteSummary gathers figures from the engine, the log and the bot in play. The engine exists
 * only once Start has got far enough to build it, and it stays alive after Shutdown so that the
 * summary can still read it.
 */
#include "GameRun.h"

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "apps/common/AssetsLocation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/core/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "SimulatedHost.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/HostTransport.h"
#include "UserSettings.h"
#include "game/geo/GeoHttp.h"
#include "game/host/HealthTypes.h"
#include "game/bot/InfiniteBot.h"
#include "game/bot/MergeBot.h"
#include "game/bot/RollingBot.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/setup/GameSetup.h"

namespace {
// How far across the road (in units) the merge bot's aim may slip.
constexpr float kBotAimError = 0.3f;
}  // namespace

// The bot pointers lead into input sources that live inside the engine, so they must not be used
// once engine is reset. Start sets at most one of them, and a null pointer means that bot is not
// playing.
struct GameRun::Impl {
    std::unique_ptr<vuvad::Engine> engine;
    std::shared_ptr<SimulatedHost> host;
    game::bot::MergeBot* bot = nullptr;  // owned by the input system
    game::bot::RollingBot* rollingBot = nullptr;
    game::bot::InfiniteBot* infiniteBot = nullptr;
};

GameRun::GameRun(const RunOptions& options) : options_(options), impl_(new Impl) {}

// Shutdown does nothing the second time, so a caller that has already called it loses nothing, and
// one that left early still gets its preferences saved. The engine is reset by hand so that it
// goes while impl_ still holds the host.
GameRun::~GameRun() {
    Shutdown();
    impl_->engine.reset();
    delete impl_;
}

// The pointer is not tested: calling this before Start has built the engine dereferences null.
vuvad::Engine& GameRun::engine() { return *impl_->engine; }

const SimulatedHost* GameRun::simulatedHost() const { return impl_->host.get(); }

// The log file is opened first so that later errors can reach it. A false return may come after
// the engine is built, for example on a bad input script; the destructor then still sends the quit
// and saves preferences.
bool GameRun::Start() {
    using namespace vuvad;
    if (options_.logFile && !Log::OpenFile(*options_.logFile)) return false;
    auto assets = apps::GameAssetsFolder(options_.assetsDir);
    std::error_code ec;
    // Looks for scenes/ inside the folder, so an existing but wrong folder is caught here and not
    // at the first scene load. The error_code form reports failure without throwing.
    if (!std::filesystem::is_directory(assets / "scenes", ec)) {
        Log::Error("assets folder '" + assets.string() + "' has no scenes/ (set --assets-dir or VUVAD_ASSETS_DIR)");
        return false;
    }
    Resources::SetRoot(assets);
    auto data = DataFolder::Resolve(options_.dataDir);
    // A folder that already exists is not an error here, so first and later runs take the same
    // path.
    std::filesystem::create_directories(data, ec);
    if (ec) {
        Log::Error("cannot create the data folder '" + data.string() + "': " + ec.message());
        return false;
    }
    // The claim comes before the preferences and settings are opened, so a refused claim ends the
    // start without reading or changing either.
    if (std::string why; !DataFolder::Claim(data, &why)) {
        Log::Error(why);
        return false;
    }
    DataFolder::Set(data);
    if (DataFolder::ReadOnly()) {
        Log::Warning("data folder " + data.string() + " cannot be written: the game plays on, but its progress will not be kept");
        Preferences::OpenReadOnly(data / "prefs.json");
    } else {
        Preferences::Open(data / "prefs.json");
    }
    settings_ = UserSettings::Load(data / UserSettings::kFileName);
    // Either side can turn the checks off and neither can force them on: true in the settings file
    // with --no-location-checks gives false. It is set before a scene is loaded.
    game::geo::GeoHttp::enabled = settings_.locationChecks && !options_.noLocationChecks;
    // Seeded before the engine is set up and the scene loaded, so random numbers drawn during
    // those steps depend on the seed too.
    Random::InitState(options_.seed);

    impl_->engine = std::make_unique<Engine>();
    // A window plays sound on the device; a headless run records what would have played.
    game::SetUpEngine(*impl_->engine, options_.headless ? nullptr : OpenAudioDevice());
    // The host object is shared by the transport, the engine system and impl_, so each of them can
    // keep it alive. Channel and age replace the simulated host's own defaults only when they were
    // given.
    if (options_.host == "sim") {
        SimulatedHost::Settings s;
        if (options_.channel) s.channel = *options_.channel;
        if (options_.age) s.age = *options_.age;
        s.storeFile = data / "host-prefs.json";
        impl_->host = std::make_shared<SimulatedHost>(s);
        Host::SetTransport(impl_->host);
        impl_->engine->AddSystem<SimulatedHostSystem>(impl_->host);
    } else {
        Host::SetTransport(nullptr);
    }
    // A script that does not load ends the start, so a run never goes on without the input it was
    // asked to play.
    if (options_.inputScript) {
        std::string error;
        auto script = InputScript::LoadFile(*options_.inputScript, &error);
        if (!script) {
            Log::Error(error);
            return false;
        }
        impl_->engine->GetSystem<InputSystem>()->AddSource<ScriptedInput>(std::move(*script));
    }
    // An empty mode compares unequal to both names, so --bot without --mode ends in the last
    // branch and gets the merge bot. The pointers are kept for levelsPlayed and WriteSummary.
    if (options_.bot && options_.mode == "rolling")
        impl_->rollingBot = &impl_->engine->GetSystem<InputSystem>()->AddSource<game::bot::RollingBot>();
    else if (options_.bot && options_.mode == "infinite")
        impl_->infiniteBot = &impl_->engine->GetSystem<InputSystem>()->AddSource<game::bot::InfiniteBot>();
    else if (options_.bot) {
        // Plays as a fair player does, not as a perfect one: the seed decides where its hand slips.
        game::bot::MergeBot::Settings botSettings;
        botSettings.aimError = kBotAimError;
        impl_->bot = &impl_->engine->GetSystem<InputSystem>()->AddSource<game::bot::MergeBot>(botSettings);
    }
    // A mode run goes straight to the mode's scene, as if it had been picked on the splash screen.
    std::optional<std::string> modeScene;
    // The mode is stored before the scene is loaded, so components that ask for it while loading
    // already see it.
    if (options_.mode == "merge") {
        GameData::MyScripts::PlayerPrefsHandler::SetCurrentMode(GameData::MyScripts::GameMode::Merge);
        modeScene = GameData::MyScripts::Scenes::GamePlay;
    } else if (options_.mode == "rolling") {
        GameData::MyScripts::PlayerPrefsHandler::SetCurrentMode(GameData::MyScripts::GameMode::RollingBall);
        modeScene = GameData::MyScripts::ModeName(GameData::MyScripts::GameMode::RollingBall);
    } else if (options_.mode == "infinite") {
        GameData::MyScripts::PlayerPrefsHandler::SetCurrentMode(GameData::MyScripts::GameMode::Infinite);
        modeScene = GameData::MyScripts::ModeName(GameData::MyScripts::GameMode::Infinite);
    }
    // A normal launch passes the health screen first; --scene is for working on one scene.
    if (!options_.scene && !modeScene) game::host::InstallStartupHook(*impl_->engine);
    // --scene wins over --mode, which wins over the first scene of the build list. With both
    // given, the named scene is loaded but the current mode is still the one from --mode.
    const std::string first = options_.scene ? *options_.scene : modeScene ? *modeScene : game::BuildList().front();
    if (impl_->engine->scenes().BuildIndexOf(first) < 0) {
        Log::Error("scene '" + first + "' is not in the build list");
        return false;
    }
    if (!impl_->engine->scenes().LoadSceneNow(first)) return false;
    // The scene's game manager starts every run in merge mode; a rolling-ball run is in its own.
    if (options_.mode == "rolling")
        GameData::MyScripts::PlayerPrefsHandler::SetCurrentMode(GameData::MyScripts::GameMode::RollingBall);
    return true;
}

// Rolling runs count courses as levels. The infinite bot has no count here, so its runs give 0, as
// do runs without a bot.
int GameRun::levelsPlayed() const {
    if (impl_->rollingBot) return impl_->rollingBot->coursesPlayed();
    return impl_->bot ? impl_->bot->levelsPlayed() : 0;
}

void GameRun::Frame(float seconds) {
    impl_->engine->RunFrame(seconds);
    framesRun_++;
}

// The flag is set before the quit is sent, so a nested call returns at once. Preferences are saved
// last, so values that components store in answer to the quit are kept.
void GameRun::Shutdown() {
    if (shutDown_ || !impl_->engine) return;
    shutDown_ = true;
    impl_->engine->SendApplicationQuit();
    vuvad::Preferences::Save();
}

// Works without an engine too, giving zero seconds and no scenes. After Shutdown the engine is
// still there, so the figures then include what happened during the quit.
bool GameRun::WriteSummary(const std::string& path) const {
    using namespace vuvad;
    nlohmann::json j;
    j["frames"] = framesRun_;
    j["gameSeconds"] = impl_->engine ? impl_->engine->clock().time : 0.0;
    j["scenes"] = impl_->engine ? impl_->engine->scenes().history() : std::vector<std::string>{};
    j["log"] = {{"info", Log::Count(LogLevel::Info)},
                {"warning", Log::Count(LogLevel::Warning)},
                {"error", Log::Count(LogLevel::Error)}};
    if (impl_->bot) {
        nlohmann::json levels = nlohmann::json::array();
        for (const auto& l : impl_->bot->levels())
            levels.push_back({{"level", l.level}, {"outcome", l.outcome}, {"ballValue", l.ballValue},
                              {"revivesUsed", l.revivesUsed}, {"coins", l.coins}, {"gameSeconds", l.gameSeconds},
                              {"finale", l.finale}});
        j["levels"] = levels;
    }
    // Courses go under the same "levels" and "level" keys as merge levels, so a reader can treat
    // both alike. The keys cannot clash, since at most one bot is set.
    if (impl_->rollingBot) {
        nlohmann::json courses = nlohmann::json::array();
        for (const auto& c : impl_->rollingBot->courses())
            courses.push_back({{"level", c.course}, {"outcome", c.outcome}, {"livesUsed", c.livesUsed},
                               {"refills", c.refills}, {"gameSeconds", c.gameSeconds}});
        j["levels"] = courses;
    }
    if (impl_->infiniteBot) {
        const game::bot::InfiniteSummary s = impl_->infiniteBot->Summary();
        nlohmann::json runs = nlohmann::json::array();
        for (const auto& r : s.runs)
            runs.push_back({{"gameSeconds", r.gameSeconds}, {"score", r.score}, {"highest", r.highestLabel},
                            {"outcome", r.outcome}});
        j["infinite"] = {{"score", s.score},
                         {"highScore", s.highScore},
                         {"highestValue", s.highestValue},
                         {"highestLetter", s.highestLetter},
                         {"highest", s.highestLabel},
                         {"wallsBroken", s.wallsBroken},
                         {"gapPiecesFilled", s.gapPiecesFilled},
                         {"patchesCreated", s.patchesCreated},
                         {"patchesDestroyed", s.patchesDestroyed},
                         {"livePatches", s.livePatches},
                         {"maxLivePatches", s.maxLivePatches},
                         {"runs", runs}};
    }
    std::string error;
    if (!WriteFileAtomically(path, j.dump(2) + "\n", &error)) {
        Log::Error("cannot write the summary '" + path + "': " + error);
        return false;
    }
    return true;
}
