#!/usr/bin/env bash
# Resident memory of the game from launch through the intro to the main menu, against an empty
# SDL window with a renderer on the same display; the difference is the game's own share.
#
#   bench/intro_memory.sh [build-dir]      (default: build/release, else build/dev)
#   RUNS=5 bench/intro_memory.sh           (each figure the median of RUNS runs; default 3)
#
# Measures on $DISPLAY; without one it starts Xvfb (1280 x 720, 24 bits) for the run. Each
# program runs from a fresh home directory (a first launch) and is read from /proc every 50 ms:
# the peak is the kernel's high-water mark (VmHWM), "at the menu" the mean resident size over
# the last seconds before it is closed. Headless figures follow for comparison.
#
# Goals: own peak from launch to the menu <= 110 MB; own memory at the menu after the intro
# within 10 MB of the menu opened directly (--scene MainMenu).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/display.sh
source "$here/bench/display.sh"
pick_build "${1:-}"
empty="$build/bench/video/empty_window"
for exe in "$realms" "$empty"; do
  [[ -x "$exe" ]] || { echo "intro_memory: $exe is not built (targets realms, empty_window)" >&2; exit 2; }
done

# Seconds: the intro (two clips with their fades) is over well before `menu_at`; the menu is
# sampled from then until `stop_at`, when the program is asked to close.
menu_at=13
stop_at=17
headless_frames=300000  # unpaced: the intro takes about 0.6 s, the menu about 2.5 s more
runs="${RUNS:-3}"     # each figure is the median of this many runs
limit=120             # seconds after which any run is ended

work="$(mktemp -d)"
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_display "$work" || exit 2

# status PID: sets hwm, rss and anon (kB) from /proc/PID/status (empty when unreadable).
status() {
  hwm=0 rss="" anon=0
  local key value _
  {
    while read -r key value _; do
      case "$key" in
        VmHWM:) hwm=$value ;;
        VmRSS:) rss=$value ;;
        RssAnon:) anon=$value ;;
      esac
    done <"/proc/$1/status"
  } 2>/dev/null || true
}

