#!/usr/bin/env bash
# Telvaru.app end to end on a Mac: the program starts hidden with a data folder of its own, a
# second start shows its window and ends with 0, the page's first bridge calls are answered (the
# program logs them when TELVARU_TEST_KOPRU_KAYDI asks), a screenshot of the screen is kept, and
# the end request (SIGTERM) runs the clean-up exactly once and ends with 0. Nothing here sends
# Apple Events, so no Automation consent is asked.
#   bash scripts/mac/masaustu.sh BUNDLE OUT_FOLDER
set -euo pipefail
uygulama=$(cd "$1" && pwd)
mkdir -p "$2"
cikti=$(cd "$2" && pwd)
program="$uygulama/Contents/MacOS/Telvaru"
[ -x "$program" ] || { echo "Uygulama paketinde program yok: $program" >&2; exit 1; }

veri=$(mktemp -d)
kayit="$veri/kayit.txt"
ilk=""
temizle() {
  if [ -n "$ilk" ] && kill -0 "$ilk" 2>/dev/null; then kill -KILL "$ilk" 2>/dev/null || true; fi
  cp "$kayit" "$cikti/kayit.txt" 2>/dev/null || true
  rm -rf "$veri"
}
trap temizle EXIT
export TELVARU_VERI="$veri"
export TELVARU_TEST_KOPRU_KAYDI=1

hata() {
  echo "HATA: $*" >&2
  echo "--- kayit.txt" >&2
  cat "$kayit" >&2 2>/dev/null || true
  exit 1
}
bekle_satir() {  # LINE SECONDS
  for _ in $(seq 1 $(($2 * 4))); do
    grep -qF "$1" "$kayit" 2>/dev/null && return 0
    sleep 0.25
  done
  hata "$2 s beklendi: kayit.txt'de \"$1\""
}

"$program" --gizli 2>"$cikti/stderr.txt" &
ilk=$!
bekle_satir "Telvaru başladı." 90
if grep -qF "köprü çağrısı cevaplandı" "$kayit"; then hata "gizli başlangıçta sayfa çağrı yaptı"; fi

set +e
"$program" &
ikinci_pid=$!
for _ in $(seq 1 240); do
  kill -0 "$ikinci_pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$ikinci_pid" 2>/dev/null && { kill -KILL "$ikinci_pid"; hata "ikinci kopya 60 s içinde bitmedi"; }
wait "$ikinci_pid"
ikinci=$?
set -e
[ "$ikinci" -eq 0 ] || hata "ikinci kopya $ikinci ile bitti"
kill -0 "$ilk" 2>/dev/null || hata "ilk kopya ikinci başlatmada kapandı"
[ "$(grep -cF "Telvaru başladı." "$kayit")" -eq 1 ] || hata "ikinci kopya çekirdeği başlattı"

# The page asks for its start data as soon as it loads, then for the status.
bekle_satir "Sayfanın köprü çağrısı cevaplandı: baslangic" 90
bekle_satir "Sayfanın köprü çağrısı cevaplandı: durum" 30
echo "Köprü çağrıları:"
grep -F "köprü çağrısı cevaplandı" "$kayit"
# The screenshot is evidence, not a check: a runner without screen-recording rights gives none.
screencapture -x "$cikti/pencere.png" || echo "UYARI: ekran görüntüsü alınamadı" >&2

kill -TERM "$ilk"
for _ in $(seq 1 240); do
  kill -0 "$ilk" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$ilk" 2>/dev/null && hata "SIGTERM'den 60 s sonra program çalışıyor"
set +e
wait "$ilk"
durum=$?
set -e
ilk=""
[ "$durum" -eq 0 ] || hata "program $durum ile bitti"
[ "$(grep -cF "Telvaru kapandı." "$kayit")" -eq 1 ] || hata "'Telvaru kapandı.' bir kez yazılmadı"
echo "Telvaru.app uçtan uca: tamam"
