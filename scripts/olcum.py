#!/usr/bin/python3
"""Measures the desktop program (run by scripts/olcum.sh inside a private X server).

Figures, for the whole program (telvaru and every process below it):
  - memory while hidden after the grace period, and while shown (8 s after the show request): PSS
    and its anonymous part per process (from /proc/PID/smaps_rollup), the share of Mesa's
    software renderer in it (libLLVM, the DRI/gallium drivers, from /proc/PID/smaps), and the
    total;
  - time from a show request (a second start of telvaru) to the page's first drawn status,
    from hidden (no window process) and within the grace period (window process still there);
    from hidden also to the first frame with the start status the window was handed,
    each taken TEKRAR times (default 3), with the window program's time stamps (TELVARU_OLCUM)
    of the first show from hidden, relative to the request;
  - CPU time while hidden and while shown and idle (60 s each; while shown after each show from
    hidden, reported as the median with that show's processes and threads, the threads named as
    the system shows them), as a share of one core.
With a tray host (the argument --tepsi WATCHER_SCRIPT, run inside dbus-run-session) the program
starts hidden and is hidden through the close button; without one the program starts shown, and
the hidden state after the grace period is reached by ending the window process, which is what the
grace period's end does, while "within the grace period" is a minimised window shown again.

Usage: olcum.py BIN_FOLDER SOURCE_FOLDER [--tepsi WATCHER_SCRIPT]
Environment: OLCUM_TEKRAR (show repeats, default 3), OLCUM_CPU_SN (seconds of each CPU
measurement, default 60).
"""
import json
import os
import shutil
import signal
import statistics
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
TEKRAR = int(os.environ.get("OLCUM_TEKRAR", "3"))
CPU_SN = float(os.environ.get("OLCUM_CPU_SN", "60"))
HZ = os.sysconf("SC_CLK_TCK")
# Mesa's software renderer: what a process maps once it sets up OpenGL/EGL.
MESA = ("libLLVM", "_dri.so", "libgallium", "libEGL_mesa", "libGLX_mesa", "libglapi")


def _hata(mesaj, _asil=masaustu.hata):
    # The program's own lines explain most failures (another copy holding the lock, say).
    if PROGRAM_CIKTISI:
        with PROGRAM_CIKTISI[0].kilit:
            print("\n".join(PROGRAM_CIKTISI[0].satirlar[-30:]), file=sys.stderr)
    _asil(mesaj)


PROGRAM_CIKTISI = []
ZORLA = [0]  # hidden windows (with a tray) still running after their grace period, then killed
masaustu.hata = _hata


def agac(pid):
    """The process and all its descendants."""
    hepsi = [pid]
    for c, _ in masaustu.cocuklar(pid):
        hepsi.extend(agac(c))
    return hepsi


