#!/usr/bin/env python3
"""A data folder the game may not write: the game still starts and plays, says once that progress
will not be kept, never reports a save as done, and leaves the folder exactly as it was.
Usage: ReadOnlyDataFolder.py VUVAD WORK_DIR"""
import json
import os
import shutil
import stat
import subprocess
import sys

game, work = sys.argv[1:3]
shutil.rmtree(work, ignore_errors=True)
data = os.path.join(work, "data")
out = os.path.join(work, "out")
os.makedirs(data)
os.makedirs(out)
prefs = os.path.join(data, "prefs.json")
with open(prefs, "w") as f:
    json.dump({"ints": {"Coins": 2500, "VuvadAzav2048": 3}}, f)
os.chmod(prefs, 0o444)
os.chmod(data, 0o555)
os.chmod(out, 0o777)
before = sorted(os.listdir(data)), open(prefs, "rb").read()


def as_player():
    # Permissions do not hold an administrator back: play as an ordinary user.
    if os.geteuid() == 0:
        os.setgid(65534)
        os.setuid(65534)


env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
summary = os.path.join(out, "summary.json")
run = subprocess.run([game, "--headless", "--mode", "merge", "--frames", "240", "--no-location-checks",
                      "--data-dir", data, "--summary-json", summary], env=env, capture_output=True, text=True,
                     timeout=120, preexec_fn=as_player)
failures = []
if run.returncode != 0:
    failures.append(f"the game exits {run.returncode}")
if f"data folder {data} cannot be written" not in run.stderr or "progress will not be kept" not in run.stderr:
    failures.append("the game says that progress will not be kept")
if run.stderr.count("preferences not saved") != 1:
    failures.append("a failed save is said once, never reported as done")
if "[error]" in run.stderr:
    failures.append("nothing is logged as an error")
try:
    played = json.load(open(summary))
    if played.get("frames") != 240:
        failures.append("the game plays its frames: " + json.dumps(played)[:200])
except (OSError, ValueError) as e:
    failures.append(f"the game writes its summary: {e}")
after = sorted(os.listdir(data)), open(prefs, "rb").read()
if after != before:
    failures.append(f"the folder is left as it was: {before} then {after}")

os.chmod(data, 0o755)
shutil.rmtree(work, ignore_errors=True)
if failures:
    print("\n".join(failures))
    print(run.stderr[-2000:])
    sys.exit(1)
