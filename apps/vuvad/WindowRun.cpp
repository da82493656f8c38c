#include "WindowRun.h"

#include <cstdio>

int RunWindowed(GameRun&, const RunOptions&) {
    std::fprintf(stderr, "vuvad: this build has no window yet; run with --headless\n");
    return 2;
}
