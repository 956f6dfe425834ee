#!/usr/bin/env bash
# How often one `lytag write` opens the music file (and its temporary copy),
# per format, for a change that fits the file's padding and one that grows
# the file. The count includes lytag's own read of the record in front of
# the write (one open); the rest is the write path of the tag library and
# the ID3v1 follow-up of MPEG files.
#
#   bench/write_opens.sh [LYTAG]
#
# LYTAG defaults to build/test/lytag (build it first).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lytag=${1:-$here/build/test/lytag}
[ -x "$lytag" ] || { echo "no lytag at $lytag (build it: ninja -C build/test lytag)" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is missing (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

(
  cd "$work"
  quiet() { "$@" >/dev/null 2>&1 || echo "skipped: $*" >&2; }
  quiet sox -n -r 44100 -c 2 -b 16 tone.wav synth 2 sine 440
  quiet lame --quiet -b 128 --tt Title --ta Artist --add-id3v2 tone.wav s.mp3
  quiet flac -s -f --tag=TITLE=Title --tag=ARTIST=Artist -o s.flac tone.wav
  quiet oggenc -Q -t Title -a Artist -o s.ogg tone.wav
  quiet ffmpeg -v error -y -i tone.wav -c:a aac -b:a 64k -metadata title=Title -movflags +faststart s.m4a
)

long=$(head -c 20000 /dev/zero | tr '\0' x)
printf '%-6s %-5s %6s   %s\n' format write opens "size before -> after"
for f in "$work"/s.mp3 "$work"/s.flac "$work"/s.ogg "$work"/s.m4a; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  for kind in fit grow; do
    dir="$work/$kind-${name//./_}"
    mkdir -p "$dir"
    cp "$f" "$dir/$name"
    # A first write gives the file the program's own padding.
    "$lytag" write "$dir/$name" Title=Tytle >/dev/null 2>&1
    if [ "$kind" = fit ]; then change=Title=Tutle; else change="Lyrics=$long"; fi
    before=$(stat -c %s "$dir/$name")
    strace -f -e trace=openat,open -o "$work/trace" "$lytag" write "$dir/$name" "$change" >/dev/null 2>&1 ||
      echo "write failed: $name $kind" >&2
    opens=$(grep -c -F "$dir/" "$work/trace" || true)
    printf '%-6s %-5s %6s   %s -> %s\n' "${name#s.}" "$kind" "$opens" "$before" "$(stat -c %s "$dir/$name")"
  done
done
