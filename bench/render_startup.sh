#!/usr/bin/env bash
# Exec → the first drawn title frame of the game, in its real window on a virtual display, as the
# X server has it: bench/tools/startup_probe starts build/bin/velmira as a player would (no flags
# but a data folder of its own), waits for its window to be mapped and reads the window's pixels
# back until they are the title's first frame. That frame is the logo laid over the title (each
# run shows the logo first; it stands for 2 s, and the simulated ad banner comes later); its
# pixels are taken once, from a warm-up run with the same data folder: the first picture its
# window showed that is not all one colour. Then RUNS timed runs (warm: the libraries and assets
# are in the page cache). Any other picture seen in the window before the title's frame (an empty
# black window) is counted.
#   bench/render_startup.sh [build dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-11}
program="$build/bin/velmira"
probe="$build/bench/tools/startup_probe"
for f in "$program" "$probe"; do
    [ -x "$f" ] || { echo "render_startup: build $f first (make bench)" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ] && [ -z "${VELMIRA_STARTUP_INNER:-}" ]; then
    exec env VELMIRA_STARTUP_INNER=1 xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$build" "$runs"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game=("$program" --data-dir "$work/data")
"$probe" --capture "$work/title.pic" -- "${game[@]}" 2>/dev/null
times=()
others=0
for _ in $(seq "$runs"); do
    out=$("$probe" --reference "$work/title.pic" -- "${game[@]}" 2>/dev/null) || {
        echo "render_startup: the title's frame never showed: $out" >&2
        exit 1
    }
    mapped=$(awk '/^mapped/ {print $2}' <<<"$out")
    drawn=$(awk '/^drawn/ {print $2}' <<<"$out")
    other=$(awk '/^other frames/ {print $3}' <<<"$out")
    others=$((others + other))
    times+=("$drawn")
    echo "window mapped after $mapped ms, title frame drawn after $drawn ms, other pictures before it: $other"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
echo "exec to first drawn title frame: median $median ms over $runs runs; pictures shown before it: $others"
