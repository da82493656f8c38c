#pragma once
#include "GameRun.h"
#include "RunOptions.h"

// Runs the game in a window until it is closed (or, with --screenshot, for --frames frames and
// then writes the last frame as a PNG). Returns the process exit code.
int RunWindowed(GameRun& run, const RunOptions& options);
