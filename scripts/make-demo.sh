#!/usr/bin/env bash
# make-demo.sh PROGRAM_FOLDER BUILD_DIR
# Creates the demo installation: the program folder (named Promenix) with
# promenix.ini, the tables (six songs with cue sheets, modules, gimmicks and
# the call list), the six generated songs, the
# rich-text templates and the help. Parts that exist already are kept, so a
# caller's own data is never overwritten.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$1"
build="$2"
mkdir -p "$dest"/{data,music,newrec,templates,help,backup}
[ -f "$dest/promenix.ini" ] || cp "$root/data/promenix.ini" "$dest/promenix.ini"
tool="$build/tools/promenix-data/promenix-data"
if [ ! -f "$dest/data/records.dbf" ]; then
  "$tool" demo "$dest/data" --songs "$root/data/demo-songs.tsv" \
    --calls "$root/data/demo-calls.tsv" --choreo "$root/data/demo-choreo.txt"
fi
bash "$root/scripts/make-demo-music.sh" "$dest/music" "$root/data/demo-songs.tsv"
for f in "$root"/data/templates/*.rtf; do
  [ -e "$f" ] && { [ -f "$dest/templates/$(basename "$f")" ] || cp "$f" "$dest/templates/"; }
done
for f in "$root"/data/help/*.pdf; do
  [ -e "$f" ] && cp -u "$f" "$dest/help/"
done
true
