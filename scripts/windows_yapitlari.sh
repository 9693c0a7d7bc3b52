#!/usr/bin/env bash
# Gathers what a real Windows machine needs from a Windows build folder: telvaru.exe with the page
# beside it (arayuz/), telvaru-konsol.exe, the installer, every test executable of the build (at
# its path below the build folder) with any DLL beside it, and testler.tsv, the tests to run
# there: name, executable (relative to OUT_FOLDER), arguments (space-separated), labels
# (;-separated), one test a line, read from CTest's own list. Tests that run a shell script (the
# Wine-only end-to-end wrappers) are left out; a test whose wrapper only gives its executable a
# display under Wine (wine_ekranli.sh) keeps that executable, which a real desktop runs as it is.
#   bash scripts/windows_yapitlari.sh BUILD_FOLDER OUT_FOLDER
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "kullanım: $0 DERLEME_KLASORU CIKTI_KLASORU" >&2
  exit 2
fi
kaynak=$(cd "$(dirname "$0")/.." && pwd)
ikili=$(cd "$1" && pwd)
cikti=$2

for gerekli in "$ikili/bin/telvaru.exe" "$ikili/telvaru-konsol.exe"; do
  [ -f "$gerekli" ] || { echo "Windows derlemesinde yok: $gerekli" >&2; exit 1; }
done
kurulumlar=("$ikili"/Telvaru-*-kurulum.exe)
[ -f "${kurulumlar[0]}" ] || { echo "Windows kurulumu yok: $ikili/Telvaru-*-kurulum.exe" >&2; exit 1; }

rm -rf "$cikti"
mkdir -p "$cikti"
cikti=$(cd "$cikti" && pwd)
cp "$ikili/bin/telvaru.exe" "$ikili/telvaru-konsol.exe" "${kurulumlar[@]}" "$cikti/"
cp -r "$kaynak/arayuz" "$cikti/"

ctest --test-dir "$ikili" --show-only=json-v1 >"$cikti/ctest.json"
python3 - "$ikili" "$cikti" <<'PY'
import json, os, shutil, sys

ikili, cikti = sys.argv[1], sys.argv[2]
with open(os.path.join(cikti, "ctest.json"), encoding="utf-8") as f:
    liste = json.load(f)


def yurutulebilir(komut):
    """The Windows executable a test runs and its arguments; None when it runs none natively."""
    if not komut:
        return None
    ilk = os.path.basename(komut[0])
    if ilk.endswith(".exe"):
        return komut[0], komut[1:]
    if ilk == "wine" and len(komut) > 1 and komut[1].endswith(".exe"):
        return komut[1], komut[2:]
    if ilk == "bash" and len(komut) > 1 and os.path.basename(komut[1]) == "wine_ekranli.sh":
        # wine_ekranli.sh PREFIX_FOLDER EXECUTABLE [ARGUMENTS...]
        if len(komut) > 3 and komut[3].endswith(".exe"):
            return komut[3], komut[4:]
    return None


satirlar = []
for test in liste["tests"]:
    ozellikler = {o["name"]: o["value"] for o in test.get("properties", [])}
    if ozellikler.get("DISABLED"):
        continue
    bulunan = yurutulebilir(test.get("command") or [])
    if bulunan is None:
        continue
    yol, argumanlar = bulunan
    goreli = os.path.relpath(yol, ikili)
    if goreli.startswith(".."):
        sys.exit(f"{test['name']}: yürütülebilir dosya derleme klasörünün dışında: {yol}")
    if not os.path.isfile(yol):
        sys.exit(f"{test['name']}: yürütülebilir dosya derlenmemiş: {yol}")
    hedef = os.path.join(cikti, goreli)
    os.makedirs(os.path.dirname(hedef), exist_ok=True)
    shutil.copy2(yol, hedef)
    # DLLs beside the executable (the build links statically; any that appear travel with it).
    klasor = os.path.dirname(yol)
    for ad in os.listdir(klasor):
        if ad.lower().endswith(".dll"):
            shutil.copy2(os.path.join(klasor, ad), os.path.join(os.path.dirname(hedef), ad))
    for alan in [test["name"], goreli, *argumanlar]:
        if "\t" in alan or "\n" in alan or (alan in argumanlar and " " in alan):
            sys.exit(f"{test['name']}: testler.tsv'ye yazılamayan alan: {alan!r}")
    etiketler = ozellikler.get("LABELS", [])
    satirlar.append("\t".join([test["name"], goreli.replace(os.sep, "\\"), " ".join(argumanlar),
                               ";".join(etiketler)]))

if not satirlar:
    sys.exit("CTest listesinde Windows'ta çalışacak test yok")
with open(os.path.join(cikti, "testler.tsv"), "w", encoding="utf-8", newline="\n") as f:
    f.write("".join(s + "\n" for s in satirlar))
print(f"{len(satirlar)} test: {os.path.join(cikti, 'testler.tsv')}")
PY
rm "$cikti/ctest.json"
