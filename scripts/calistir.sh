#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it: the desktop program telvaru with its
# window (on a desktop or under Xvfb). With no display at all it says so and starts the console
# telvaru-konsol instead, which serves the bridge over standard input and output (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh >&2
cmake -S . -B build/program -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARU_TESTLER=OFF \
  -DTELVARU_BENCHMARK=OFF >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build/program -j "$(nproc)" --target telvaru-konsol >&2
  echo "Ekran bulunamadı (DISPLAY ve WAYLAND_DISPLAY boş): pencere açılamıyor." >&2
  echo "Telvaru konsolu başlıyor; her satıra bir JSON dizisi yazın, örneğin [\"durum\"]." >&2
  exec build/program/telvaru-konsol "$@"
fi
cmake --build build/program -j "$(nproc)" --target telvaru-program >&2
echo "Telvaru başlıyor." >&2
exec build/program/bin/telvaru "$@"
