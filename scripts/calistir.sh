#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it. On Linux the program is
# telvaru-konsol, which serves the bridge over standard input and output (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh >&2
cmake -S . -B build/program -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARU_TESTLER=OFF \
  -DTELVARU_BENCHMARK=OFF >/dev/null
cmake --build build/program -j "$(nproc)" --target telvaru-konsol >&2
echo "Telvaru konsolu başlıyor; her satıra bir JSON dizisi yazın, örneğin [\"durum\"]." >&2
exec build/program/telvaru-konsol "$@"
