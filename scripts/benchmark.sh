#!/usr/bin/env bash
# Installs what is needed, builds the benchmarks optimised and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
cmake -S . -B build/benchmark -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVARU_TESTLER=OFF >/dev/null
cmake --build build/benchmark -j "$(nproc)" --target telvaru_benchmark
./build/benchmark/benchmarklar/telvaru_benchmark "$@"
