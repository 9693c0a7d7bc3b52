#!/usr/bin/env bash
# Runs the desktop end-to-end test (masaustu.py) inside a private X server and a network of its
# own (ayri_ag.sh).
# Arguments: the build's bin folder, the source folder, the folder for screenshots.
set -euo pipefail
cd "$(dirname "$0")"
# Debian's own Python, which has the python3-xlib package that kur.sh installs.
exec bash ayri_ag.sh xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/python3 masaustu.py "$@"
