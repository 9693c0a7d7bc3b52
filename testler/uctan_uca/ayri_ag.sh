#!/usr/bin/env bash
# Runs a command in a network of its own that has only a loopback, where the system allows one
# (as root, or in a user namespace of our own), and in the shared network elsewhere. The program
# takes a fixed loopback port for its single-instance lock: inside such a network no other copy
# of it on the machine, and no other test, can hold that port, so the end-to-end tests run side by
# side. Usage: ayri_ag.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

if [ -z "${TELVARU_AYRI_AG:-}" ]; then
  for secenek in -n -rn; do
    if unshare "$secenek" true 2>/dev/null; then
      TELVARU_AYRI_AG=1 exec unshare "$secenek" -- bash "$0" "$@"
    fi
  done
  export TELVARU_AYRI_AG=0
elif [ "$TELVARU_AYRI_AG" = 1 ]; then
  ip link set lo up
fi
exec "$@"
