#!/usr/bin/env bash
# Reproduces the "Catalogue window" figures of bench/RESULTS.md:
#   bench/records_window/run.sh [BUILD_DIR]
# Needs sox and lame (one 4 MB recording is encoded, then copied 200 times).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../prepare.sh" records_window_bench "${1:-}"
QT_QPA_PLATFORM=offscreen "$build/bench/records_window/records_window_bench"
