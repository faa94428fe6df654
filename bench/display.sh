# Sourced by the memory benchmarks (with `here` set to the source tree).
#
# `pick_build [DIR]` sets `build` to DIR, else to build/release when its game is built, else to
# build/dev, and `realms` to the game in it.
pick_build() {
  build="$1"
  if [[ -z "$build" ]]; then
    build="$here/build/release"
    [[ -x "$build/app/realms" ]] || build="$here/build/dev"
  fi
  realms="$build/app/realms"
}

# `start_display WORKDIR` makes sure there is a display to
# open windows on. With $DISPLAY set it does nothing; otherwise it starts Xvfb (1280 x 720,
# 24 bits) on the first free display number, exports DISPLAY and sets xvfb_pid (empty when it
# started nothing), which the caller ends when done.
xvfb_pid=""
start_display() {
  local work="$1" n
  [[ -n "${DISPLAY:-}" ]] && return 0
  command -v Xvfb >/dev/null || { echo "no display and no Xvfb (apt-get install xvfb)" >&2; return 2; }
  for n in $(seq 90 140); do
    [[ -e "/tmp/.X$n-lock" ]] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${DISPLAY#:}" ]] && break
    sleep 0.1
  done
}
