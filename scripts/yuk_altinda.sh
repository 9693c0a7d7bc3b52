#!/usr/bin/env bash
# Runs the end-to-end tests (label uctan_uca) of a built folder while two busy processes keep both
# cores of the machine loaded, the way a CI machine that compiles something else at the same time
# would: the tests must wait for what they can see, not for fixed times. Prints each round's
# duration. Usage: bash scripts/yuk_altinda.sh [BUILD_FOLDER (build/normal)] [ROUNDS (1)]
set -euo pipefail
cd "$(dirname "$0")/.."
klasor=${1:-build/normal}
tur=${2:-1}
[ -f "$klasor/CTestTestfile.cmake" ] || { echo "Derleme klasörü yok: $klasor (önce scripts/test.sh)" >&2; exit 1; }

mesgul=()
bitir() {
  for p in "${mesgul[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap bitir EXIT
for _ in 1 2; do
  (while :; do :; done) &
  mesgul+=($!)
done

sonuclar=()
for i in $(seq "$tur"); do
  bas=$(date +%s)
  durum=0
  ctest --test-dir "$klasor" -L uctan_uca -j 2 --output-on-failure || durum=$?
  sonuclar+=("tur $i: $(($(date +%s) - bas)) s, $([ "$durum" = 0 ] && echo geçti || echo KALDI)")
  echo "== Yük altında uçtan uca, ${sonuclar[-1]}"
  [ "$durum" = 0 ] || break
done
printf '%s\n' "${sonuclar[@]}"
[ "$durum" = 0 ]
