#!/usr/bin/env bash
# Runs the tests of a Windows build folder under Wine, in a Wine prefix of the folder's own, beside
# a private sound server with a null sink (testler/uctan_uca/linux_ortami.sh), through which Wine
# gives Core Audio a default output device.
# Wine's server is started once, detached, with its output in a file, and the prefix is made
# before CTest runs: a Wine process started later (the first test) would otherwise start the
# server and Wine's own services, which keep the caller's pipes open and can hang the run.
#   bash scripts/wine_testleri.sh BUILD_FOLDER [CTEST ARGUMENTS...]
set -euo pipefail
klasor=$(cd "$1" && pwd)
shift
cd "$(dirname "$0")/.."

export WINEPREFIX="$klasor/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer dialogs
mkdir -p "$WINEPREFIX"
bitir() { wineserver -k >/dev/null 2>&1 || true; }
trap bitir EXIT
# A server of this prefix that still runs (or is still ending) serves as well.
wineserver -p >"$klasor/wineserver.log" 2>&1 </dev/null || true
wineboot -i >"$klasor/wineboot.log" 2>&1 </dev/null || {
  echo "Wine ön eki hazırlanamadı; ayrıntı: $klasor/wineboot.log" >&2
  exit 1
}
bash testler/uctan_uca/linux_ortami.sh \
  ctest --test-dir "$klasor" -j "$(nproc)" --output-on-failure "$@"
