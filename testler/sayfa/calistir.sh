#!/usr/bin/env bash
# Sayfa testlerini gerçek WebKitGTK motorunda çalıştırır: npm paketlerini kurar, kendi özel Xvfb
# ekranını açar (xvfb-run -a), içinde node testlerini başlatır; WebKitWebDriver'ı testler kendisi
# başlatıp kapatır. Ekran görüntüleri TELVARU_CIKTI klasörüne (verilmezse build/sayfa_ekran) yazılır.
set -euo pipefail
cd "$(dirname "$0")"

for arac in node npm xvfb-run WebKitWebDriver; do
  if ! command -v "$arac" >/dev/null; then
    echo "Eksik araç: $arac (bash scripts/kur.sh kurar)" >&2
    exit 1
  fi
done

# Kilit dosyası değişmedikçe paketler yeniden kurulmaz.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.kurulan-kilit; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.kurulan-kilit
fi

# Xvfb'de GPU yok: WebKit yazılımla çizer. (WEBKIT_DISABLE_COMPOSITING_MODE=1 ile, boyu değişen
# bir çerçevenin ekran görüntüsü hiç gelmiyor; bu yüzden birleştirme kipi açık kalır.)
export LIBGL_ALWAYS_SOFTWARE=1
export NO_AT_BRIDGE=1

xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
  node --test --test-reporter=spec "$@" sayfa_test.js
