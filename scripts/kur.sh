#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Telvaru needs.
# Idempotent: when everything is already installed it only checks and returns.
set -euo pipefail

# git: the format check lists the repository's files (a CI container starts without it).
PAKETLER=(
  build-essential cmake ninja-build pkg-config clang-format ccache lld git
  nlohmann-json3-dev libcurl4-openssl-dev libicu-dev openssl ca-certificates
  libssl-dev libgtest-dev libgmock-dev libbenchmark-dev libboost-dev wrk python3
  libgtk-3-dev libwebkit2gtk-4.1-dev xvfb xauth imagemagick python3-xlib
  libglib2.0-dev zlib1g-dev dbus-daemon dbus-bin python3-gi gir1.2-glib-2.0
  libpulse-dev pulseaudio pulseaudio-utils
  webkit2gtk-driver libwebkit2gtk-4.1-0 fonts-dejavu-core iproute2 util-linux
  # Windows: the cross-compiler, Wine to run the Windows build's tests, NSIS for its installer.
  g++-mingw-w64-x86-64-posix wine wine64 nsis
  # macOS: the syntax check of the Objective-C++ files against GNUstep's AppKit headers.
  clang libgnustep-gui-dev gnustep-make
  # The fuzz targets of the bridge message and the address rule (scripts/fuzz.sh): libFuzzer.
  libclang-rt-14-dev
)
# The page's tests run under node with npm; a node that already brings its own npm is kept.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  PAKETLER+=(nodejs npm)
fi

eksik=()
for p in "${PAKETLER[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    eksik+=("$p")
  fi
done

if [ ${#eksik[@]} -eq 0 ]; then
  exit 0
fi

echo "Eksik paketler kuruluyor: ${eksik[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another package manager may hold the lock (an unattended upgrade, say): wait for it.
BEKLE=(-o DPkg::Lock::Timeout=1800)
$SUDO apt-get "${BEKLE[@]}" update -qq
$SUDO apt-get "${BEKLE[@]}" install -y -qq --no-install-recommends "${eksik[@]}"
