#!/usr/bin/env bash
# Runs a Windows test program under Wine with a display of its own (Xvfb) and a Wine prefix of its
# own, both started here and stopped at the end, for tests that need the desktop (the
# notification area, message boxes, windows).
#   bash wine_ekranli.sh PREFIX_FOLDER PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
onek=$1
shift
export WINEPREFIX=$onek
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
bitir() { wineserver -k >/dev/null 2>&1 || true; }
trap bitir EXIT
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  wineserver -p >/dev/null 2>&1 </dev/null
  wineboot -i >/dev/null 2>&1 </dev/null || { echo "Wine ön eki hazırlanamadı" >&2; exit 1; }
  wine "$@"
' wine_ekranli "$@" 2> >(grep -v "^ALSA lib" >&2)
