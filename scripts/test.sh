#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: a normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, the threaded tests under ThreadSanitizer, and the Windows
# cross-build (MinGW-w64) with its tests under Wine.
# Also checks that the code follows .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/kur.sh

JOBS=$(nproc)

yapilandir() {  # build folder, extra cmake arguments...
  local klasor=$1
  shift
  cmake -S . -B "$klasor" -G Ninja "$@" >/dev/null
}

echo "== Biçim denetimi"
git ls-files -- '*.cpp' '*.hpp' '*.mm' | xargs -r clang-format --dry-run --Werror

echo "== Normal derleme ve testler"
yapilandir build/normal -DCMAKE_BUILD_TYPE=Debug
cmake --build build/normal -j "$JOBS"
ctest --test-dir build/normal -j "$JOBS" --output-on-failure

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
yapilandir build/asan -DCMAKE_BUILD_TYPE=Debug -DTELVARU_SANITIZER=asan -DTELVARU_BENCHMARK=OFF
cmake --build build/asan -j "$JOBS"
# The slow end-to-end tests (label uctan_uca: real windows, buses, sound servers, players) run in
# the normal build only.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -LE uctan_uca -j "$JOBS" --output-on-failure

echo "== ThreadSanitizer (iş parçacıklı testler)"
yapilandir build/tsan -DCMAKE_BUILD_TYPE=Debug -DTELVARU_SANITIZER=tsan -DTELVARU_BENCHMARK=OFF
cmake --build build/tsan -j "$JOBS" --target es_zamanli_testler
# ThreadSanitizer of this compiler cannot map its shadow memory under the kernel's high address
# randomisation, so these tests run with randomisation turned off for the process.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  setarch "$(uname -m)" -R ctest --test-dir build/tsan -L es_zamanli -LE uctan_uca -j "$JOBS" --output-on-failure

echo "== Windows (MinGW-w64) ve Wine altında testler"
# Without debug information: the statically linked test executables are then a fifth of the size
# and the cold build takes about nine minutes at two jobs instead of about thirteen.
yapilandir build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw.cmake -DCMAKE_BUILD_TYPE= \
  -DTELVARU_BENCHMARK=OFF
cmake --build build/windows -j "$JOBS"
bash scripts/wine_testleri.sh build/windows
