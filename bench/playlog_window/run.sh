#!/usr/bin/env bash
# Reproduces the "Play-log export" figures of bench/RESULTS.md:
#   bench/playlog_window/run.sh [BUILD_DIR] [ROWS]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../prepare.sh" playlog_export_bench "${1:-}"
"$build/bench/playlog_window/playlog_export_bench" "${2:-10000}"
