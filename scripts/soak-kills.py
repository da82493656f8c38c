#!/usr/bin/env python3
"""Kills the game at random moments and checks that its saved progress survives.

Each round starts the headless game (bot playing merge mode) on one data folder, sometimes starts a
second game on the same folder while the first runs (it must refuse: the folder has one owner),
and kills the first with SIGKILL after a random delay, often while it saves. After every kill
prefs.json must read as a whole and hold every key it held before, and the count of completed
levels never goes back: the file is the last saved state or a newer one, never a lost key.

    scripts/soak-kills.py --game build/bin/vuvad --kills 1000 [--seed N]
"""
import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time


def read_prefs(path):
    with open(path, "rb") as f:
        doc = json.loads(f.read().decode("utf-8"))
    if not isinstance(doc, dict):
        raise ValueError("the top level is not an object")
    keys = {}
    for section in ("ints", "floats", "strings"):
        values = doc.get(section, {})
        if not isinstance(values, dict):
            raise ValueError(f"section '{section}' is not an object")
        for k, v in values.items():
            if v is None:
                raise ValueError(f"'{section}/{k}' is null")
            keys[k] = (section, v)
    return keys


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", required=True, help="the vuvad program")
    ap.add_argument("--kills", type=int, default=100)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--max-delay", type=float, default=6.0, help="longest run before a kill, in seconds")
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    problems = []
    refusals = 0
    levels = 0
    with tempfile.TemporaryDirectory(prefix="vuvad-soak-") as data:
        prefs = os.path.join(data, "prefs.json")
        known = {}
        start = time.monotonic()
        for round_no in range(1, args.kills + 1):
            game = subprocess.Popen(
                [args.game, "--headless", "--mode", "merge", "--bot", "--seconds", "100000",
                 "--seed", str(rng.randrange(1 << 30)), "--data-dir", data],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Most kills land early (start-up writes, scene loads); some after a level or two, when
            # the level's end is saved.
            delay = rng.uniform(0.02, 1.0) if rng.random() < 0.7 else rng.uniform(1.0, args.max_delay)
            if rng.random() < 0.25:
                time.sleep(delay / 2)
                # Give the first its lock before asking for it: a second owner must be refused.
                second = subprocess.run(
                    [args.game, "--headless", "--frames", "1", "--data-dir", data],
                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
                first_alive = game.poll() is None
                if first_alive and second.returncode == 0:
                    problems.append(f"round {round_no}: a second game ran on the folder the first owns")
                elif first_alive and b"is in use by process" in second.stderr:
                    refusals += 1
                time.sleep(delay / 2)
            else:
                time.sleep(delay)
            game.send_signal(signal.SIGKILL)
            game.wait()
            if not os.path.exists(prefs):
                if known:
                    problems.append(f"round {round_no}: prefs.json is gone")
                continue
            try:
                now = read_prefs(prefs)
            except (ValueError, UnicodeDecodeError) as e:
                problems.append(f"round {round_no}: prefs.json is damaged: {e}")
                continue
            lost = sorted(set(known) - set(now))
            if lost:
                problems.append(f"round {round_no}: lost key(s) {', '.join(lost)}")
            # Levels completed only grow: a file older than the last one seen is lost progress.
            was, got = known.get("levelCounterString", ("ints", 0))[1], now.get("levelCounterString", ("ints", 0))[1]
            if got < was:
                problems.append(f"round {round_no}: levelCounterString went back from {was} to {got}")
            levels = max(levels, got)
            known = now
        elapsed = time.monotonic() - start
        stale = [n for n in os.listdir(data) if ".tmp-" in n]
    print(f"soak: {args.kills} kill(s) in {elapsed:.0f} s (seed {seed}); {refusals} second start(s) refused; "
          f"{len(known)} key(s) kept, {levels} level(s) completed; {len(stale)} temporary file(s) at the end")
    for p in problems:
        print("soak: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
