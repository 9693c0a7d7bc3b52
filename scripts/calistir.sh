#!/usr/bin/env bash
# Installs what is needed, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
cmake -S . -B build/program -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARU_TESTLER=OFF \
  -DTELVARU_BENCHMARK=OFF >/dev/null
cmake --build build/program -j "$(nproc)"
echo "Telvaru derlendi: build/program"