def surec_adi(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return os.path.basename(f.read().split(b"\0")[0].decode(errors="replace"))
    except OSError:
        return "?"


def bellek(pid):
    """{"ad", "pss_kb", "anon_kb", "mesa_kb"} of one process (zeros when it is gone)."""
    b = {"ad": surec_adi(pid), "pss_kb": 0, "anon_kb": 0, "mesa_kb": 0}
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for satir in f:
                if satir.startswith("Pss:"):
                    b["pss_kb"] = int(satir.split()[1])
                elif satir.startswith("Pss_Anon:"):
                    b["anon_kb"] = int(satir.split()[1])
        mesa = False
        with open("/proc/%d/smaps" % pid) as f:
            for satir in f:
                alanlar = satir.split()
                if "-" in alanlar[0] and ":" not in alanlar[0]:
                    mesa = len(alanlar) >= 6 and any(m in alanlar[5] for m in MESA)
                    if mesa and os.environ.get("OLCUM_MESA_AYRINTI"):
                        print("mesa", b["ad"], alanlar[5], file=sys.stderr)
                elif mesa and alanlar[0] == "Pss:":
                    b["mesa_kb"] += int(alanlar[1])
    except OSError:
        pass
    return b


def bellekler(pid):
    return [bellek(p) for p in agac(pid)]


def pss_kb(pid):
    return sum(b["pss_kb"] for b in bellekler(pid))


def _tikler(yol):
    """(name, user + system CPU ticks) from a /proc stat file."""
    with open(yol) as f:
        bas, son = f.read().rsplit(")", 1)
    alanlar = son.split()
    return bas.split("(", 1)[1], int(alanlar[11]) + int(alanlar[12])


def cpu_tikleri(pid):
    """({pid: (name, CPU ticks)} of the process and its descendants, {(pid, tid): (process
    name/thread name, CPU ticks)} of their threads)."""
    surecler, iplikler = {}, {}
    for p in agac(pid):
        ad = surec_adi(p)
        try:
            surecler[p] = (ad, _tikler("/proc/%d/stat" % p)[1])
            gorevler = os.listdir("/proc/%d/task" % p)
        except (OSError, IndexError, ValueError):
            continue  # the process has ended
        for t in gorevler:
            try:
                iplik, tik = _tikler("/proc/%d/task/%s/stat" % (p, t))
            except (OSError, IndexError, ValueError):
                continue  # the thread has ended
            # Threads that keep the process's name are told from the main thread.
            ana = " (main)" if t == str(p) else ""
            iplikler[(p, t)] = (ad + "/" + iplik + ana, tik)
    return surecler, iplikler


def _paylar(once, sonra, olcek):
    paylar = {}
    for anahtar, (ad, tik) in sonra.items():
        paylar[ad] = paylar.get(ad, 0) + (tik - once.get(anahtar, (ad, 0))[1]) * olcek
    return paylar


def cpu_yuzde(pid, sure):
    """(share of one core used by the whole tree over `sure` seconds, {process name: share},
    {"process/thread": share} of the threads that used at least 0.01 %, largest first)."""
    (s0, i0), t0 = cpu_tikleri(pid), time.monotonic()
    time.sleep(sure)
    (s1, i1), t1 = cpu_tikleri(pid), time.monotonic()
    olcek = 100.0 / HZ / (t1 - t0)
    surecler = _paylar(s0, s1, olcek)
    iplikler = sorted(((y, ad) for ad, y in _paylar(i0, i1, olcek).items() if y >= 0.01),
                      reverse=True)
    return (sum(surecler.values()), {ad: round(y, 3) for ad, y in surecler.items()},
            {ad: round(y, 3) for y, ad in iplikler})


def olcum_satirlari(cikti):
    """[(name, seconds)] of the program's and the window program's "olcum NAME USEC" lines."""
    with cikti.kilit:
        return [(s.split()[1], int(s.split()[2]) / 1e6) for s in cikti.satirlar
                if s.startswith("olcum ") and len(s.split()) == 3]


def olcum_zamanlari(cikti, ne):
    return [t for ad, t in olcum_satirlari(cikti) if ad == ne]


def goster_ve_olc(telvaru, ortam, cikti):
    """Asks for the window with a second start; (seconds until the page drew a status, the time
    stamps that came since the request, relative to it)."""
    once = len(olcum_satirlari(cikti))
    sayi = len(olcum_zamanlari(cikti, "durum_cizildi"))
    t0 = time.monotonic()
    subprocess.run([telvaru], env=ortam, capture_output=True, timeout=20, check=True)
    masaustu.bekle(lambda: len(olcum_zamanlari(cikti, "durum_cizildi")) > sayi, 60,
                   "sayfa durumu çizmedi")
    damgalar = [(ad, round(t - t0, 3)) for ad, t in olcum_satirlari(cikti)[once:]]
    return olcum_zamanlari(cikti, "durum_cizildi")[-1] - t0, damgalar


def gizle(program):
    """Hides the window (with a tray) or minimises it (without)."""
    masaustu.pencere_kapat("Telvaru")
    time.sleep(0.5)


def bekleme_sonuna_kadar_gizle(program):
    """Hidden after the grace period: no window process left."""
    pencere = masaustu.pencere_sureci(program.pid)
    if IZLEYICI:
        masaustu.pencere_kapat("Telvaru")
        son = time.monotonic() + BEKLEME_SN + 10
        while masaustu.pencere_sureci(program.pid) is not None and time.monotonic() < son:
            time.sleep(0.1)
    if pencere and masaustu.pencere_sureci(program.pid) is not None:
        # Without a tray, or a window that outlived its grace period (counted in the result).
        if IZLEYICI:
            ZORLA[0] += 1
        os.kill(pencere, signal.SIGKILL)
    masaustu.bekle(lambda: masaustu.pencere_sureci(program.pid) is None, 20,
                   "pencere süreci bitmedi")
    # The web process and its helpers go with it.
    masaustu.bekle(lambda: len(agac(program.pid)) == 1, 20, "pencerenin yan süreçleri bitmedi")


def tablo(surecler):
    satirlar = ["| process | PSS MB | anonymous MB | Mesa MB |", "|---|---|---|---|"]
    for b in sorted(surecler, key=lambda b: -b["pss_kb"]):
        satirlar.append("| %s | %.1f | %.1f | %.1f |" % (b["ad"], b["pss_kb"] / 1024,
                                                        b["anon_kb"] / 1024, b["mesa_kb"] / 1024))
    satirlar.append("| total (%d processes) | %.1f | %.1f | %.1f |" % (
        len(surecler), sum(b["pss_kb"] for b in surecler) / 1024,
        sum(b["anon_kb"] for b in surecler) / 1024, sum(b["mesa_kb"] for b in surecler) / 1024))
    return "\n".join(satirlar)


def main():
    kok = tempfile.mkdtemp(prefix="telvaru-olcum-")
    program = None
    izleyici = None
    sonuc = {}
    try:
        onek, veri = masaustu.kur(kok)
        # The build's default times source (the built-in one, which makes no network request).
        ortam = dict(os.environ, TELVARU_VERI=veri, TELVARU_OLCUM="1",
                     TELVARU_PENCERE_BEKLEME=str(BEKLEME_SN))
        ortam.pop("TELVARU_PENCERE", None)
        ortam.pop("TELVARU_API", None)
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
            bekleme_sonuna_kadar_gizle(program)
        time.sleep(BEKLEME_SN + 5)
        gizli = bellekler(program.pid)
        sonuc["gizli_pss_mb"] = round(sum(b["pss_kb"] for b in gizli) / 1024, 1)
        sonuc["gizli_cpu_yuzde"] = round(cpu_yuzde(program.pid, CPU_SN)[0], 3)

        gizliden, gizliden_ilk, bekleme_icinde, gorunur_cpu = [], [], [], []
        for i in range(TEKRAR):
            sure, damgalar = goster_ve_olc(telvaru, ortam, cikti)
            gizliden.append(round(sure, 3))
            # The start status the window was handed, drawn before the first answer (if any).
            ilk = [t for ad, t in damgalar if ad == "ilk_durum_cizildi"]
            gizliden_ilk.append(ilk[0] if ilk else None)
            time.sleep(max(0.0, 8 - sure))
            if i == 0:
                sonuc["gizliden_gosterme_damgalari"] = damgalar
                gorunur = bellekler(program.pid)
                sonuc["gorunur_pss_mb"] = round(sum(b["pss_kb"] for b in gorunur) / 1024, 1)
                sonuc["gorunur_surec_sayisi"] = len(gorunur)
            gorunur_cpu.append(cpu_yuzde(program.pid, CPU_SN))
            gizle(program)  # hidden with a tray, minimised without
            sure, _ = goster_ve_olc(telvaru, ortam, cikti)
            bekleme_icinde.append(round(sure, 3))
            if i + 1 < TEKRAR:
                bekleme_sonuna_kadar_gizle(program)
        # The CPU of each show; the one in the middle is reported with its processes and threads.
        sonuc["gorunur_cpu_yuzdeleri"] = [round(c[0], 3) for c in gorunur_cpu]
        yuzde, surecler, iplikler = sorted(gorunur_cpu, key=lambda c: c[0])[len(gorunur_cpu) // 2]
        sonuc["gorunur_cpu_yuzde"] = round(yuzde, 3)
        sonuc["gorunur_cpu_surecler"] = surecler
        sonuc["gorunur_cpu_iplikler"] = iplikler
        sonuc["gizliden_gosterme_sn"] = gizliden
        sonuc["gizliden_gosterme_ortanca_sn"] = statistics.median(gizliden)
        sonuc["gizliden_ilk_durum_sn"] = gizliden_ilk
        sonuc["bekleme_icinde_gosterme_sn"] = bekleme_icinde
        sonuc["bekleme_icinde_gosterme_ortanca_sn"] = statistics.median(bekleme_icinde)

        program.send_signal(signal.SIGTERM)
        sonuc["cikis_durumu"] = program.wait(timeout=30)
        sonuc["tepsi"] = bool(IZLEYICI)
        sonuc["bekleme_sonrasi_oldurulen"] = ZORLA[0]
        sonuc["yuk"] = os.getloadavg()
        damgalar = sonuc.pop("gizliden_gosterme_damgalari")
        print(json.dumps(sonuc, indent=1, ensure_ascii=False))
        print("\ntime stamps of the first show from hidden (s after the request):\n" +
              "  ".join("%s %.3f" % d for d in damgalar))
        print("\nshown:\n" + tablo(gorunur) + "\n\nhidden:\n" + tablo(gizli))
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
