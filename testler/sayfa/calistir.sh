#!/usr/bin/env bash
# Runs the page's tests in the real WebKitGTK engine: installs the npm packages, opens a private Xvfb
# display (xvfb-run -a) and runs the node tests in it; the tests start and stop WebKitWebDriver
# themselves. Screenshots go to TELVARU_CIKTI (build/sayfa_ekran when not given).
set -euo pipefail
cd "$(dirname "$0")"

for arac in node npm xvfb-run WebKitWebDriver; do
  if ! command -v "$arac" >/dev/null; then
    echo "Eksik araç: $arac (bash scripts/kur.sh kurar)" >&2
    exit 1
  fi
done

# The packages are installed again only when the lock file changed.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.kurulan-kilit; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.kurulan-kilit
fi

# Xvfb has no GPU: WebKit draws in software.
export LIBGL_ALWAYS_SOFTWARE=1
export NO_AT_BRIDGE=1

xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
  node --test --test-concurrency=1 "$@" sayfa_test.js gercek_cekirdek_test.js
