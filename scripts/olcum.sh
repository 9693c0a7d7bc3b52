#!/usr/bin/env bash
# Measures the desktop program's memory, show time and idle CPU (see scripts/olcum.py) inside a
# private X server, with a private session bus and a stand-in tray host when the tray module's
# test watcher is in the tree. Builds the optimised program first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh >&2
cmake -S . -B build/program -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARU_TESTLER=OFF \
  -DTELVARU_BENCHMARK=OFF >/dev/null
cmake --build build/program -j 2 --target telvaru-program >&2
IZLEYICI=testler/araclar/sahte_izleyici.py
if [ -f "$IZLEYICI" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" \
    /usr/bin/python3 scripts/olcum.py build/program/bin . --tepsi "$IZLEYICI"
fi
exec xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/python3 scripts/olcum.py build/program/bin .
