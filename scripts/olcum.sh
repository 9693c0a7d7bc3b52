#!/usr/bin/env bash
# Measures the desktop program's memory, show time and idle CPU (see scripts/olcum.py) inside a
# private X server, with a private session bus and a stand-in tray host when the tray module's
# test watcher is in the tree. Builds the program first: a Release build in build/olcum, or the
# build folder given as the first argument. OLCUM_TEKRAR and OLCUM_CPU_SN: see olcum.py.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh >&2
KLASOR=${1:-build/olcum}
if [ ! -f "$KLASOR/CMakeCache.txt" ]; then
  cmake -S . -B "$KLASOR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVARU_TESTLER=OFF \
    -DTELVARU_BENCHMARK=OFF >/dev/null
fi
cmake --build "$KLASOR" -j 2 --target telvaru-program >&2
IZLEYICI=testler/araclar/sahte_izleyici.py
if [ -f "$IZLEYICI" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" \
    /usr/bin/python3 scripts/olcum.py "$KLASOR/bin" . --tepsi "$IZLEYICI"
fi
exec xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/python3 scripts/olcum.py "$KLASOR/bin" .
