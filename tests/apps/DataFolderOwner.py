#!/usr/bin/env python3
"""One owner per data folder: a second game is refused, a location check works on a copy, and the
next owner clears the temporary a killed writer left. Usage: DataFolderOwner.py VUVAD VUVAD_GEO WORK_DIR"""
import fcntl
import json
import os
import shutil
import subprocess
import sys

game, geo, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
data = os.path.join(work, "data")
os.makedirs(data)
env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


prefs = os.path.join(data, "prefs.json")
with open(prefs, "w") as f:
    json.dump({"ints": {"Coins": 2500, "VuvadAzav2048": 3}}, f)
stale = os.path.join(data, "prefs.json.tmp-999999-0")
with open(stale, "w") as f:
    f.write("{\"ints\": {")

# This script owns the folder the way the game does: an advisory lock on vuvad.lock, its id inside.
lock = open(os.path.join(data, "vuvad.lock"), "w")
fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
lock.write(f"{os.getpid()}\n")
lock.flush()
before = open(prefs, "rb").read()

second = subprocess.run([game, "--headless", "--frames", "1", "--data-dir", data], env=env,
                        capture_output=True, text=True, timeout=60)
check(second.returncode != 0, "a second game exits non-zero")
check(f"data folder {data} is in use by process {os.getpid()}" in second.stderr,
      "a second game names the folder and its owner: " + second.stderr.strip()[-300:])

settings = os.path.join(work, "blocker.json")
with open(settings, "w") as f:
    json.dump({"apiEndpoints": [{"name": "a", "url": "http://127.0.0.1:9/json", "priority": 1, "timeout": 1}]}, f)
check_run = subprocess.run([geo, "--component", "blocker", "--settings", settings, "--max-seconds", "2",
                            "--data-dir", data], env=env, capture_output=True, text=True, timeout=60)
check("working on a copy" in check_run.stdout, "a location check on an owned folder works on a copy: " +
      check_run.stdout.strip()[-300:])
check(open(prefs, "rb").read() == before, "a location check never writes the owner's prefs.json")

check(os.path.exists(stale), "only the owner removes temporaries")
lock.close()
after = subprocess.run([game, "--headless", "--frames", "1", "--data-dir", data], env=env,
                       capture_output=True, text=True, timeout=60)
check(after.returncode == 0, "the folder is free once its owner has gone: " + after.stderr.strip()[-300:])
check(not os.path.exists(stale), "the next owner removes the temporary a killed writer left")
saved = json.load(open(prefs))
check(saved["ints"].get("Coins") == 2500 and saved["ints"].get("VuvadAzav2048") == 3,
      "progress kept through it all: " + json.dumps(saved))

for f in failures:
    print("FAILED: " + f, file=sys.stderr)
sys.exit(1 if failures else 0)
