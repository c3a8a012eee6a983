#!/usr/bin/env bash
# Reproduces the "Catalogue window" figures of bench/RESULTS.md:
#   bench/records_window/run.sh [BUILD_DIR]
# Needs sox and lame (one 4 MB recording is encoded, then copied 200 times).
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$src/build-bench}
[ -f "$build/build.ninja" ] || cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build "$build" --target records_window_bench -j1 >/dev/null
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) core(s): $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
QT_QPA_PLATFORM=offscreen "$build/bench/records_window/records_window_bench"
