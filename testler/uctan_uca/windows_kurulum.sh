#!/usr/bin/env bash
# The Windows installer under Wine, in a display (Xvfb) and a Wine prefix of its own: a silent
# per-user install into a scratch folder puts the program, its page and the Start-menu entry in
# place; the silent uninstall removes them, the start-at-login value and its own registry entries.
#   bash windows_kurulum.sh INSTALLER.exe PREFIX_FOLDER
set -euo pipefail

if [ "${1:-}" != "--ekranda" ]; then
  kurulum=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  export WINEPREFIX=$2
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  bitir() { wineserver -k >/dev/null 2>&1 || true; }
  trap bitir EXIT
  xvfb-run -a bash "$0" --ekranda "$kurulum" 2> >(grep -v "^ALSA lib" >&2)
  exit $?
fi

kurulum=$2
wineserver -p >/dev/null 2>&1 </dev/null
wineboot -i >/dev/null 2>&1 </dev/null || { echo "Wine ön eki hazırlanamadı" >&2; exit 1; }

hata() {
  echo "HATA: $*" >&2
  find "$WINEPREFIX/drive_c/kurulum" 2>/dev/null | head -20 >&2 || true
  exit 1
}
RUN='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
KALDIR='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Telvaru'
klasor="$WINEPREFIX/drive_c/kurulum/Telvaru"
kisayol() { find "$WINEPREFIX/drive_c/users" -name Telvaru.lnk -path "*Start Menu*" | head -1; }

# /D= must come last and unquoted, so the scratch folder has no blank in its name.
timeout 120 wine "$kurulum" /S '/D=C:\kurulum\Telvaru' || hata "kurulum başarısız"
for _ in $(seq 1 120); do
  [ -f "$klasor/Kaldir.exe" ] && break
  sleep 0.5
done
[ -f "$klasor/telvaru.exe" ] || hata "telvaru.exe kurulmadı"
[ -f "$klasor/arayuz/index.html" ] || hata "sayfa programın yanına kurulmadı"
[ -f "$klasor/arayuz/simge/tepsi.png" ] || hata "simgeler kurulmadı"
[ -f "$klasor/Kaldir.exe" ] || hata "kaldırıcı yazılmadı"
[ -n "$(kisayol)" ] || hata "Başlat menüsü girdisi yok"
wine reg query "$KALDIR" /v UninstallString >/dev/null 2>&1 || hata "Programlar listesinde yok"

# As the program itself writes it when the user turns on start at login.
wine reg add "$RUN" /v Telvaru /t REG_SZ /d '"C:\kurulum\Telvaru\telvaru.exe" --gizli' \
  /f >/dev/null 2>&1 || hata "Run değeri yazılamadı"

timeout 120 wine "$klasor/Kaldir.exe" /S || hata "kaldırma başarısız"
# The uninstaller runs on from a copy of itself: wait until it is done.
for _ in $(seq 1 120); do
  [ -e "$klasor" ] || break
  sleep 0.5
done
sleep 1
[ ! -e "$klasor" ] || hata "kurulum klasörü kaldı"
[ -z "$(kisayol)" ] || hata "Başlat menüsü girdisi kaldı"
if wine reg query "$RUN" /v Telvaru >/dev/null 2>&1; then hata "Run değeri kaldı"; fi
if wine reg query "$KALDIR" >/dev/null 2>&1; then hata "kaldırma kaydı kaldı"; fi
echo "Windows kurulumu (Wine): tamam"
