#pragma once

namespace vuvad {
class Engine;
}

// Plays the engine's sounds on the sound device when the engine was set up to record them only
// (the headless set-up). No device is not an error: the game then plays silently.
void AttachSoundDevice(vuvad::Engine& engine);

// Hands the current sound state to the backends now, outside a frame (pausing, resuming).
void SubmitSoundNow(vuvad::Engine& engine);
