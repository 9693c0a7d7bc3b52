#!/usr/bin/env bash
# Runs the window program's protocol test (masaustu_protokol.py) inside a private X server.
# Arguments: the build's bin folder, the source folder, the folder for screenshots.
set -euo pipefail
cd "$(dirname "$0")"
exec xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/python3 masaustu_protokol.py "$@"
