/*
 * Starts a game engine from a fixed state, with preferences closed and the random generator seeded
 * before setup runs, then loads scenes and steps frames on request.
 */
#include "HeadlessGame.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/math/Random.h"
#include "game/setup/GameSetup.h"

namespace bench {

HeadlessGame::HeadlessGame(int seed) {
    vuvad::Log::SetStderrEnabled(false);
    vuvad::Preferences::Close();
    vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
    vuvad::Random::InitState(seed);
    engine_ = std::make_unique<vuvad::Engine>();
    game::SetUpEngine(*engine_);
    engine_->settings().fixedDeltaTime = 0.02f;
}

// Preferences are closed last, so that any use of them during the engine's teardown is covered
// too.
HeadlessGame::~HeadlessGame() {
    engine_.reset();
    vuvad::Preferences::Close();
}

bool HeadlessGame::Load(std::string_view scene) { return engine_->scenes().LoadSceneNow(std::string(scene)); }

// The condition is tested before each frame, so one that already holds runs none; giving up after
// 600 frames is not reported.
void HeadlessGame::RunUntil(const std::function<bool()>& ready) {
    for (int i = 0; i < 600 && !ready(); ++i) engine_->RunFrame(kFrame);
}

}  // namespace bench
