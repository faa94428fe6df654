#!/usr/bin/env bash
# Peak resident memory of the game in a window: the main menu opened directly, and the busiest
# level of a chapter (LEVEL, default Level_1_9) with its stored track replayed into the input.
#
#   [LEVEL=Level_C_N] bench/level_memory.sh [build-dir]   (default: build/release, else build/dev)
#
# Measures on $DISPLAY; without one it starts Xvfb (1280 x 720, 24 bits). Each run starts from
# a fresh home directory and stops after FRAMES frames (default: the length of the level's
# track); the figure is the kernel's high-water mark (/usr/bin/time's maximum resident set size).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/display.sh
source "$here/bench/display.sh"
pick_build "${1:-}"
[[ -x "$realms" ]] || { echo "level_memory: $realms is not built" >&2; exit 2; }
level="${LEVEL:-Level_1_9}"
track="$here/assets/scenes/$level.track.json"
frames="${FRAMES:-$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["frames"])' "$track")}"

work="$(mktemp -d)"
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_display "$work" || exit 2

# peak NAME ARGS...: the maximum resident set size (kB) of one run.
peak() {
  local name="$1"
  shift
  local home="$work/home-$name"
  mkdir -p "$home"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    /usr/bin/time -v "$realms" --frames "$frames" "$@" >"$work/$name.out" 2>&1 || true
  awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/$name.out"
}

menu=$(peak menu --scene MainMenu)
level_kb=$(peak level --scene "$level" --replay "$track")
mb() { awk -v k="$1" 'BEGIN {printf "%6.1f", k / 1024}'; }
echo "Display $DISPLAY; $(basename "$build") build; $frames frames each"
printf '  main menu (--scene MainMenu)              peak %s MB\n' "$(mb "$menu")"
printf '  %s with its track replayed          peak %s MB\n' "$level" "$(mb "$level_kb")"
printf '  difference                                     %s MB\n' "$(mb $((level_kb - menu)))"
