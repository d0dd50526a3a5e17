#!/usr/bin/env bash
# Idle CPU and peak RSS of the game window on a virtual display, at the title and standing in the
# story: the process's user+system clock ticks over 10 s, from /proc, once the screen has settled.
#   bench/idle_cpu.sh [build dir] [seconds]
set -euo pipefail
build=${1:-build}
secs=${2:-10}
program="$build/bin/velmira"
[ -x "$program" ] || { echo "idle_cpu: build $program first" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] && [ -z "${VELMIRA_IDLE_INNER:-}" ]; then
    exec env VELMIRA_IDLE_INNER=1 xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$build" "$secs"
fi
command -v xdotool >/dev/null || { echo "idle_cpu: needs xdotool" >&2; exit 1; }
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# One screen: start the game, wait past the logo and the opening, tap the given points (window
# pixels of a 720 x 1280 display; "hide" unmaps the window instead, as a minimised one is), let the
# screen settle, then count.
measure() {
    local label=$1; shift
    local data; data=$(mktemp -d)
    "$program" --data-dir "$data" --ads-off --log-level none 2>/dev/null &
    local pid=$!
    sleep 13
    for point in "$@"; do
        if [ "$point" = hide ]; then
            xdotool search --sync --pid "$pid" | head -1 | xargs xdotool windowunmap
        else
            xdotool mousemove "${point%,*}" "${point#*,}" click 1
        fi
        sleep 3
    done
    xdotool mousemove 700 1200
    sleep 1
    local a b
    a=$(ticks "$pid"); sleep "$secs"; b=$(ticks "$pid")
    local rss; rss=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    rm -rf "$data"
    awk -v l="$label" -v t=$((b - a)) -v hz="$hz" -v s="$secs" -v r="$rss" \
        'BEGIN { printf "%-24s idle CPU %.2f %% of a core over %d s; peak RSS %.1f MiB\n", l, t * 100 / hz / s, s, r / 1024 }'
}
measure "title"
# The story's first page waits for its tap with the next-page mark blinking.
measure "story, first page" 270,750
measure "story, window hidden" 270,750 hide