# measure NAME WINDOWED COMMAND...: runs it and prints "peak held peak_anon held_anon" (kB),
# keeping its output in $work/NAME.out. WINDOWED=1: asked to close (SIGTERM) at stop_at, "held"
# is the mean from menu_at on; 0: runs to its own end, "held" is the mean of its last second.
measure() {
  local name="$1" windowed="$2"
  shift 2
  local home="$work/home-$name"
  mkdir -p "$home"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    "$@" >"$work/$name.out" 2>&1 &
  local pid=$! peak=0 peak_anon=0 hwm rss anon
  local -a held=() held_anon=()
  local start=${EPOCHREALTIME/./} menu_us=$((menu_at * 1000000)) stop_us=$((stop_at * 1000000))
  local limit_us=$((limit * 1000000))
  while kill -0 "$pid" 2>/dev/null; do
    status "$pid"
    local t=$((${EPOCHREALTIME/./} - start))
    if [[ -n "$rss" ]]; then
      ((hwm > peak)) && peak=$hwm
      ((anon > peak_anon)) && peak_anon=$anon
      if [[ "$windowed" == 0 ]] || ((t >= menu_us)); then
        held+=("$rss")
        held_anon+=("$anon")
      fi
      # Headless runs end by themselves: their last second is at the menu.
      if [[ "$windowed" == 0 ]] && ((${#held[@]} > 20)); then
        held=("${held[@]:1}")
        held_anon=("${held_anon[@]:1}")
      fi
    fi
    if { [[ "$windowed" == 1 ]] && ((t >= stop_us)); } || ((t >= limit_us)); then
      break
    fi
    sleep 0.05
  done
  # Asked to close; one that does not within five seconds is ended.
  kill -TERM "$pid" 2>/dev/null || true
  local i
  for ((i = 0; i < 50; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  mean() { (($# > 0)) && printf '%s\n' "$@" | awk '{s += $1} END {printf "%d", s / NR}' || echo 0; }
  echo "$peak $(mean "${held[@]}") $peak_anon $(mean "${held_anon[@]}")"
}

# median NAME WINDOWED COMMAND...: `measure` run `runs` times, each figure the median of its
# runs (runs on one display vary by a few MB).
median() {
  local name="$1" windowed="$2" i
  shift 2
  local -a runs_out=()
  for ((i = 0; i < runs; ++i)); do
    runs_out+=("$(measure "$name" "$windowed" "$@")")
    check_menu "$name"
  done
  local column out=()
  for column in 1 2 3 4; do
    out+=("$(printf '%s\n' "${runs_out[@]}" | awk -v c="$column" '{print $c}' | sort -n |
      sed -n "$((runs / 2 + 1))p")")
  done
  echo "${out[@]}"
}

mb() { awk -v k="$1" 'BEGIN {printf "%6.1f", k / 1024}'; }

check_menu() {
  [[ "$1" == empty ]] && return 0
  if ! grep -q 'Stopped in scene "MainMenu"' "$work/$1.out"; then
    echo "intro_memory: $1 did not end at the main menu:" >&2
    tail -5 "$work/$1.out" >&2
    exit 1
  fi
}

echo "Display $DISPLAY; $(basename "$build") build"
echo
avail=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo)
if ((avail < 4096)); then
  echo "Note: only $avail MB of memory available; the system may reclaim file pages (the"
  echo "libraries' code) while this runs, which lowers resident figures unevenly."
fi
read -r empty_peak empty_held empty_peak_anon empty_held_anon < <(median empty 1 "$empty")
echo "  $(grep -m1 Renderer "$work/empty.out" || echo 'Renderer: ?'); each figure the median of $runs runs"
read -r intro_peak intro_held intro_peak_anon intro_held_anon < <(median intro 1 "$realms")
read -r menu_peak menu_held menu_peak_anon menu_held_anon < <(median menu 1 "$realms" --scene MainMenu)
read -r hl_intro_peak hl_intro_held hl_intro_peak_anon hl_intro_held_anon < <(median headless-intro 0 "$realms" --headless --frames "$headless_frames")
read -r hl_menu_peak hl_menu_held hl_menu_peak_anon hl_menu_held_anon < <(median headless-menu 0 "$realms" --headless --frames "$headless_frames" --scene MainMenu)

own_peak=$((intro_peak - empty_peak))
own_held=$((intro_held - empty_held))
own_menu=$((menu_held - empty_held))
row() { printf '%-34s %9s %12s %11s %12s\n' "$@"; }
echo
row "MB" "peak" "at the menu" "anon peak" "anon menu"
row "empty SDL window" "$(mb "$empty_peak")" "$(mb "$empty_held")" "$(mb "$empty_peak_anon")" "$(mb "$empty_held_anon")"
row "realms, launch -> intro -> menu" "$(mb "$intro_peak")" "$(mb "$intro_held")" "$(mb "$intro_peak_anon")" "$(mb "$intro_held_anon")"
row "realms --scene MainMenu" "$(mb "$menu_peak")" "$(mb "$menu_held")" "$(mb "$menu_peak_anon")" "$(mb "$menu_held_anon")"
row "headless, launch -> menu" "$(mb "$hl_intro_peak")" "$(mb "$hl_intro_held")" "$(mb "$hl_intro_peak_anon")" "$(mb "$hl_intro_held_anon")"
row "headless --scene MainMenu" "$(mb "$hl_menu_peak")" "$(mb "$hl_menu_held")" "$(mb "$hl_menu_peak_anon")" "$(mb "$hl_menu_held_anon")"
echo "(peak: the kernel's high-water mark of resident memory; anon: its anonymous part, sampled)"
printf '\nThe game'"'"'s own share (realms minus the empty window), resident:\n'
printf '  peak from launch to the menu    %s MB   (goal <= 110)\n' "$(mb "$own_peak")"
printf '  at the menu after the intro     %s MB\n' "$(mb "$own_held")"
printf '  at the menu opened directly     %s MB\n' "$(mb "$own_menu")"
printf '  difference                      %s MB   (goal <= 10)\n' "$(mb $((own_held - own_menu)))"
printf '  the same in anonymous memory: peak %s MB, difference at the menu %s MB\n' \
  "$(mb $((intro_peak_anon - empty_peak_anon)))" "$(mb $((intro_held_anon - menu_held_anon)))"
ok=1
((own_peak <= 110 * 1024)) || ok=0
((own_held - own_menu <= 10 * 1024)) || ok=0
if ((ok)); then echo "Goals met."; else echo "Goals NOT met."; fi
