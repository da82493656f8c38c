#!/usr/bin/env bash
# Regenerates every screenshot of the README (docs/screenshots/*.png) from scripted input: each is
# the last frame of a windowed run of N frames, drawn offscreen, from a fresh data folder.
#   scripts/make-screenshots.sh [build dir] [name...]   (default: build; all shots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
game="$build/bin/vuvad"
[ -x "$game" ] || { echo "no $game: build the game first" >&2; exit 1; }
out=docs/screenshots
in=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# name | frames | prefs.json to start from ("-" for none) | options
shots=(
  "splash|330|-|--input $in/carousel.txt"
  "settings|810|-|--input $in/settings.txt"
  "settings-off|870|-|--input $in/settings-off.txt"
  "hud|800|-|--input $in/hud.txt"
  "hud-en|800|-|--host sim --channel overseas --input $in/hud.txt"
  "merge|900|-|--input tests/window/data/boot_and_play.txt"
  "level-start|44|-|--mode merge --bot --seed 1"
  "level-complete|1655|-|--mode merge --bot --seed 1"
  "level-failed|1390|-|--input $in/level-failed.txt"
  "revive|1720|-|--host sim --input $in/revive.txt"
  "finale-glass|1675|{\"ints\": {\"VuvadAzav2048\": 14}}|--mode merge --bot --seed 1"
  "finale-blocks|1565|{\"ints\": {\"VuvadAzav2048\": 13}}|--mode merge --bot --seed 2"
  "finale-pins|1565|{\"ints\": {\"VuvadAzav2048\": 12}}|--mode merge --bot --seed 1"
  "finale-cannon|1675|{\"ints\": {\"VuvadAzav2048\": 4}}|--mode merge --bot --seed 1"
  "finale-cannon-drop|1865|{\"ints\": {\"VuvadAzav2048\": 8}}|--mode merge --bot --seed 1"
  "finale-tile-smash|1645|{\"ints\": {\"VuvadAzav2048\": 2}}|--mode merge --bot --seed 1"
  "finale-tower|1365|{\"ints\": {\"VuvadAzav2048\": 6}}|--mode merge --bot --seed 1"
  "finale-marbles|1965|{\"ints\": {\"VuvadAzav2048\": 17}}|--mode merge --bot --seed 1"
  "finale-taxi|1815|{\"ints\": {\"VuvadAzav2048\": 16}}|--mode merge --bot --seed 1"
  "finale-boxwalls|1565|{\"ints\": {\"VuvadAzav2048\": 10}}|--mode merge --bot --seed 1"
  "rewards-cards|1735|-|--mode merge --host sim --bot --seed 1"
  "rewards-wheel|1765|-|--mode merge --host sim --bot --seed 1"
  "skins-shop|570|-|--mode merge --host sim --input $in/skins-shop.txt"
  "skins-ball|680|-|--mode merge --host sim --input $in/skins-ball.txt"
  "language-en|450|-|--mode merge --host sim --channel hw --input $in/language-en.txt"
  "splash-channels|330|-|--host sim --channel none --no-location-checks --input $in/carousel.txt"
  "infinite|2700|-|--mode infinite --bot --seed 2"
  "rolling|330|{\"ints\": {\"rollingBallCurrentLevel\": 10}}|--mode rolling --bot"
  "rolling-lives|620|{\"ints\": {\"rollingBallCurrentLevel\": 6}}|--mode rolling --input $in/rolling-lives.txt"
  "rolling-skins|330|-|--mode rolling --input $in/rolling-skins.txt"
  "location|600|-|--scene LocationTest --input $in/location.txt"
  "location-en|600|{\"strings\": {\"lang\": \"en\"}}|--scene LocationTest --input $in/location.txt"
)

wanted=" $* "
for shot in "${shots[@]}"; do
  IFS='|' read -r name frames prefs options <<<"$shot"
  if [ $# -gt 0 ] && [[ "$wanted" != *" $name "* ]]; then continue; fi
  data="$work/$name"
  mkdir -p "$data"
  [ "$prefs" = "-" ] || printf '%s\n' "$prefs" >"$data/prefs.json"
  # shellcheck disable=SC2086
  if "$game" --screenshot "$out/$name.png" --frames "$frames" --data-dir "$data" $options >"$work/$name.log" 2>&1; then
    echo "$out/$name.png"
  else
    echo "$name failed:" >&2
    tail -5 "$work/$name.log" >&2
    exit 1
  fi
done
