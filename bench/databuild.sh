#!/usr/bin/env bash
# The data build end to end: wall time and peak memory of
# `orvello-databuild images`, once on two cores (taskset) and once on all;
# then the English index's own build time and the images' sizes.
# usage: bench/databuild.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/databuild/orvello-databuild
[ -x "$tool" ] || { echo "no $tool; build the orvello-databuild target first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
run() {
    local label=$1; shift
    /usr/bin/time -v "$@" images --out "$out/$label" --threads "$threads" 2> "$out/$label.time" >/dev/null
    local wall rss
    wall=$(grep 'Elapsed (wall clock)' "$out/$label.time" | awk '{print $NF}')
    rss=$(grep 'Maximum resident set size' "$out/$label.time" | awk '{print $NF}')
    printf '%-10s wall %s  peak RSS %.1f MiB\n' "$label" "$wall" "$(echo "$rss / 1024" | bc -l)"
}
threads=2 run 2-cores taskset -c 0,1 "$tool"
threads=$(nproc) run all-cores "$tool"
echo
echo "English index, on 2 cores:"
sed -n '/^English index/,/^$/p' "$out/2-cores/report.txt" | grep 'built in'
echo "Commonness model, on 2 cores (its analysis on one thread, beside the inflection half):"
sed -n '/^Commonness model/,/^$/p' "$out/2-cores/report.txt" | grep -E 'built in|words read|iterations'
sed -n '/^Images/,$p' "$out/all-cores/report.txt"
grep -E '^  (headwords|meanings|forms|multi entries|headwords with forms) +[0-9]+$' "$out/all-cores/report.txt"
