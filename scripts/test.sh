#!/usr/bin/env bash
# Installs what the project needs, builds it (debug, warnings as errors) and runs every test:
# unit and integration tests, the data lint, headless plays, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake --preset default
cmake --build --preset default

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
ctest --preset default -j"$(nproc)"

if [ -x scripts/run-fuzzers.sh ] && [ "${VUVAD_SKIP_FUZZ:-0}" != "1" ]; then
  ./scripts/run-fuzzers.sh -t "${VUVAD_FUZZ_SECONDS:-20}"
fi
