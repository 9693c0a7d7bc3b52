#!/usr/bin/env bash
# Starts the private sound server of the end-to-end tests in the foreground: PulseAudio with no
# sound card, one null sink telvaru_null, its socket at $PULSE_RUNTIME_PATH/native (anonymous
# access), no exit when idle. linux_ortami.sh sets the environment; a test that restarts the
# server runs this again.
exec pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
  --log-level=error \
  -L 'module-null-sink sink_name=telvaru_null' \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
  -L module-always-sink
