#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Lyrano needs.
# Only what is missing is installed, so a second run costs a few milliseconds.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-image-formats-plugins libqt6svg6 libgl-dev
  adwaita-icon-theme qt6-translations-l10n
  zlib1g-dev libcurl4-openssl-dev libcrypto++-dev qtkeychain-qt6-dev
  libxlsxwriter-dev libfreexl-dev libminizip-dev
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev dbus-daemon
  python3 python3-mutagen python3-pil python3-cryptography python3-openpyxl python3-xlrd python3-xlwt python3-oauthlib python3-libdiscid
  ffmpeg flac vorbis-tools opus-tools lame twolame speex wavpack sox atomicparsley
  desktop-file-utils appstream
  clang libclang-rt-14-dev
  strace
  xvfb openbox x11-utils xdotool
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
# Another apt or dpkg run (an unattended upgrade, a second terminal) holds the
# package manager's locks for a while: wait for them (up to 30 minutes)
# rather than fail.
APT_WAIT=(-o DPkg::Lock::Timeout=1800)
apt_waiting() {
  local err
  for _ in $(seq 360); do
    err=$(mktemp)
    if $SUDO apt-get "${APT_WAIT[@]}" "$@" 2>"$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 0
    fi
    cat "$err" >&2
    # Only a held lock is waited for; any other failure ends the script.
    if ! grep -qi 'lock' "$err"; then
      rm -f "$err"
      return 1
    fi
    rm -f "$err"
    echo "Waiting for another package manager run to finish..." >&2
    sleep 5
  done
  return 1
}
apt_waiting update -qq
apt_waiting install -y -qq --no-install-recommends "${missing[@]}"
