#!/usr/bin/env bash
# Generates the demo songs listed in data/demo-songs.tsv as MP3 files:
#   make-demo-music.sh OUTDIR [SONGS_TSV]
# Patter tracks get a steady "boom-chick" beat at the song's BPM with a bass
# line in its key; singing-call tracks add a simple melody over that. Each is
# exactly SECONDS long, synthesised with sox and encoded with lame, with the
# artist (INTERPRETE) and track number (LFD_NR) in its ID3v1 tag. Files that
# exist already are left alone.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
outdir=${1:?usage: make-demo-music.sh OUTDIR [SONGS_TSV]}
tsv=${2:-$here/../data/demo-songs.tsv}
for tool in sox lame awk; do
  command -v "$tool" >/dev/null || { echo "make-demo-music.sh: $tool is missing" >&2; exit 1; }
done
mkdir -p "$outdir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
sx() { sox -q -V1 "$@"; }

# Frequency of the note `n` semitones above A4.
freq() { awk -v n="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ (n / 12) }'; }

# Semitones of a key's root above A4, moved into the octave below A4.
key_offset() {
  case "$1" in
    C) echo -9 ;; C#|Db) echo -8 ;; D) echo -7 ;; D#|Eb) echo -6 ;; E) echo -5 ;;
    F) echo -4 ;; F#|Gb) echo -3 ;; G) echo -2 ;; G#|Ab) echo -1 ;; A) echo 0 ;;
    A#|Bb) echo -11 ;; B) echo -10 ;; *) echo "unknown key $1" >&2; return 1 ;;
  esac
}

# One beat long sound files. $1 file, rest: sox synth arguments + effects.
beat_of() {
  local file=$1 len=$2; shift 2
  sx -n -r $rate -c 1 "$file" synth "$@" trim 0 "$len" pad 0 "$len" trim 0 "$len"
}

make_song() {
  local name=$1 kind=$2 seconds=$3 bpm=$4 key=$5 dir=$6
  local beat root
  beat=$(awk -v b="$bpm" 'BEGIN { printf "%.6f", 60 / b }')
  root=$(( $(key_offset "$key") - 24 ))

  # Drums: kick on 1 and 3, a "chick" on 2 and 4.
  beat_of "$dir/kick.wav" "$beat" 0.16 sine 120-40 fade q 0.002 0.16 0.14 gain -2
  beat_of "$dir/chick.wav" "$beat" 0.07 whitenoise highpass 2500 fade q 0.001 0.07 0.06 gain -14
  sx "$dir/kick.wav" "$dir/chick.wav" "$dir/kick.wav" "$dir/chick.wav" "$dir/drums-bar.wav"
  sx "$dir/drums-bar.wav" "$dir/drums.wav" repeat 3

  # Bass over the chords I IV V I, one bar each: root, octave, fifth, octave.
  local bars=() chord n i
  for chord in 0 5 7 0; do
    i=0
    for n in 0 12 7 12; do
      beat_of "$dir/b$chord-$i.wav" "$beat" "$beat" pluck "$(freq $((root + chord + n)))" \
        fade q 0.005 "$beat" 0.05 gain -3
      bars+=("$dir/b$chord-$i.wav"); i=$((i + 1))
    done
  done
  sx "${bars[@]}" "$dir/bass.wav"
  local parts=(-v 0.9 "$dir/drums.wav" -v 0.8 "$dir/bass.wav")

  if [ "$kind" = singing ]; then
    # A tune over the same four bars, from the major scale of the key.
    local scale=(0 2 4 5 7 9 11 12 14) tune=(0 2 4 2 3 2 1 0 4 5 7 4 1 2 0 0) notes=() d
    i=0
    for d in "${tune[@]}"; do
      beat_of "$dir/m$i.wav" "$beat" "$beat" triangle "$(freq $((root + 24 + ${scale[$d]})))" \
        fade q 0.02 "$beat" 0.1 gain -4
      notes+=("$dir/m$i.wav"); i=$((i + 1))
    done
    sx "${notes[@]}" "$dir/melody.wav"
    parts=(-v 0.6 "$dir/drums.wav" -v 0.5 "$dir/bass.wav" -v 0.9 "$dir/melody.wav")
  fi

  # Four bars, repeated past the song's length, cut to it exactly.
  local phrase_len repeats
  sx -m "${parts[@]}" "$dir/phrase.wav"
  phrase_len=$(awk -v b="$beat" 'BEGIN { printf "%.6f", 16 * b }')
  repeats=$(awk -v s="$seconds" -v p="$phrase_len" 'BEGIN { printf "%d", s / p + 1 }')
  sx "$dir/phrase.wav" "$dir/long.wav" repeat "$repeats"
  sx "$dir/long.wav" -c 2 "$dir/song.wav" trim 0 "${seconds}" gain -n -1 fade q 0.01 "$seconds" 1.5
}

count=0
while IFS=$'\t' read -r lfd name title kind seconds artist bstnr level bpm key; do
  [[ -z "${lfd:-}" || "$lfd" == \#* ]] && continue
  target="$outdir/$name.mp3"
  if [ -s "$target" ]; then continue; fi
  dir="$work/$lfd"
  mkdir -p "$dir"
  make_song "$name" "$kind" "$seconds" "$bpm" "$key" "$dir"
  lame --quiet --noreplaygain -b 192 --add-id3v2 --pad-id3v2 \
    --tt "$title" --ta "$artist" --tl "Promenix Demo" --tn "$lfd" --tc "$bstnr $level" \
    "$dir/song.wav" "$dir/song.mp3"
  mv "$dir/song.mp3" "$target"
  rm -rf "$dir"
  count=$((count + 1))
done < "$tsv"
echo "make-demo-music.sh: $count song(s) written to $outdir"
