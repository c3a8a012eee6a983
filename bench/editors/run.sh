#!/usr/bin/env bash
# Reproduces the "Editors" figures of bench/RESULTS.md:
#   bench/editors/run.sh [BUILD_DIR] [SONGS]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../prepare.sh" editors_bench "${1:-}"
QT_QPA_PLATFORM=offscreen "$build/bench/editors/editors_bench" "${2:-50000}"
