#!/usr/bin/env bash
# Reproduces the "Audio" figures of bench/RESULTS.md:
#   bench/audio/run.sh [BUILD_DIR]
# Builds audio_bench, makes a 5-minute stereo MP3 with sox and lame, and prints
# the result table (markdown) for that file.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$src/build-bench}
[ -f "$build/build.ninja" ] || cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build "$build" --target audio_bench -j1 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -q -n -r 44100 -c 2 -b 16 "$work/song.wav" synth 300 pluck 220 pluck 330 tremolo 4 40 gain -6
lame --quiet --noreplaygain -b 192 "$work/song.wav" "$work/song.mp3"
cat "$work/song.mp3" >/dev/null  # into the page cache
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) core(s): $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg) (other work shares the cores; latencies are wall-clock)"
echo
nice "$build/bench/audio/audio_bench" "$work/song.mp3"
