#!/usr/bin/python3
"""The desktop program end to end, run inside its own X server (masaustu.sh starts xvfb-run).

The program is laid out as installed (bin/telvaru, bin/telvaru-pencere, share/telvaru/arayuz)
in a temporary folder, with a temporary data folder holding cached prayer times and an
unreachable times service. It checks: the window opens and the real page draws a status record
that came through the bridge; the close button does not end the program; a killed window
process leaves the program running and a second start (which exits 0) opens a new window that
draws again; SIGTERM runs the one clean-up and ends every process with status 0. Screenshots go
to the folder given as the third argument.

Usage: masaustu.py BUILD_BIN_FOLDER SOURCE_FOLDER ARTEFACT_FOLDER
"""
import datetime
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# Set from the command line (or by a script that imports this one).
BIN = KAYNAK = CIKTI = ""


# What a failed test prints besides its message: callables that tell the state it saw (the
# program's output, its log, the fake tray's lines), added by each test.
TANILAR = []

# Limits for what a person would wait for on a loaded two-core machine.
KISA_SN = 30
UZUN_SN = 90


def hata(mesaj):
    print("BAŞARISIZ: " + mesaj, file=sys.stderr)
    for tani in TANILAR:
        try:
            print(tani(), file=sys.stderr)
        except Exception as e:  # a diagnosis must never hide the failure itself
            print("(tanı alınamadı: %s)" % e, file=sys.stderr)
    sys.exit(1)


def bekle(kosul, sure, ne):
    son = time.monotonic() + sure
    while time.monotonic() < son:
        if kosul():
            return
        time.sleep(0.05)
    hata(ne + " (" + str(sure) + " s içinde olmadı)")


def temiz_bitmeli(surec, ne):
    """Waits (UZUN_SN at most) for a process that was told to end, and fails unless it ended with
    status 0; `ne` names what should have ended it."""
    try:
        durum = surec.wait(timeout=UZUN_SN)
    except subprocess.TimeoutExpired:
        hata(ne + " sonrası süreç bitmedi")
    if durum != 0:
        hata(ne + " sonrası süreç %d ile bitti" % durum)


def temizle(kok, *surecler):
    """The clean-up of every desktop test, in its `finally`: each process still running is asked
    to end (SIGTERM) and killed if it has not within 10 s, then the temporary folder goes."""
    for p in surecler:
        if p and p.poll() is None:
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
    shutil.rmtree(kok, ignore_errors=True)


def dosya_sonu(yol, satir=40):
    """The last lines of a file, for a failure's diagnosis."""
    try:
        with open(yol, encoding="utf-8", errors="replace") as f:
            return "".join(f.readlines()[-satir:])
    except OSError as e:
        return "(%s okunamadı: %s)" % (yol, e)


def cocuklar(pid):
    try:
        cikti = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", str(pid)],
                               capture_output=True, text=True, timeout=5).stdout
    except subprocess.TimeoutExpired:
        return []
    return [(int(s.split()[0]), s.split()[1]) for s in cikti.strip().splitlines() if s.strip()]


def pencere_sureci(pid):
    for c, ad in cocuklar(pid):
        if ad.startswith("telvaru-pencer"):
            return c
    return None


def ekran_goruntusu(ad):
    os.makedirs(CIKTI, exist_ok=True)
    yol = os.path.join(CIKTI, ad)
    subprocess.run(["import", "-window", "root", yol], check=False, timeout=30)
    return yol


def pencere_kapat(baslik):
    """Sends WM_DELETE_WINDOW to the top-level window with this title, as a close button does."""
    from Xlib import X, display, protocol
    d = display.Display()
    kok = d.screen().root
    WM_PROTOCOLS = d.intern_atom("WM_PROTOCOLS")
    WM_DELETE = d.intern_atom("WM_DELETE_WINDOW")
    for w in kok.query_tree().children:
        try:
            ad = w.get_wm_name()
            gorunur = w.get_attributes().map_state == X.IsViewable
        except Exception:
            continue
        if ad == baslik and gorunur:
            olay = protocol.event.ClientMessage(window=w, client_type=WM_PROTOCOLS,
                                                data=(32, [WM_DELETE, X.CurrentTime, 0, 0, 0]))
            w.send_event(olay, event_mask=X.NoEventMask)
            d.flush()
            d.close()
            return True
    d.close()
    return False


def kur(kok):
    onek = os.path.join(kok, "onek")
    os.makedirs(os.path.join(onek, "bin"))
    for ad in ("telvaru", "telvaru-pencere"):
        shutil.copy2(os.path.join(BIN, ad), os.path.join(onek, "bin", ad))
    # The network transport's module, where the installed layout has it.
    modul = os.path.join(BIN, "telvaru-ag.so")
    if os.path.exists(modul):
        os.makedirs(os.path.join(onek, "lib", "telvaru"))
        shutil.copy2(modul, os.path.join(onek, "lib", "telvaru"))
    arayuz = os.path.join(onek, "share", "telvaru", "arayuz")
    kaynak_arayuz = os.path.join(KAYNAK, "arayuz")
    shutil.copytree(kaynak_arayuz, arayuz)
    if not os.path.exists(os.path.join(arayuz, "index.html")):
        # The real page is not in this tree yet: the stand-in page draws the status instead.
        shutil.copy2(os.path.join(KAYNAK, "testler", "uctan_uca", "sayfa", "index.html"), arayuz)
    simge = os.path.join(arayuz, "simge")
    os.makedirs(simge, exist_ok=True)
    for ad in ("simge.png", "tepsi.png"):
        if not os.path.exists(os.path.join(simge, ad)):
            # The real icons are not in this tree yet: a small test image stands in.
            shutil.copy2(os.path.join(KAYNAK, "testler", "veri", "png", "gri1.png"),
                         os.path.join(simge, ad))
    veri = os.path.join(kok, "veri")
    os.makedirs(veri)
    bugun = datetime.date.today()
    gunler = {}
    for i in range(-2, 10):
        g = bugun + datetime.timedelta(days=i)
        gunler[g.isoformat()] = {"Imsak": "06:40", "Ogle": "12:10", "Ikindi": "14:40",
                                 "Aksam": "17:00", "Yatsi": "18:25"}
    with open(os.path.join(veri, "vakitler_9541.json"), "w", encoding="utf-8") as f:
        json.dump({"ilce_id": "9541", "guncelleme": 0, "gunler": gunler}, f)
    return onek, veri


