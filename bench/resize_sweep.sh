#!/usr/bin/env bash
# Memory of the game window over a resize sweep on a virtual display: the window standing on the
# first story page is resized through 40 sizes, each left to paint, and the resident set is read
# from /proc before and after (and the peak, VmHWM). A flat sweep ends where it began.
#   bench/resize_sweep.sh [build dir] [sizes]
set -euo pipefail
build=${1:-build}
count=${2:-40}
program="$build/bin/velmira"
[ -x "$program" ] || { echo "resize_sweep: build $program first" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] && [ -z "${VELMIRA_SWEEP_INNER:-}" ]; then
    exec env VELMIRA_SWEEP_INNER=1 xvfb-run -a -s "-screen 0 1280x1600x24" "$0" "$build" "$count"
fi
command -v xdotool >/dev/null || { echo "resize_sweep: needs xdotool" >&2; exit 1; }
kib() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

data=$(mktemp -d)
"$program" --data-dir "$data" --ads-off --log-level none 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
window=""
for _ in $(seq 50); do
    window=$(xdotool search --pid "$pid" --onlyvisible --name Velmira 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "resize_sweep: the game window did not appear" >&2; exit 1; }
# Past the logo and the opening, then 开始游戏 and a tap that runs the intro to the first page (both
# at design point 320,700 of the 540 x 960 window the game opens with).
sleep 13
xdotool mousemove --window "$window" 270 591 click 1
sleep 3
xdotool mousemove --window "$window" 270 591 click 1
sleep 3
xdotool mousemove 1270 1590
sleep 1
before=$(kib "$pid" VmRSS)
hwmBefore=$(kib "$pid" VmHWM)
# Sizes from a narrow phone to a wide desktop window, every one different.
for i in $(seq 0 $((count - 1))); do
    w=$((240 + (i * 173) % 1000))
    h=$((360 + (i * 257) % 1200))
    xdotool windowsize "$window" "$w" "$h"
    sleep 0.4
done
# Back to the size it started at, then a rest so that what the frames let go is returned.
xdotool windowsize "$window" 540 960
sleep 2
after=$(kib "$pid" VmRSS)
hwm=$(kib "$pid" VmHWM)
printf "resize sweep over %d sizes: RSS %s MiB before, %s MiB after; peak RSS %s MiB before, %s MiB over the sweep\n" \
    "$count" "$(mib "$before")" "$(mib "$after")" "$(mib "$hwmBefore")" "$(mib "$hwm")"
