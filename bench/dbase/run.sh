#!/bin/sh
# Table engine benchmark: TDbf (the shared oracle's tdbfbench) and our
# engine (dbase_bench) on the very same files, for 1k, 10k and 50k rows.
#
# usage: bench/dbase/run.sh [BUILD_DIR] [SIZES...]
#   BUILD_DIR  a configured CMake build folder (default: build-bench in the
#              repository); dbase_bench is built there
#   SIZES      row counts (default: 1000 10000 50000)
# Environment: PROMENIX_SHARED_DIR (default: ../shared beside the repository),
#              BENCH_WORK (work folder, default: a temporary folder).
#
# For each size tdbfbench creates the catalogue table and times TDbf on it;
# the table it leaves (N rows, a memo per row, five tags) is copied and
# dbase_bench times our engine on the copy. Printed per operation and size:
# our time, TDbf's time and the speed-up (TDbf / ours), then our peak memory
# against the size of the table files.
set -e
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build-bench}
[ $# -gt 0 ] && shift
sizes=${*:-1000 10000 50000}
shared=${PROMENIX_SHARED_DIR:-$repo/../shared}
work=${BENCH_WORK:-$(mktemp -d)}
mkdir -p "$work"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
nice cmake --build "$build" --target dbase_bench -j2 >/dev/null
ours_bin=$(find "$build" -name dbase_bench -type f -perm -u+x | head -n 1)

rm -rf "$work/oracle" && cp -r "$shared/dbase/oracle" "$work/oracle" && chmod -R u+w "$work/oracle"
sh "$work/oracle/build-bench.sh" >/dev/null

for n in $sizes; do
  rm -rf "$work/tdbf$n" "$work/ours$n"
  nice "$work/oracle/tdbfbench" "$work/tdbf$n" "$n" >"$work/tdbf$n.txt"
  mkdir -p "$work/ours$n"
  cp "$work/tdbf$n"/records.dbf "$work/tdbf$n"/records.dbt "$work/tdbf$n"/records.mdx "$work/ours$n/"
  bytes=$(cat "$work/ours$n"/records.* | wc -c)
  nice "$ours_bin" "$work/ours$n" "$n" >"$work/ours$n.txt"
  echo "# table_bytes=$bytes" >>"$work/ours$n.txt"
done

# One table: op, then per size ours / TDbf / speed-up.
awk -v sizes="$sizes" -v work="$work" '
function load(file, side, n,   line, op, ms) {
  while ((getline line < file) > 0) {
    if (line ~ /^op=/) {
      split(line, f, /[ =]/); op = f[2]
      ms = f[6]
      if (op == "peak_rss_kb") { rss[side, n] = ms; continue }
      t[side, op, n] = ms
      if (side == "tdbf" && !(op in seen)) { seen[op] = 1; order[++nops] = op }
    } else if (line ~ /^# table_bytes=/) {
      split(line, f, "="); bytes[n] = f[2]
    } else if (line ~ /^# FAILED/ || line ~ /(_wrong|_lost|problems|missed|not_kept)=[1-9]/ || line ~ /ms=FAILED/) {
      notes = notes "  " side " n=" n ": " line "\n"
    }
  }
  close(file)
}
BEGIN {
  ns = split(sizes, size, " ")
  for (i = 1; i <= ns; i++) { load(work "/tdbf" size[i] ".txt", "tdbf", size[i]); load(work "/ours" size[i] ".txt", "ours", size[i]) }
  # our pack is compared with TDbf s PackTable; our rebuild with RegenerateIndexes
  header = sprintf("%-14s", "op")
  for (i = 1; i <= ns; i++) header = header sprintf(" | %10s %10s %8s", "ours " size[i], "TDbf", "x")
  print header
  for (k = 1; k <= nops; k++) {
    op = order[k]
    if (op == "create" || op == "pack_copy") continue
    line = sprintf("%-14s", op == "pack_tdbf" ? "pack" : op)
    for (i = 1; i <= ns; i++) {
      n = size[i]; theirs = t["tdbf", op, n]
      ours = (op == "pack_tdbf") ? t["ours", "pack", n] : t["ours", op, n]
      ratio = (ours > 0 && theirs != "") ? sprintf("%.1f", theirs / ours) : "-"
      line = line sprintf(" | %10s %10s %8s", ours, theirs, ratio)
    }
    print line
  }
  print ""
  for (i = 1; i <= ns; i++)
    printf("n=%s: our peak RSS %d kB, TDbf %d kB, table files %.1f MB\n", size[i], rss["ours", size[i]], rss["tdbf", size[i]], bytes[size[i]] / 1048576)
  printf("\nfailed checks: %s", notes == "" ? "none\n" : "\n" notes)
}'
echo "raw outputs in $work"
