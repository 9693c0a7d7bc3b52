#!/usr/bin/env bash
# Runs a command beside a private sound server with no sound card (PulseAudio with one null sink,
# telvaru_null) and inside a private session bus, and stops both afterwards. Everything lives in a
# temporary folder of its own: the server's socket, its state, a home folder. TELVARU_SES_SUNUCUSU
# names the script that starts the server, for a test that restarts it. Used by the
# end-to-end tests of the Linux media backend: linux_ortami.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

# The program takes a fixed loopback port for its single-instance lock: the test gets a network
# of its own where the system allows one.
if [ -z "${TELVARU_AYRI_AG:-}" ]; then
  exec bash "$(dirname "$0")/ayri_ag.sh" bash "$0" "$@"
fi

gecici=$(mktemp -d "${TMPDIR:-/tmp}/telvaru-uctan.XXXXXX")
sunucu=""
bitir() {
  # Whichever server answers now: ours, or the one a test started again in its place.
  timeout 5 pactl exit 2>/dev/null || true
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

export TELVARU_SES_SUNUCUSU="$(dirname "$0")/ses_sunucusu.sh"
bash "$TELVARU_SES_SUNUCUSU" 2>"$gecici/pulse.log" &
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

# A player that the bus could start on demand; the program must never have it started. Starting it
# leaves a mark that the tests look for.
mkdir -p "$gecici/veri/dbus-1/services"
export TELVARU_ETKINLESTIRME_IZI="$gecici/etkinlestirildi"
cat >"$gecici/veri/dbus-1/services/org.mpris.MediaPlayer2.uyuyan.service" <<SON
[D-BUS Service]
Name=org.mpris.MediaPlayer2.uyuyan
Exec=/usr/bin/touch $TELVARU_ETKINLESTIRME_IZI
SON
export XDG_DATA_DIRS="$gecici/veri:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"

dbus-run-session -- "$@"
