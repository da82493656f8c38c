#!/usr/bin/env bash
# Starts loopback stand-ins for every geolocation service and shows how to run vuvad-geo
# against them; with --run, runs every check whose settings file was written, then stops.
#
#   scripts/geo-standins.sh [--build DIR] [--dir DIR] [--run] [-- STAND-IN FLAGS...]
#
# --build DIR  build folder holding bin/vuvad-geo and bin/vuvad-geo-standins (default: build)
# --dir DIR    where the CA, the settings files and the data folder go (default: a temporary one)
# --run        run each check once, print its output, stop the stand-ins; exit non-zero if any
#              check could not run
# Flags after "--" go to vuvad-geo-standins, e.g. -- --status ip-api=503 --delay ipapi=3000
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
dir=""
run=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --run) run=1; shift ;;
    --) shift; break ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "geo-standins: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

standins="$build/bin/vuvad-geo-standins"
tool="$build/bin/vuvad-geo"
for program in "$standins" "$tool"; do
  if [ ! -x "$program" ]; then
    echo "geo-standins: $program is missing; build it: cmake --build $build --target vuvad-geo vuvad-geo-standins" >&2
    exit 2
  fi
done

if [ -z "$dir" ]; then dir="$(mktemp -d -t vuvad-geo-XXXXXX)"; fi
mkdir -p "$dir"
rm -f "$dir/standins.json"

"$standins" --dir "$dir" "$@" >"$dir/standins.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  if grep -qx ready "$dir/standins.log" 2>/dev/null; then break; fi
  if ! kill -0 "$pid" 2>/dev/null; then cat "$dir/standins.log" >&2; exit 2; fi
  sleep 0.1
done
if ! grep -qx ready "$dir/standins.log"; then
  echo "geo-standins: the stand-ins did not come up; see $dir/standins.log" >&2
  exit 2
fi

checks=()
for component in blocker consensus precise voting enhanced; do
  if [ -f "$dir/$component.json" ]; then checks+=("$component"); fi
done

command_for() {
  echo "$tool --component $1 --settings $dir/$1.json --ca-file $dir/ca.pem --data-dir $dir/data"
}

if [ "$run" -eq 0 ]; then
  grep -v '^ready$' "$dir/standins.log"
  echo
  echo "Stand-ins are up (Ctrl-C stops them). Try:"
  for c in "${checks[@]}"; do echo "  $(command_for "$c")"; done
  wait "$pid"
  exit 0
fi

status=0
for c in "${checks[@]}"; do
  echo "== $c"
  rc=0
  $(command_for "$c") || rc=$?
  echo "== $c: exit $rc"
  if [ "$rc" -eq 2 ]; then status=1; fi
done
exit "$status"
