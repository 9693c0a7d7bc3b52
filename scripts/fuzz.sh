#!/usr/bin/env bash
# Builds the fuzz targets of the page's bridge message reader, the page-address rule and the window
# process's reader of the program's lines with
# clang's libFuzzer (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a
# bounded time over its committed corpus (testler/fuzz/korpus/NAME), which is copied first so
# that the run leaves the repository as it was. A crash, a broken promise of the reader or a leak
# fails the script and leaves the input that shows it in the build folder.
#   scripts/fuzz.sh [SECONDS]     (default 5 seconds per target)
set -euo pipefail

kok="$(cd "$(dirname "$0")/.." && pwd)"
sure="${1:-5}"
klasor="$kok/build/fuzz"
CXX="${CXX_FUZZ:-clang++}"
mkdir -p "$klasor"

declare -A KAYNAKLAR=(
  [kopru_iletisi]="telvaru/kopru/kopru_iletisi.cpp telvaru/ortak/json.cpp"
  [sayfa_adresi]="telvaru/masaustu/ekran/sayfa_adresi.cpp"
  [ekran_komutu]="telvaru/masaustu/ekran/ekran_komutu.cpp telvaru/masaustu/ekran/ekran_protokolu.cpp telvaru/ortak/json.cpp"
)

for ad in kopru_iletisi sayfa_adresi ekran_komutu; do
  kaynaklar=()
  for k in ${KAYNAKLAR[$ad]}; do kaynaklar+=("$kok/$k"); done
  echo "== $ad: derleniyor"
  "$CXX" -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$kok" "$kok/testler/fuzz/${ad}_fuzz.cpp" \
    "${kaynaklar[@]}" -o "$klasor/${ad}_fuzz"
  calisma="$klasor/${ad}_korpus"
  rm -rf "$calisma"
  mkdir -p "$calisma"
  cp "$kok/testler/fuzz/korpus/$ad/"* "$calisma/"
  echo "== $ad: $sure saniye"
  (cd "$klasor" && "./${ad}_fuzz" -max_total_time="$sure" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$calisma")
done
echo "== bulanık sınama temiz"
