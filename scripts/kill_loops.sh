#!/usr/bin/env bash
# The kill loops at length: every kind of save (tail writes, tags rewritten in
# place with a big picture, MP3 saves of ID3v2 and ID3v1 together) killed
# ROUNDS times (default 100) at random moments; each time the next lock of the
# file must leave it old or new, byte for byte. The test run does a few
# rounds of the same; this runs them on the test build (scripts/test.sh makes
# it).
#   scripts/kill_loops.sh [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/test"
[ -x "$build/tests/test_taglib" ] || { echo "build the tests first: bash scripts/test.sh" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen LYRANO_KILL_ROUNDS="${1:-100}"
cd "$build/tests"
exec ./test_taglib --gtest_filter='*InterruptedSave*'
