#!/usr/bin/env bash
# Load measurement of telvaru-vakit-servisi on loopback: builds it optimised, starts it on a free
# port of 127.0.0.1, and runs wrk (Debian's package) for a bounded time against /vakitler/{id}
# over all 973 districts. Targets: at least 20,000 answers per second with p99 under 2 ms.
#   scripts/vakit_servisi_yuk.sh [SURE_SN] [BAGLANTI]
set -euo pipefail
cd "$(dirname "$0")/.."
SURE="${1:-10}"
BAGLANTI="${2:-32}"
bash scripts/kur.sh
cmake -S . -B build/benchmark -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELVARU_TESTLER=OFF >/dev/null
cmake --build build/benchmark -j "$(nproc)" --target telvaru-vakit-servisi

CIKTI="$(mktemp)"
./build/benchmark/telvaru-vakit-servisi --dinle 127.0.0.1:0 --istek-siniri 0 >"$CIKTI" 2>&1 &
SERVIS=$!
trap 'kill "$SERVIS" 2>/dev/null || true; wait "$SERVIS" 2>/dev/null || true; rm -f "$CIKTI" "$CIKTI.wrk"' EXIT
for _ in $(seq 50); do grep -q Dinleniyor "$CIKTI" && break; sleep 0.1; done
TABAN="$(grep -o 'http://[^ ]*' "$CIKTI")"
[ -n "$TABAN" ] || { echo "Servis başlamadı:"; cat "$CIKTI"; exit 1; }

KIMLIKLER="$(python3 -c 'import json,sys; print(" ".join(str(i["id"]) for il in json.load(open("kaynaklar/yerler.json"))["iller"] for i in il["ilceler"]))')"
curl -sf "$TABAN/vakitler/9541" >/dev/null  # the day's table is made on the first request

# shellcheck disable=SC2086
timeout $((SURE + 30)) wrk -t1 -c"$BAGLANTI" -d"${SURE}s" --latency \
  -s scripts/vakit_servisi_yuk.lua "${TABAN%/api/v1}" -- $KIMLIKLER | tee "$CIKTI.wrk"

python3 - "$CIKTI.wrk" <<'PY'
import re, sys
metin = open(sys.argv[1]).read()
rps = float(re.search(r"Requests/sec:\s+([\d.]+)", metin).group(1))
p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", metin)
carpan = {"us": 0.001, "ms": 1.0, "s": 1000.0}[p99.group(2)]
p99_ms = float(p99.group(1)) * carpan
hata = re.search(r"Non-2xx or 3xx responses: (\d+)", metin)
print(f"Sonuç: {rps:.0f} yanıt/sn (hedef ≥ 20000), p99 {p99_ms:.2f} ms (hedef < 2), "
      f"2xx dışı: {hata.group(1) if hata else 0}")
sys.exit(0 if rps >= 20000 and p99_ms < 2 and not hata else 1)
PY
