#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Lyrano needs.
# Only what is missing is installed, so a second run costs a few milliseconds.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-image-formats-plugins libqt6svg6 libgl-dev
  adwaita-icon-theme
  zlib1g-dev libcurl4-openssl-dev libcrypto++-dev qtkeychain-qt6-dev
  libxlsxwriter-dev libfreexl-dev libminizip-dev
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev dbus-daemon
  python3 python3-mutagen python3-pil python3-cryptography python3-openpyxl python3-xlrd python3-xlwt python3-oauthlib python3-libdiscid
  ffmpeg flac vorbis-tools opus-tools lame twolame speex wavpack sox atomicparsley
  desktop-file-utils
  clang libclang-rt-14-dev
  strace
)

want=("${BUILD_PACKAGES[@]}")
if [ "${1:-}" = "--tests" ]; then
  want+=("${TEST_PACKAGES[@]}")
fi

missing=()
for p in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
