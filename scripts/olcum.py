#!/usr/bin/python3
"""Measures the desktop program (run by scripts/olcum.sh inside a private X server).

Figures, for the whole program (telvaru and every process below it, PSS from
/proc/PID/smaps_rollup):
  - PSS while hidden after the grace period, and while shown;
  - time from a show request (a second start of telvaru) to the page's first drawn status,
    from hidden (no window process) and within the grace period (window process still there);
  - CPU time while hidden, as a share of one core.
With a tray host (the argument --tepsi WATCHER_SCRIPT, run inside dbus-run-session) the program
starts hidden and is hidden through the close button; without one the program starts shown, and
the hidden state after the grace period is reached by ending the window process, which is what the
grace period's end does, while "within the grace period" is a minimised window shown again.

Usage: olcum.py BIN_FOLDER SOURCE_FOLDER [--tepsi WATCHER_SCRIPT]
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testler",
                                "uctan_uca"))
import masaustu  # noqa: E402

BIN, KAYNAK = sys.argv[1], sys.argv[2]
IZLEYICI = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--tepsi" else None
masaustu.BIN, masaustu.KAYNAK = BIN, KAYNAK
BEKLEME_SN = 3
HZ = os.sysconf("SC_CLK_TCK")


def _hata(mesaj, _asil=masaustu.hata):
    # The program's own lines explain most failures (another copy holding the lock, say).
    if PROGRAM_CIKTISI:
        with PROGRAM_CIKTISI[0].kilit:
            print("\n".join(PROGRAM_CIKTISI[0].satirlar[-30:]), file=sys.stderr)
    _asil(mesaj)


PROGRAM_CIKTISI = []
masaustu.hata = _hata


def agac(pid):
    """The process and all its descendants."""
    hepsi = [pid]
    for c, _ in masaustu.cocuklar(pid):
        hepsi.extend(agac(c))
    return hepsi


def pss_kb(pid):
    toplam = 0
    for p in agac(pid):
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for satir in f:
                    if satir.startswith("Pss:"):
                        toplam += int(satir.split()[1])
        except OSError:
            pass
    return toplam


def cpu_tik(pid):
    toplam = 0
    for p in agac(pid):
        try:
            with open("/proc/%d/stat" % p) as f:
                alanlar = f.read().rsplit(")", 1)[1].split()
            toplam += int(alanlar[11]) + int(alanlar[12])
        except OSError:
            pass
    return toplam


def olcum_zamanlari(cikti, ne):
    with cikti.kilit:
        return [int(s.split()[2]) for s in cikti.satirlar if s.startswith("olcum " + ne)]


def goster_ve_olc(telvaru, ortam, cikti):
    """Asks for the window with a second start; seconds until the page drew a status."""
    once = len(olcum_zamanlari(cikti, "durum_cizildi"))
    t0 = time.monotonic()
    subprocess.run([telvaru], env=ortam, capture_output=True, timeout=20, check=True)
    masaustu.bekle(lambda: len(olcum_zamanlari(cikti, "durum_cizildi")) > once, 60,
                   "sayfa durumu çizmedi")
    return olcum_zamanlari(cikti, "durum_cizildi")[-1] / 1e6 - t0


def main():
    kok = tempfile.mkdtemp(prefix="telvaru-olcum-")
    program = None
    izleyici = None
    sonuc = {}
    try:
        onek, veri = masaustu.kur(kok)
        ortam = dict(os.environ, TELVARU_VERI=veri, TELVARU_API="http://127.0.0.1:9/api/v1",
                     TELVARU_OLCUM="1", TELVARU_PENCERE_BEKLEME=str(BEKLEME_SN))
        ortam.pop("TELVARU_PENCERE", None)
        if IZLEYICI:
            izleyici = subprocess.Popen(["/usr/bin/python3", IZLEYICI, "izle"], env=ortam,
                                        stdout=subprocess.PIPE, text=True)
            olaylar = masaustu.Cikti(izleyici.stdout)
            masaustu.bekle(lambda: olaylar.say("hazir") >= 1, 20, "sahte tepsi hazır olmadı")
        telvaru = os.path.join(onek, "bin", "telvaru")
        program = subprocess.Popen([telvaru] + (["--gizli"] if IZLEYICI else []), env=ortam,
                                   stderr=subprocess.PIPE, text=True)
        cikti = masaustu.Cikti(program.stderr)
        PROGRAM_CIKTISI.append(cikti)

        if IZLEYICI:
            masaustu.bekle(lambda: olaylar.say("kayit") >= 1, 20, "simge kaydolmadı")
        else:
            masaustu.bekle(lambda: olcum_zamanlari(cikti, "durum_cizildi"), 60, "ilk çizim yok")
            time.sleep(2)
            os.kill(masaustu.pencere_sureci(program.pid), signal.SIGKILL)
            masaustu.bekle(lambda: masaustu.pencere_sureci(program.pid) is None, 15,
                           "pencere süreci bitmedi")
        time.sleep(BEKLEME_SN + 5)
        sonuc["gizli_pss_mb"] = pss_kb(program.pid) / 1024
        c0, t0 = cpu_tik(program.pid), time.monotonic()
        time.sleep(60)
        c1, t1 = cpu_tik(program.pid), time.monotonic()
        sonuc["gizli_cpu_yuzde"] = 100.0 * (c1 - c0) / HZ / (t1 - t0)

        sonuc["gizliden_gosterme_sn"] = goster_ve_olc(telvaru, ortam, cikti)
        time.sleep(5)
        sonuc["gorunur_pss_mb"] = pss_kb(program.pid) / 1024
        sonuc["gorunur_surec_sayisi"] = len(agac(program.pid))

        masaustu.pencere_kapat("Telvaru")  # hidden with a tray, minimised without
        time.sleep(0.5)
        sonuc["bekleme_icinde_gosterme_sn"] = goster_ve_olc(telvaru, ortam, cikti)

        program.send_signal(signal.SIGTERM)
        sonuc["cikis_durumu"] = program.wait(timeout=30)
        sonuc["tepsi"] = bool(IZLEYICI)
        print(json.dumps(sonuc, indent=1, ensure_ascii=False))
    finally:
        if program and program.poll() is None:
            program.kill()
            program.wait()
        if izleyici:
            izleyici.terminate()
            izleyici.wait()
        shutil.rmtree(kok, ignore_errors=True)


if __name__ == "__main__":
    main()
