#include "game/finales/TilesBreaker.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/finales/PowerTile.h"
#include "game/finales/StickManController.h"

namespace GameData::MyScripts {

void TilesBreaker::Start() {
    if (playerLevel >= kWinLevel && stickMan) stickMan->win = true;
}

void TilesBreaker::OnTriggerEnter(vuvad::Collider& other) {
    vuvad::Log::Info("files");
    auto* tile = other.gameObject().GetComponent<PowerTile>();
    if (!tile) return;
    if (tile->powerLevel <= static_cast<float>(playerLevel)) {
        tile->shatterGlass();
        return;
    }
    // Only the first stronger tile ends the flight: a second one touched while he comes to rest
    // must not run the last stunt (and complete the level) again.
    if (!stickMan || stickMan->stopApplyingForce) return;
    stickMan->stopApplyingForce = true;
    stickMan->PerformLastStunt();
    if (auto* body = GetComponent<vuvad::Rigidbody>()) body->isKinematic = true;
    Invoke(&TilesBreaker::PlayConfetii, kConfettiDelay);
}

void TilesBreaker::PlayConfetii() {
    if (confetti) confetti->SetActive(true);
}

void TilesBreaker::Describe(vuvad::TypeBuilder<TilesBreaker>& t) {
    t.Field("playerLevel", &TilesBreaker::playerLevel)
        .Field("stickMan", &TilesBreaker::stickMan)
        .Field("confetti", &TilesBreaker::confetti)
        .Operation("PlayConfetii", &TilesBreaker::PlayConfetii);
}

}  // namespace GameData::MyScripts
