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
# The help document of each language, as the build made it; a newer build
# replaces an older copy (the help is the program's, not the caller's).
for lang in de en; do
  pdf="$build/help/$lang/promenix_hilfe.pdf"
  mkdir -p "$dest/help/$lang"
  if [ -f "$pdf" ]; then
    cp -u "$pdf" "$dest/help/$lang/"
  else
    echo "make-demo: $pdf is missing; build the target promenix_help_pdfs" >&2
  fi
done
true
