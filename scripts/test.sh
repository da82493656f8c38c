#!/usr/bin/env bash
# Installs what the project needs, builds it (debug, warnings as errors) and runs every test:
# unit and integration tests, the data lint, headless plays (debug and ASan+UBSan builds), a soak of
# random kills, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
# The debug, sanitizer and fuzzing trees take about 8 GB together; say so before a build runs out.
df -h . | tail -1 | awk '{print "free disk space here: " $4}'
cmake --preset default
cmake --build --preset default

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
ctest --preset default -j"$(nproc)"

# The whole suite again under AddressSanitizer and UBSan.
if [ "${VUVAD_SKIP_ASAN:-0}" != "1" ]; then
  cmake --preset asan
  cmake --build --preset asan
  ctest --test-dir build-asan -j"$(nproc)" --output-on-failure
fi

# Kills of the game at random moments on one data folder; a modest count here, 1000 by hand:
#   scripts/soak-kills.py --game build/bin/vuvad --kills 1000
if [ "${VUVAD_SKIP_SOAK:-0}" != "1" ]; then
  ./scripts/soak-kills.py --game build/bin/vuvad --kills "${VUVAD_SOAK_KILLS:-100}"
fi

if [ -x scripts/run-fuzzers.sh ] && [ "${VUVAD_SKIP_FUZZ:-0}" != "1" ]; then
  ./scripts/run-fuzzers.sh -t "${VUVAD_FUZZ_SECONDS:-20}"
fi
