#!/usr/bin/env bash
# Reproduces the "Main window" figures of bench/RESULTS.md:
#   bench/main_window/run.sh [BUILD_DIR]
# Builds main_window_bench, writes two program folders (15,000 songs for the
# start, 50,000 for the main window; see bench_catalogue.h) and prints the
# result rows (markdown: measure, goal, measured, notes). The windows run on
# Qt's offscreen platform with one 1920 x 1080 screen and SDL's dummy driver.
# Environment: BENCH_WORK (work folder, default: a temporary folder, removed).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../prepare.sh" main_window_bench "${1:-}"
bin="$build/bench/main_window/main_window_bench"
if [ -n "${BENCH_WORK:-}" ]; then
  work=$BENCH_WORK
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export QT_QPA_PLATFORM="offscreen:configfile=$src/tests/offscreen-1920x1080.json"
export SDL_AUDIODRIVER=dummy
for n in 15000 50000; do
  [ -f "$work/songs$n/data/records.dbf" ] || "$bin" generate "$work/songs$n" "$n"
  cat "$work/songs$n"/data/* >/dev/null  # into the page cache, as after a first start
done

echo "| Measure | Goal | Measured | Notes |"
echo "|---|---|---|---|"
"$bin" start "$work/songs15000" 5
"$bin" window "$work/songs50000"
