#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs all tests
# headless (Qt's offscreen platform, SDL's dummy audio driver).
#   --sanitize   build and test with AddressSanitizer and UBSan
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --tests
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROMENIX_SANITIZE=OFF)
build="$root/build-test"
if [ "${1:-}" = "--sanitize" ]; then
  args=(-DCMAKE_BUILD_TYPE=Debug -DPROMENIX_SANITIZE=ON)
  build="$root/build-asan"
fi
BUILD_DIR="$build" bash "$root/scripts/build.sh" "${args[@]}"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
cd "$build"
ctest --output-on-failure --timeout 600
