#!/usr/bin/env bash
# Renders the program's windows to PNG files from the demo installation:
#   scripts/screenshots.sh [OUTDIR]        (default: build/screenshots)
# For German and English (Language=DEU / ENG in promenix.ini of a copy of the
# demo installation) and for a 1152 x 864 and a 1920 x 1080 screen: the start
# window, the main window (with the lyrics and with the modules tab), the
# catalogue window, the lyrics, modules and gimmicks editors, the font test,
# the play-log, options, about and licence windows and the reorganisation
# window (busy and done), as
# OUTDIR/<language>-<width>x<height>-<window>.png. The windows run headless on
# Qt's offscreen platform (tools/promenix-shots renders them with
# QWidget::grab). Environment: BUILD_DIR (default: build; configured and the
# two tools built there when needed), SHOTS_WORK (where the demo installation
# is made; default: a temporary folder, removed afterwards).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$root/build/screenshots}" && cd "${1:-$root/build/screenshots}" && pwd)"
build="${BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target promenix-shots promenix-data -j1 >/dev/null
if [ -n "${SHOTS_WORK:-}" ]; then
  work="$SHOTS_WORK"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
bash "$root/scripts/make-demo.sh" "$work/demo/Promenix" "$build"

export SDL_AUDIODRIVER=dummy
for size in 1152x864 1920x1080; do
  w=${size%x*} h=${size#*x}
  cat >"$work/screen-$size.json" <<JSON
{ "synchronousWindowSystemEvents": true, "windowFrameMargins": false,
  "screens": [ { "name": "Screen-$size", "x": 0, "y": 0, "width": $w, "height": $h,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0 } ] }
JSON
  for lang in DEU ENG; do
    copy="$work/$lang-$size/Promenix"
    rm -rf "$work/$lang-$size" && mkdir -p "$work/$lang-$size"
    cp -r "$work/demo/Promenix" "$copy"
    sed -i "s/^Language=.*/Language=$lang/" "$copy/promenix.ini"
    (cd "$copy" && QT_QPA_PLATFORM="offscreen:configfile=$work/screen-$size.json" \
      "$build/tools/promenix-shots/promenix-shots" "$out" "$lang-$size")
  done
done
ls "$out"/*.png
