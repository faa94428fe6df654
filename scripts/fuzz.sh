#!/usr/bin/env bash
# Runs the libFuzzer targets of the fuzz preset, each from its seed corpus (tests/fuzz/corpus),
# until it has made RUNS executions or SECONDS have passed, at most JOBS at a time.
#   cmake --preset fuzz && cmake --build --preset fuzz
#   scripts/fuzz.sh [SECONDS] [JOBS] [target ...]     (defaults: 600 seconds, 3 jobs, all targets)
# New inputs go to build/fuzz/corpus/<target>, findings and logs to build/fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
jobs="${2:-3}"
shift $(( $# > 2 ? 2 : $# ))
runs="${RUNS:-10000000}"
# The readers of player files write through fsync: on a memory file system that costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR="${TMPDIR:-/dev/shm}"; fi
bin="$root/build/fuzz/tests/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/tests/fuzz/corpus/*/; do targets+=("fuzz_$(basename "$seeds")"); done
fi
mkdir -p "$root/build/fuzz/findings"
run_one() {
  local target="$1" name="${1#fuzz_}"
  local work="$root/build/fuzz/corpus/$name" findings="$root/build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  "$bin/$target" "$work" "$root/tests/fuzz/corpus/$name" -runs="$runs" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/" > "$root/build/fuzz/findings/$target.log" 2>&1
  local rc=$?
  local execs
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$root/build/fuzz/findings/$target.log" | grep -o '[0-9]*$' || echo '?')"
  echo "$target: exit $rc, $execs executions"
  return $rc
}
export -f run_one
export root bin seconds runs
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
