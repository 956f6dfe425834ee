#!/usr/bin/env bash
# Times Lyrano's tag read beside TagLib's on the same files in the same run
# (bench/peer/peer_bench.cpp: in process and whole process, warm and cold).
# TagLib is the timing peer only: Debian's libtag1-dev is installed here when
# it is missing (this script is the only place that installs it; the build,
# the tests and scripts/setup.sh never need it), and the peer programs are
# built in a Release tree.
#
#   bench/peer_bench.sh [COPIES] [SECONDS] [ROUNDS]
#
# BUILD names the build folder (build/release unless told); builds use at
# most JOBS (3) jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build/release}
jobs=${JOBS:-3}

if ! pkg-config --exists taglib 2>/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends libtag1-dev pkg-config
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLYRANO_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target peer_bench taglib_read lytag
exec "$build/peer_bench" "$@"
