#!/usr/bin/env bash
# Start-up of the game window on a virtual display: each run starts a process, opens the window,
# draws the title's first frame and exits. Prints every run's wall time and the median.
#   bench/render_startup.sh [build dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-11}
program="$build/bench/render_window"
[ -x "$program" ] || { echo "render_startup: build $program first (make bench)" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] && [ -z "${VELMIRA_STARTUP_INNER:-}" ]; then
    exec env VELMIRA_STARTUP_INNER=1 xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$build" "$runs"
fi
times=()
for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    inside=$("$program" --first-frame)
    t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000000 ))")
    echo "process start to first frame: $(( (t1 - t0) / 1000000 )) ms (from main: ${inside%.*} ms)"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median: ${sorted[$(( ${#sorted[@]} / 2 ))]} ms over $runs runs"
