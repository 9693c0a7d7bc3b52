#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: a normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, the threaded tests under ThreadSanitizer, and the Windows
# cross-build (MinGW-w64) with its tests under Wine, whose executables it then gathers for a real
# Windows machine. Also checks that the code follows .clang-format and that the hosted runners'
# workflows are valid.
#   bash scripts/test.sh                 every stage
#   bash scripts/test.sh bicim windows   only the stages named: bicim normal asan tsan windows
set -euo pipefail
cd "$(dirname "$0")/.."

TUM_ASAMALAR=(bicim normal asan tsan windows)
if [ $# -eq 0 ]; then set -- "${TUM_ASAMALAR[@]}"; fi
for a in "$@"; do
  case " ${TUM_ASAMALAR[*]} " in
    *" $a "*) ;;
    *) echo "Bilinmeyen aşama: $a (olanlar: ${TUM_ASAMALAR[*]})" >&2; exit 2 ;;
  esac
done
ISTENEN=("$@")
istendi() {
  case " ${ISTENEN[*]} " in *" $1 "*) return 0 ;; esac
  return 1
}

# Each stage's wall time, printed as a table at the end (also when a stage fails).
ASAMALAR=()
asama_adi=""
asama_basi=0
asama() {  # name of the stage that begins now; none to end the last one
  local simdi=$SECONDS
  if [ -n "$asama_adi" ]; then
    ASAMALAR+=("$(printf '%3d dk %02d sn  %s' $(((simdi - asama_basi) / 60)) \
      $(((simdi - asama_basi) % 60)) "$asama_adi")")
  fi
  asama_adi=${1:-}
  asama_basi=$simdi
  if [ -n "$asama_adi" ]; then echo "== $asama_adi"; fi
}
sureleri_yaz() {
  local durum=$?
  asama
  echo "== Süreler"
  printf '%s\n' "${ASAMALAR[@]}"
  printf '%3d dk %02d sn  %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "Toplam"
  return $durum
}
trap sureleri_yaz EXIT

asama "Paketler"
bash scripts/kur.sh

JOBS=$(nproc)

yapilandir() {  # build folder, extra cmake arguments...
  local klasor=$1
  shift
  cmake -S . -B "$klasor" -G Ninja "$@" >/dev/null
}

if istendi bicim; then
asama "Biçim ve iş akışı denetimi"
git ls-files -- '*.cpp' '*.hpp' '*.mm' | xargs -r clang-format --dry-run --Werror
bash scripts/is_akisi_denetimi.sh
fi

if istendi normal; then
asama "Normal: derleme"
yapilandir build/normal -DCMAKE_BUILD_TYPE=Debug
cmake --build build/normal -j "$JOBS"
asama "Normal: testler"
ctest --test-dir build/normal -j "$JOBS" --output-on-failure
fi

if istendi asan; then
asama "AddressSanitizer + UBSan: derleme"
yapilandir build/asan -DCMAKE_BUILD_TYPE=Debug -DTELVARU_SANITIZER=asan -DTELVARU_BENCHMARK=OFF
# Only what its tests need (no window program, no package).
cmake --build build/asan -j "$JOBS" --target hizli_testler
asama "AddressSanitizer + UBSan: testler"
# The slow end-to-end tests (label uctan_uca: real windows, buses, sound servers, players) run in
# the normal build only.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -LE uctan_uca -j "$JOBS" --output-on-failure
asama "Bulanık sınama (libFuzzer, hedef başına 5 sn)"
bash scripts/fuzz.sh 5
fi

if istendi tsan; then
asama "ThreadSanitizer: derleme"
yapilandir build/tsan -DCMAKE_BUILD_TYPE=Debug -DTELVARU_SANITIZER=tsan -DTELVARU_BENCHMARK=OFF
cmake --build build/tsan -j "$JOBS" --target es_zamanli_testler
asama "ThreadSanitizer: testler (iş parçacıklı)"
# ThreadSanitizer of this compiler cannot map its shadow memory under the kernel's high address
# randomisation, so these tests run with randomisation turned off for the process.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  setarch "$(uname -m)" -R ctest --test-dir build/tsan -L es_zamanli -LE uctan_uca -j "$JOBS" --output-on-failure
fi

if istendi windows; then
asama "Windows (MinGW-w64): derleme"
# Without debug information: the statically linked test executables are then a fifth of the size
# and the cold build takes about nine minutes at two jobs instead of about thirteen.
yapilandir build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw.cmake -DCMAKE_BUILD_TYPE= \
  -DTELVARU_BENCHMARK=OFF
cmake --build build/windows -j "$JOBS"
asama "Windows: testler (Wine)"
bash scripts/wine_testleri.sh build/windows
# What the hosted Windows runner takes: the programs, the installer, the test executables, the list.
bash scripts/windows_yapitlari.sh build/windows build/windows-yapitlari
fi
