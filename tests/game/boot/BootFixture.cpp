/*
 * Starts the whole game inside a test and moves it forward frame by frame. The constructor opens
 * the temporary preferences, then Launch builds an engine with its audio, host, screen and input
 * and loads the first scene. The stepping and lookup methods use that engine unchecked, so Launch
 * has to come first. Preferences, host transport, texts and the location switch are shared by the
 * whole process, which is why the destructor puts them back.
 */
#include "BootFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/HostTransport.h"
#include "engine/ui/Canvas.h"
#include "game/geo/GeoHttp.h"
#include "game/host/HealthTypes.h"
#include "game/host/LocalizationManager.h"
#include "game/rewards/RewardsUiTypes.h"
#include "game/setup/GameSetup.h"
#include "game/shell/BootTypes.h"

namespace vuvad::test {

void RegisterBootModule() {
    game::RegisterAllTypes();
    GameData::MyScripts::RegisterBootTypes();
    game::host::RegisterHealthTypes();
    game::rewards::RegisterRewardsUiTypes();
}

// The store is opened here and not in Launch, so a test can set values before the first launch and
// a second launch still finds them.
BootWorld::BootWorld() {
    // The location checks have tests of their own; here they would reach for the internet.
    game::geo::GeoHttp::enabled = false;
    Resources::SetRoot(VUVAD_ASSETS_DIR);
    Preferences::Open(dir.Path() / "prefs.json");
}

// The engine goes first, while the preferences and transport its objects may use still exist. The
// store closes before the temporary folder, a member, is destroyed.
BootWorld::~BootWorld() {
    engine.reset();
    game::geo::GeoHttp::enabled = true;
    Host::SetTransport(nullptr);
    game::host::LocalizationManager::Reset();
    Preferences::Close();
}

void BootWorld::Launch(std::optional<SimulatedHost::Settings> sim, const std::string& firstScene,
                       const std::string& inputScript) {
    // Without this reset, the assignment below would construct the new engine while the old one
    // was still alive.
    engine.reset();
    game::host::LocalizationManager::Reset();
    RegisterBootModule();
    engine = std::make_unique<Engine>();
    auto backend = std::make_unique<NullAudioBackend>();
    // Kept as a plain pointer because ownership moves into the engine setup on the next line.
    audio = backend.get();
    game::SetUpEngine(*engine, std::move(backend));
    if (sim) {
        host = std::make_shared<SimulatedHost>(*sim);
        Host::SetTransport(host);
        engine->AddSystem<SimulatedHostSystem>(host);
    } else {
        host.reset();
        Host::SetTransport(nullptr);
    }
    Canvas::SetScreenSize({1280, 720});
    if (!inputScript.empty()) {
        std::string error;
        auto script = InputScript::Parse(inputScript, "test script", &error);
        if (!script) throw std::runtime_error(error);
        engine->GetSystem<InputSystem>()->AddSource<ScriptedInput>(std::move(*script));
    }
    game::host::InstallStartupHook(*engine);
    if (!engine->scenes().LoadSceneNow(firstScene)) throw std::runtime_error("cannot load " + firstScene);
}

void BootWorld::Seconds(double seconds, float dt) {
    // Rounds to the nearest frame. 0.5 s at the default step gives about 29.999998, which plain
    // truncation would turn into 29 frames instead of 30.
    long frames = static_cast<long>(seconds / dt + 0.5);
    for (long i = 0; i < frames; ++i) engine->RunFrame(dt);
}

bool BootWorld::RunUntil(const std::function<bool()>& done, double limit, float dt) {
    const double end = engine->clock().time + limit;
    while (engine->clock().time < end) {
        if (done()) return true;
        engine->RunFrame(dt);
    }
    // A last look, so a condition that became true in the final frame still counts.
    return done();
}

const std::vector<std::string>& BootWorld::history() const { return engine->scenes().history(); }

std::string BootWorld::activeScene() const { return engine->scenes().GetActiveScene().name; }

// Splits at the first slash: "A/B/C" looks for a root "A" and then "B/C" below it. If that root
// lacks the child, the search goes on to other roots of the same name; null means none matched.
GameObject* BootWorld::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (auto& o : engine->objects()) {
        if (o->IsPendingDestroy() || o->transform().parent() || o->name() != root) continue;
        if (slash == std::string::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::size_t BootWorld::Played(const std::string& clip) const {
    return audio->Count(AudioEvent::Kind::Play, clip);
}

}  // namespace vuvad::test
