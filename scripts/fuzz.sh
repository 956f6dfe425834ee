#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz, makes a seed corpus with the
# encoders the tests use, and runs every target for SECONDS (default 60) each,
# JOBS (default 3) at a time. A crash, a sanitizer report or a write that
# changed the audio stops that target and fails the run; the input is left in
# build/fuzz/findings/<target>/. TARGETS (default: every target) names the
# ones to build and run, e.g. TARGETS=fuzz_write.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
jobs=${JOBS:-3}
build="$here/build/fuzz"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
CXX=${FUZZ_CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLYRANO_FUZZ=ON -DLYRANO_TESTS=OFF >/dev/null
targets=${TARGETS:-$(cd "$here/tests/fuzz" && ls fuzz_*.cpp | grep -v '^fuzz_util' | sed 's/\.cpp$//')}
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -- -j "${BUILD_JOBS:-4}"

# Seeds: small files from the encoders, one folder per target.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/all"
(
  cd "$seeds/all"
  quiet() { "$@" >/dev/null 2>&1 || echo "seed skipped: $*" >&2; }
  quiet sox -n -r 8000 -c 1 -b 16 tone.wav synth 0.1 sine 440
  quiet sox -n -r 8000 -c 2 -b 16 tone.aiff synth 0.1 sine 440
  quiet lame --quiet -b 32 --tt Title --ta Artist --add-id3v2 tone.wav tone.mp3
  quiet lame --quiet -b 32 --id3v1-only --tt Title tone.wav v1.mp3
  quiet flac -s -f --tag=TITLE=Title -o tone.flac tone.wav
  quiet oggenc -Q -t Title -o tone.ogg tone.wav
  quiet opusenc --quiet --title Title tone.wav tone.opus
  quiet speexenc --title Title tone.wav tone.spx
  quiet wavpack -q -w Title=Title tone.wav -o tone.wv
  quiet ffmpeg -v error -y -i tone.wav -c:a tta -metadata title=Title tone.tta
  quiet ffmpeg -v error -y -i tone.wav -c:a aac -b:a 16k -metadata title=Title -movflags +faststart tone.m4a
  quiet ffmpeg -v error -y -i tone.wav -c:a aac -b:a 16k -metadata title=Title tone_end.m4a
  quiet ffmpeg -v error -y -i tone.wav -c:a wmav2 -b:a 32k -metadata title=Title tone.wma
  quiet ffmpeg -v error -y -i tone.wav -metadata title=Title -write_id3v2 1 tagged.wav
  quiet ffmpeg -v error -y -i tone.aiff -metadata title=Title -write_id3v2 1 tagged.aiff
)
cp "$here"/tests/fuzz/regression/* "$seeds/all/" 2>/dev/null || true
for t in $targets; do
  mkdir -p "$seeds/$t" "$build/corpus/$t"
  cp "$seeds/all"/* "$seeds/$t/"
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/logs"
# A failed write names the programs that hold the file, from a scan of /proc.
# In a PID namespace of its own that scan sees only the fuzzer, which makes
# the write target some twenty times faster; without one it still works.
wrap=()
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  wrap=(unshare --pid --fork --mount-proc)
fi
run() {
  local t=$1
  mkdir -p "$build/findings/$t"
  if "${wrap[@]}" "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
       -artifact_prefix="$build/findings/$t/" -print_final_stats=1 \
       "$build/corpus/$t" "$seeds/$t" >"$build/logs/$t.log" 2>&1; then
    echo "$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "$t: FINDING, see $build/logs/$t.log and $build/findings/$t/"
    # The report and the input itself, so a finding on a machine that is gone
    # afterwards (CI) can be replayed: base64 -d > file, then the target on it.
    grep -v -e '^#[0-9]' -e 'NEW_FUNC' "$build/logs/$t.log" | tail -n 40 | sed "s/^/  $t| /"
    for f in "$build/findings/$t"/*; do
      [ -f "$f" ] || continue
      echo "  $t| input $(basename "$f") ($(stat -c %s "$f") bytes), base64:"
      base64 -w 0 "$f" | fold -w 4000 | sed "s/^/  $t| /"
      echo
    done
    return 1
  fi
}
status=0
pids=()
for t in $targets; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
