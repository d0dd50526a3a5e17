#!/usr/bin/env bash
# The fixed cost of the commands that need no window: exec to exit of `velmira --help`, of
# `velmira lint` on an empty asset folder (it stops at once: no scenario pack) and of
# `velmira prefs list` on an empty data folder, the median of RUNS runs each
# (bench/tools/command_time); then a whole lint of the shipped assets for scale, and the number
# of shared libraries --help loads.
#   bench/command_startup.sh [build dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-100}
program="$build/bin/velmira"
timer="$build/bench/tools/command_time"
for f in "$program" "$timer"; do
    [ -x "$f" ] || { echo "command_startup: build $f first (make bench)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/assets" "$work/data"
measure() {
    local label=$1 n=$2
    shift 2
    echo "$label: $("$timer" "$n" -- "$@")"
}
measure "velmira --help" "$runs" "$program" --help
measure "velmira lint, empty asset folder" "$runs" "$program" lint --assets "$work/assets"
measure "velmira prefs list" "$runs" "$program" prefs list --data-dir "$work/data"
measure "velmira lint, shipped assets" 10 "$program" lint
libraries=$(LD_DEBUG=files "$program" --help 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u | wc -l)
echo "shared libraries loaded by velmira --help: $libraries"
