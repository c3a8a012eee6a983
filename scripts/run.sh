#!/usr/bin/env bash
# Installs what the program needs, builds it, creates the demo installation
# (run/Promenix) when it is missing, and starts the program in it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
BUILD_DIR="$root/build" bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DPROMENIX_TESTS=OFF
program="${PROMENIX_HOME:-$root/run/Promenix}"
bash "$root/scripts/make-demo.sh" "$program" "$root/build"
cp "$root/build/src/app/promenix" "$program/promenix"
cd "$program"
exec ./promenix "$@"
