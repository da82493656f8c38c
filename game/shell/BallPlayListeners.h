#pragma once

namespace GameData::MyScripts {

// Attaches the level flow, the HUD, the coin counter and the sound player to what ball play
// raises, for the life of the process (idempotent). Each reaches the scene's current instance when
// the event comes and does nothing, or warns, when there is none.
void ListenToBallPlay();

}  // namespace GameData::MyScripts
