#!/usr/bin/env bash
# Reproduces the "Start" figures of bench/RESULTS.md:
#   bench/start/run.sh [BUILD_DIR] [SONGS]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../prepare.sh" start_bench "${1:-}"
QT_QPA_PLATFORM=offscreen "$build/bench/start/start_bench" "${2:-15000}"
