#!/usr/bin/env bash
# Builds the Debian package from a Release build without tests or benchmarks (the README's
# "Install on Debian/Ubuntu"), into BUILD_FOLDER/telvaru_<version>_<arch>.deb.
#   bash scripts/deb_paketi.sh BUILD_FOLDER
set -euo pipefail
klasor=${1:?kullanım: $0 DERLEME_KLASORU}
cd "$(dirname "$0")/.."
cmake -S . -B "$klasor" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVARU_TESTLER=OFF \
  -DTELVARU_BENCHMARK=OFF >/dev/null
cmake --build "$klasor" -j "$(nproc)" --target package
ls "$klasor"/telvaru_*.deb
