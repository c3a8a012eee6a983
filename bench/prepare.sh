# Sourced by the benchmarks' run.sh scripts:
#   . "$(dirname "${BASH_SOURCE[0]}")/../prepare.sh" TARGET "${1:-}"
# Sets src (the repository) and build (BUILD_DIR, default build-bench in the
# repository, configured when it is new), builds TARGET there, and prints
# when, on what and under which load the figures are taken (the machine may
# be shared: the load says how far to trust wall-clock times).
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$src/build-bench}
[ -f "$build/build.ninja" ] || cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build "$build" --target "$1" -j1 >/dev/null
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) core(s): $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
