#!/usr/bin/env bash
# System calls per file that `lytag dump` makes to read the tag and the stream
# properties of each format. A small corpus (a tagged file per format, made
# with the encoders the tests use) is copied COUNT times; strace counts the
# calls of one dump over all copies and of one over a single copy, and the
# difference divided by COUNT-1 is the cost of one file without the start-up.
#
#   bench/read_syscalls.sh [LYTAG] [COUNT]
#
# LYTAG defaults to build/test/lytag (build it first); COUNT to 20.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lytag=${1:-$here/build/test/lytag}
count=${2:-20}
[ -x "$lytag" ] || { echo "no lytag at $lytag (build it: ninja -C build/test lytag)" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is missing (scripts/setup.sh installs it)" >&2; exit 2; }
[ "$count" -ge 2 ] || { echo "COUNT must be 2 or more" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

(
  cd "$work"
  quiet() { "$@" >/dev/null 2>&1 || echo "skipped: $*" >&2; }
  quiet sox -n -r 44100 -c 2 -b 16 tone.wav synth 2 sine 440
  quiet sox -n -r 44100 -c 2 -b 16 tone.aiff synth 2 sine 440
  meta=(-metadata title=Title -metadata artist=Artist -metadata album=Album)
  quiet lame --quiet -b 128 --tt Title --ta Artist --tl Album --add-id3v2 tone.wav s.mp3
  quiet ffmpeg -v error -y -i tone.wav -c:a mp2 -b:a 128k "${meta[@]}" s.mp2
  quiet flac -s -f --tag=TITLE=Title --tag=ARTIST=Artist -o s.flac tone.wav
  quiet oggenc -Q -t Title -a Artist -o s.ogg tone.wav
  quiet opusenc --quiet --title Title --artist Artist tone.wav s.opus
  quiet speexenc --title Title --author Artist tone.wav s.spx
  quiet wavpack -q -w Title=Title -w Artist=Artist tone.wav -o s.wv
  quiet ffmpeg -v error -y -i tone.wav -c:a tta "${meta[@]}" s.tta
  quiet ffmpeg -v error -y -i tone.wav -c:a aac -b:a 64k "${meta[@]}" -movflags +faststart s.m4a
  quiet ffmpeg -v error -y -i tone.wav -c:a alac "${meta[@]}" s_alac.m4a
  quiet ffmpeg -v error -y -i tone.wav -c:a wmav2 -b:a 64k "${meta[@]}" s.wma
  quiet ffmpeg -v error -y -i tone.wav "${meta[@]}" -write_id3v2 1 s.wav
  quiet ffmpeg -v error -y -i tone.aiff "${meta[@]}" -write_id3v2 1 s.aiff
)

# Runs one dump under strace -c; the summary goes to the file named first.
trace() {
  local out=$1
  shift
  strace -f -c -o "$out" "$lytag" dump "$@" >/dev/null 2>&1 || true
}
# "name calls" per system call of a summary, and the total.
counts() { awk 'NR > 2 && $1 !~ /^-/ { print $NF, $4 }' "$1"; }
total() { awk '$NF == "total" { print $4 }' "$1"; }
# The system calls one more file costs, busiest first, as "name:n".
per_file() {
  join -a 1 -e 0 -o 0,1.2,2.2 <(counts "$1" | grep -v '^total ' | sort) <(counts "$2" | grep -v '^total ' | sort) |
    awk -v n="$3" '{ d = ($2 - $3) / (n - 1); if (d >= 0.5) printf "%s %.1f\n", $1, d }' | sort -k2,2nr |
    awk '{ printf "%s:%s ", $1, $2 }'
}

printf '%-10s %10s   %s\n' format calls/file "per file, by call"
for f in "$work"/s.* "$work"/s_alac.m4a; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  dir="$work/copies_${name//./_}"
  mkdir -p "$dir"
  files=()
  for i in $(seq 1 "$count"); do
    cp "$f" "$dir/$i-$name"
    files+=("$dir/$i-$name")
  done
  trace "$work/one.out" "${files[0]}"
  trace "$work/all.out" "${files[@]}"
  per=$(awk -v a="$(total "$work/all.out")" -v o="$(total "$work/one.out")" -v n="$count" \
    'BEGIN { printf "%.1f", (a - o) / (n - 1) }')
  printf '%-10s %10s   %s\n' "${name#s}" "$per" "$(per_file "$work/all.out" "$work/one.out" "$count")"
done
