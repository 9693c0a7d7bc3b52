#!/usr/bin/env bash
# Runs the whole-program test with a tray (masaustu_tepsi.py) inside a private session bus, a
# private X server and a network of its own (ayri_ag.sh). Arguments: the build's bin folder, the
# source folder, the folder for screenshots.
set -euo pipefail
cd "$(dirname "$0")"
exec bash ayri_ag.sh dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/python3 \
  masaustu_tepsi.py "$@"
