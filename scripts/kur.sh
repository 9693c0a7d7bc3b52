#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Telvaru needs.
# Idempotent: when everything is already installed it only checks and returns.
set -euo pipefail

PAKETLER=(
  build-essential cmake ninja-build pkg-config clang-format ccache
  nlohmann-json3-dev libcurl4-openssl-dev libicu-dev openssl ca-certificates
  libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  # Windows: the cross-compiler, and Python for the script that derives WinRT interface ids.
  python3 g++-mingw-w64-x86-64-posix
)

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
