#!/usr/bin/env bash
# The Windows program under Wine, which has no WebView2 runtime, with a display (Xvfb) and a Wine
# prefix of its own: it starts, logs the missing runtime and gives its notice, and keeps running
# with its icon and core; a second start hands over to it and ends with status 0; the end of the
# session (wineboot --end-session) runs its clean-up through the shutdown hook and it ends with 0.
#   bash windows_masaustu.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail

if [ "${1:-}" != "--ekranda" ]; then
  ikili=$(cd "$1" && pwd)
  kaynak=$(cd "$2" && pwd)
  export WINEPREFIX="$ikili/testler/wine_masaustu"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  bitir() { wineserver -k >/dev/null 2>&1 || true; }
  trap bitir EXIT
  xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --ekranda "$ikili" "$kaynak" \
    2> >(grep -v "^ALSA lib" >&2)
  exit $?
fi

ikili=$2
kaynak=$3
wineserver -p >/dev/null 2>&1 </dev/null
wineboot -i >/dev/null 2>&1 </dev/null || { echo "Wine ön eki hazırlanamadı" >&2; exit 1; }

is=$(mktemp -d)
ilk=""
temizle() {
  if [ -n "$ilk" ] && kill -0 "$ilk" 2>/dev/null; then kill "$ilk" 2>/dev/null || true; fi
  rm -rf "$is"
}
trap temizle EXIT
mkdir -p "$is/program" "$is/veri"
cp "$ikili/bin/telvaru.exe" "$is/program/"
cp -r "$kaynak/arayuz" "$is/program/"
export TELVARU_VERI="Z:${is//\//\\}\\veri"
kayit="$is/veri/kayit.txt"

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
  return 1
}

wine "$is/program/telvaru.exe" &
ilk=$!
bekle_satir "WebView2 çalışma ortamı bulunamadı" 90 || hata "eksik çalışma ortamı günlüğe yazılmadı"
bekle_satir "Telvaru başladı." 30 || hata "çekirdek başlamadı"
sleep 3
kill -0 "$ilk" 2>/dev/null || hata "program çalışma ortamı olmadan kapandı"

set +e
timeout 60 wine "$is/program/telvaru.exe"
ikinci=$?
set -e
[ "$ikinci" -eq 0 ] || hata "ikinci kopya $ikinci ile bitti"
kill -0 "$ilk" 2>/dev/null || hata "ilk kopya ikinci başlatmada kapandı"
[ "$(grep -cF "Telvaru başladı." "$kayit")" -eq 1 ] || hata "ikinci kopya çekirdeği başlattı"

timeout 60 wineboot --end-session >/dev/null 2>&1 || true
for _ in $(seq 1 120); do
  kill -0 "$ilk" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$ilk" 2>/dev/null && hata "oturum sonunda program kapanmadı"
set +e
wait "$ilk"
durum=$?
set -e
ilk=""
[ "$durum" -eq 0 ] || hata "program oturum sonunda $durum ile bitti"
grep -qF "Telvaru kapandı." "$kayit" || hata "oturum sonunda temizlik yapılmadı"
echo "Windows masaüstü (Wine): tamam"
