#!/usr/bin/env bash
# The kill loops at length: every kind of save (tail writes, tags rewritten in
# place with a big picture, MP3 saves of ID3v2 and ID3v1 together, rewrites,
# an MP4 save in two steps, read-only files) killed at every call that changes
# a file, and the recovery of each killed at its first call; each time the next
# save must leave the file exactly as an uninterrupted save does, keep what
# another program wrote after the kill, and a failing call must leave the old
# file; after a killed rewrite the program's next start must remove what it
# left beside the file, and the file stay old or new. The test run does a few
# kill points of each; this runs them all (or ROUNDS points spread over each
# save) on the test build (scripts/test.sh makes it), JOBS cases at once.
#   scripts/kill_loops.sh [ROUNDS|all] [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/test"
[ -x "$build/tests/test_taglib" ] || { echo "build the tests first: bash scripts/test.sh" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen LYRANO_KILL_ROUNDS="${1:-all}"
jobs="${2:-$(nproc)}"
cd "$build/tests"
cases=$(./test_taglib --gtest_list_tests --gtest_filter='*InterruptedSave*' | sed -n 's/^  \([^ ]*\).*/\1/p')
status=0
printf '%s\n' $cases | xargs -P "$jobs" -I{} ./test_taglib --gtest_filter="*InterruptedSave.{}" || status=$?
exit "$status"
