#!/usr/bin/python3
"""The window's answer to a dead page process, end to end in its own X server (masaustu_cokme.sh
starts xvfb-run), with the program laid out as installed (masaustu.kur).

WebKit's web process, a descendant of telvaru-pencere (under its bwrap sandbox), is killed while
the window is shown. It checks: the page is loaded again and draws a status through the bridge
within seconds, with the line in kayit.txt; the third death within a minute makes the window give
up (the line in kayit.txt, no new web process, the window process and the program go on); a
second start, which shows the window, tries the page again and it draws; SIGTERM ends everything
with status 0. Screenshots go to the folder given as the third argument.

Usage: masaustu_cokme.py BUILD_BIN_FOLDER SOURCE_FOLDER ARTEFACT_FOLDER
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import masaustu
from masaustu import (KISA_SN, TANILAR, UZUN_SN, Cikti, bekle, dosya_sonu, ekran_goruntusu, hata,
                      pencere_sureci)

YENIDEN = "Sayfanın süreci beklenmedik biçimde kapandı; sayfa yeniden yükleniyor."
VAZGECILDI = "sayfa yeniden yüklenmeyecek"


def torunlar(kok):
    """Every descendant of `kok` as (pid, comm), read from /proc."""
    ebeveyn = {}
    for ad in os.listdir("/proc"):
        if not ad.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % ad, encoding="utf-8", errors="replace") as f:
                stat = f.read()
        except OSError:
            continue
        # pid (comm) state ppid ...: comm may hold blanks and parentheses.
        sag = stat.rfind(")")
        comm = stat[stat.find("(") + 1:sag]
        ebeveyn[int(ad)] = (int(stat[sag + 2:].split()[1]), comm)
    sonuc, bak = [], [kok]
    while bak:
        p = bak.pop()
        for c, (pp, comm) in ebeveyn.items():
            if pp == p:
                sonuc.append((c, comm))
                bak.append(c)
    return sonuc


def web_surecleri(pencere):
    return sorted(p for p, comm in torunlar(pencere) if comm.startswith("WebKitWebProc"))


def kayit(veri):
    try:
        with open(os.path.join(veri, "kayit.txt"), encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def main():
    kok = tempfile.mkdtemp(prefix="telvaru-cokme-")
    program = None
    try:
        onek, veri = masaustu.kur(kok)
        ortam = dict(os.environ, TELVARU_VERI=veri, TELVARU_API="http://127.0.0.1:9/api/v1",
                     TELVARU_OLCUM="1", TELVARU_PENCERE_BEKLEME="60")
        ortam.pop("TELVARU_PENCERE", None)
        telvaru = os.path.join(onek, "bin", "telvaru")
        program = subprocess.Popen([telvaru], env=ortam, stderr=subprocess.PIPE, text=True)
        cikti = Cikti(program.stderr)
        TANILAR.append(lambda: cikti.son("telvaru'nun standart hatası"))
        TANILAR.append(lambda: "-- kayit.txt:\n" + dosya_sonu(os.path.join(veri, "kayit.txt")))

        bekle(lambda: cikti.say("olcum durum_cizildi") >= 1, UZUN_SN,
              "ilk açılışta sayfa durumu çizmedi (olcum durum_cizildi bekleniyordu)")
        pencere = pencere_sureci(program.pid)
        if pencere is None:
            hata("telvaru-pencere süreci yok")

        # Two deaths: each time a new web process loads the page, which draws a status again.
        for i in (1, 2):
            bekle(lambda: web_surecleri(pencere), KISA_SN,
                  "telvaru-pencere altında WebKitWebProcess bulunamadı")
            eskiler = web_surecleri(pencere)
            cizilen = cikti.say("olcum durum_cizildi")
            baslangic = time.monotonic()
            for p in eskiler:
                os.kill(p, signal.SIGKILL)
            bekle(lambda: kayit(veri).count(YENIDEN) >= i, KISA_SN,
                  "kayit.txt'de %d. yeniden yükleme satırı ('%s') yok" % (i, YENIDEN))
            bekle(lambda: cikti.say("olcum durum_cizildi") > cizilen, UZUN_SN,
                  "%d. ölümden sonra sayfa yeniden durum çizmedi (olcum durum_cizildi)" % i)
            print("%d. ölüm: sayfa %.2f s sonra yeniden durum çizdi"
                  % (i, time.monotonic() - baslangic))
            if set(web_surecleri(pencere)) & set(eskiler):
                hata("öldürülen web süreci hâlâ görünüyor")
            if pencere_sureci(program.pid) != pencere:
                hata("pencere süreci değişti; aynı pencere sayfayı yeniden yüklemeliydi")
        print("ekran görüntüsü:", ekran_goruntusu("cokme_yeniden.png"))

        # The third death within the minute: the window gives up and says so.
        bekle(lambda: web_surecleri(pencere), KISA_SN,
              "telvaru-pencere altında WebKitWebProcess bulunamadı")
        for p in web_surecleri(pencere):
            os.kill(p, signal.SIGKILL)
        bekle(lambda: VAZGECILDI in kayit(veri), KISA_SN,
              "kayit.txt'de vazgeçme satırı ('%s') yok:\n%s" % (VAZGECILDI, kayit(veri)))
        bekle(lambda: cikti.say("olcum sayfa_coktu") >= 3, KISA_SN,
              "pencere süreci üçüncü ölümü bildirmedi (olcum sayfa_coktu)")
        if web_surecleri(pencere):
            hata("vazgeçtikten sonra yeni bir web süreci başladı")
        if program.poll() is not None or pencere_sureci(program.pid) != pencere:
            hata("vazgeçmek programı ya da pencere sürecini bitirdi")
        print("ekran görüntüsü:", ekran_goruntusu("cokme_vazgecildi.png"))

        # A second start shows the window: the page is tried again and draws.
        cizilen = cikti.say("olcum durum_cizildi")
        ikinci = subprocess.run([telvaru], env=ortam, capture_output=True, text=True,
                                timeout=UZUN_SN)
        if ikinci.returncode != 0:
            hata("ikinci başlatma %d ile bitti: %s" % (ikinci.returncode, ikinci.stderr))
        bekle(lambda: cikti.say("olcum durum_cizildi") > cizilen, UZUN_SN,
              "yeniden gösterilen pencerede sayfa durum çizmedi (olcum durum_cizildi)")

        program.send_signal(signal.SIGTERM)
        masaustu.temiz_bitmeli(program, "SIGTERM")
        print("tamam")
    finally:
        masaustu.temizle(kok, program)


if __name__ == "__main__":
    masaustu.BIN, masaustu.KAYNAK, masaustu.CIKTI = sys.argv[1], sys.argv[2], sys.argv[3]
    main()
