#!/usr/bin/env bash
# The Debian package end to end: builds it with CPack (or takes the one given), unpacks it with
# dpkg -x into a scratch root, and starts the installed /usr/bin/telvaru --gizli under a private X
# server, a private session bus and a network of its own (ayri_ag.sh). It must be running, answer
# a second start (exit 0), and end on SIGTERM with its one clean-up line in kayit.txt.
# Usage: paket.sh BUILD_FOLDER [PACKAGE.deb]
set -euo pipefail

derleme=$1
deb=${2:-}
gecici=$(mktemp -d)
trap 'rm -rf "$gecici"' EXIT

hata() { echo "HATA: $*" >&2; [ -f "$gecici/veri/kayit.txt" ] && cat "$gecici/veri/kayit.txt" >&2; exit 1; }

if [ -z "$deb" ]; then
  (cd "$derleme" && cpack -G DEB -B "$gecici/cpack" >/dev/null) || hata "cpack başarısız"
  deb=$(ls "$gecici"/cpack/telvaru_*.deb | head -n1)
fi
[ -f "$deb" ] || hata "paket yok: $deb"

# The package's own metadata.
ad=$(dpkg-deb -f "$deb" Package)
[ "$ad" = telvaru ] || hata "paket adı: $ad"
dpkg-deb -f "$deb" Depends | grep -q libc6 || hata "bağımlılıklar eksik: $(dpkg-deb -f "$deb" Depends)"

kok="$gecici/kok"
dpkg -x "$deb" "$kok"
for f in usr/bin/telvaru usr/bin/telvaru-pencere usr/bin/telvaru-konsol usr/lib/telvaru/telvaru-ag.so \
         usr/share/telvaru/arayuz/index.html usr/share/telvaru/arayuz/kopru.js \
         usr/share/applications/telvaru.desktop usr/share/icons/hicolor/256x256/apps/telvaru.png; do
  [ -e "$kok/$f" ] || hata "pakette yok: $f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$kok/usr/share/applications/telvaru.desktop" || hata "masaüstü dosyası geçersiz"
fi

mkdir -p "$gecici/veri" "$gecici/ayar"
# Inside the private session: start hidden, wait for its start line, start again (the running
# copy answers, the second exits 0), then SIGTERM and wait for the end.
cat > "$gecici/oturum.sh" <<'ICERDE'
set -euo pipefail
program=$1; veri=$2
"$program" --gizli >"$veri/cikti.txt" 2>&1 &
pid=$!
for _ in $(seq 600); do
  grep -q "Telvaru başladı" "$veri/kayit.txt" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { echo "program erken bitti"; cat "$veri/cikti.txt"; exit 1; }
  sleep 0.1
done
grep -q "Telvaru başladı" "$veri/kayit.txt" || { echo "başlama satırı 60 s içinde gelmedi"; exit 1; }
kill -0 "$pid" || { echo "program çalışmıyor"; exit 1; }
timeout 60 "$program" --gizli || { echo "ikinci başlatma 0 ile bitmedi"; exit 1; }
kill -0 "$pid" || { echo "ikinci başlatmadan sonra program yok"; exit 1; }
kill -TERM "$pid"
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; echo "SIGTERM ile 30 s içinde bitmedi"; exit 1; fi
wait "$pid" || { echo "çıkış kodu sıfır değil"; exit 1; }
ICERDE

TELVARU_VERI="$gecici/veri" XDG_CONFIG_HOME="$gecici/ayar" HOME="$gecici" \
  timeout 150 bash "$(dirname "$0")/ayri_ag.sh" xvfb-run -a dbus-run-session -- \
  bash "$gecici/oturum.sh" "$kok/usr/bin/telvaru" "$gecici/veri" ||
  hata "kurulu program düzgün çalışmadı"

temizlik=$(grep -c "Telvaru kapandı." "$gecici/veri/kayit.txt" || true)
[ "$temizlik" = 1 ] || hata "temizlik satırı $temizlik kez yazıldı"
echo "tamam: $deb"
