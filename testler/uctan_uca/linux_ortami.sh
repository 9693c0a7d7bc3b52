#!/usr/bin/env bash
# Runs a command beside a private sound server with no sound card (PulseAudio with one null sink,
# telvaru_null) and inside a private session bus, and stops both afterwards. Everything lives in a
# temporary folder of its own: the server's socket, its state, a home folder. Used by the
# end-to-end tests of the Linux media backend: linux_ortami.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

gecici=$(mktemp -d "${TMPDIR:-/tmp}/telvaru-uctan.XXXXXX")
sunucu=""
bitir() {
  if [ -n "$sunucu" ]; then
    kill "$sunucu" 2>/dev/null || true
    wait "$sunucu" 2>/dev/null || true
  fi
  rm -rf "$gecici"
}
trap bitir EXIT

mkdir -p "$gecici/pulse" "$gecici/ev"
export HOME="$gecici/ev"
export XDG_CONFIG_HOME="$gecici/ev/.config"
export PULSE_RUNTIME_PATH="$gecici/pulse"
export PULSE_STATE_PATH="$gecici/pulse"
export PULSE_SERVER="unix:$gecici/pulse/native"
unset DBUS_SESSION_BUS_ADDRESS

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
  --log-level=error \
  -L 'module-null-sink sink_name=telvaru_null' \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$gecici/pulse/native" \
  -L module-always-sink 2>"$gecici/pulse.log" &
sunucu=$!

# Ready when it answers; it takes well under a second.
for _ in $(seq 100); do
  if pactl info >/dev/null 2>&1; then break; fi
  if ! kill -0 "$sunucu" 2>/dev/null; then
    echo "ses sunucusu başlamadı:" >&2
    cat "$gecici/pulse.log" >&2
    exit 1
  fi
  sleep 0.05
done
pactl info >/dev/null

dbus-run-session -- "$@"
