#!/usr/bin/env bash
# Reproduces the "Player" figures of bench/RESULTS.md:
#   bench/player/run.sh [BUILD_DIR]
# A 5-minute tone is encoded with sox and lame as the song.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$src/build-bench}
[ -f "$build/build.ninja" ] || cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build "$build" --target player_bench -j1 >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/song.wav" synth 300 sine 300-3000 2>/dev/null
lame --quiet -b 192 "$tmp/song.wav" "$tmp/song.mp3"
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) core(s): $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$build/bench/player/player_bench" "$tmp/song.mp3"