class Cikti:
    """The lines that a process writes to its standard error, read on a thread."""

    def __init__(self, akis):
        self.satirlar = []
        self.kilit = threading.Lock()
        threading.Thread(target=self._oku, args=(akis,), daemon=True).start()

    def _oku(self, akis):
        for satir in akis:
            with self.kilit:
                self.satirlar.append(satir.rstrip("\n"))

    def say(self, parca):
        with self.kilit:
            return sum(1 for s in self.satirlar if parca in s)

    def son(self, ad, satir=40):
        """The last lines, without the page's once-a-second call stamps that would hide the rest."""
        with self.kilit:
            cagri = sum(1 for s in self.satirlar if s.startswith("olcum cagri "))
            digerleri = [s for s in self.satirlar if not s.startswith("olcum cagri ")]
        return "-- %s (ve %d 'olcum cagri' satırı), son satırlar:\n%s" % (
            ad, cagri, "\n".join(digerleri[-satir:]))


def main():
    kok = tempfile.mkdtemp(prefix="telvaru-masaustu-")
    program = None
    try:
        onek, veri = kur(kok)
        ortam = dict(os.environ, TELVARU_VERI=veri, TELVARU_API="http://127.0.0.1:9/api/v1",
                     TELVARU_OLCUM="1", TELVARU_PENCERE_BEKLEME="2")
        ortam.pop("TELVARU_PENCERE", None)
        telvaru = os.path.join(onek, "bin", "telvaru")
        program = subprocess.Popen([telvaru], env=ortam, stderr=subprocess.PIPE, text=True)
        cikti = Cikti(program.stderr)
        TANILAR.append(lambda: cikti.son("telvaru'nun standart hatası"))
        TANILAR.append(lambda: "-- kayit.txt:\n" + dosya_sonu(os.path.join(veri, "kayit.txt")))

        # The window opens and the page draws a status record that came through the bridge.
        bekle(lambda: cikti.say("olcum durum_cizildi") >= 1, UZUN_SN, "sayfa durumu çizmedi")
        pencere = pencere_sureci(program.pid)
        if pencere is None:
            hata("telvaru-pencere süreci yok")
        time.sleep(1.5)
        print("ekran görüntüsü:", ekran_goruntusu("gorunur.png"))

        # The close button: the program goes on, and so does its window (minimised or hidden).
        if not pencere_kapat("Telvaru"):
            hata("Telvaru penceresi bulunamadı")
        time.sleep(1.0)
        if program.poll() is not None:
            hata("kapat düğmesi programı bitirdi")

        # A killed window process: the program goes on; a second start shows a new window.
        os.kill(pencere, signal.SIGKILL)
        bekle(lambda: pencere_sureci(program.pid) is None, KISA_SN, "ölen pencere süreci toplanmadı")
        if program.poll() is not None:
            hata("pencere sürecinin ölümü programı bitirdi")
        ikinci = subprocess.run([telvaru], env=ortam, capture_output=True, text=True,
                                timeout=UZUN_SN)
        if ikinci.returncode != 0:
            hata("ikinci başlatma %d ile bitti: %s" % (ikinci.returncode, ikinci.stderr))
        bekle(lambda: cikti.say("olcum durum_cizildi") >= 2, UZUN_SN, "yeni pencere durumu çizmedi")
        yeni = pencere_sureci(program.pid)
        if yeni is None or yeni == pencere:
            hata("yeni pencere süreci başlamadı")
        time.sleep(1.0)
        print("ekran görüntüsü:", ekran_goruntusu("yeniden_acilan.png"))

        # SIGTERM: the one clean-up, every process ends, status 0.
        program.send_signal(signal.SIGTERM)
        temiz_bitmeli(program, "SIGTERM")
        bekle(lambda: subprocess.run(["ps", "-p", str(yeni)], capture_output=True).returncode != 0,
              KISA_SN, "pencere süreci programla bitmedi")
        with open(os.path.join(veri, "kayit.txt"), encoding="utf-8") as f:
            kayit = f.read()
        if kayit.count("Telvaru kapandı.") != 1:
            hata("temizlik bir kez çalışmadı:\n" + kayit)
        if "Pencere süreci beklenmedik biçimde kapandı" not in kayit:
            hata("ölen pencere süreci günlüğe yazılmadı:\n" + kayit)
        print("tamam")
    finally:
        temizle(kok, program)


if __name__ == "__main__":
    BIN, KAYNAK, CIKTI = sys.argv[1], sys.argv[2], sys.argv[3]
    main()
