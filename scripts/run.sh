#!/usr/bin/env bash
# Installs what is missing, builds Lyrano (release) and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLYRANO_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target lyrano lytag
exec "$here/build/release/lyrano" "$@"
