#!/usr/bin/env bash
# Reproduces the "Player" figures of bench/RESULTS.md:
#   bench/player/run.sh [BUILD_DIR]
# A 5-minute tone is encoded with sox and lame as the song.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../prepare.sh" player_bench "${1:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/song.wav" synth 300 sine 300-3000 2>/dev/null
lame --quiet -b 192 "$tmp/song.wav" "$tmp/song.mp3"
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$build/bench/player/player_bench" "$tmp/song.mp3"
