#!/usr/bin/python3
"""The whole program with a tray, run inside a private session bus and X server
(masaustu_tepsi.sh starts dbus-run-session and xvfb-run), against the fake tray host
testler/araclar/sahte_izleyici.py.

It checks: a hidden start with a tray host registers the icon and starts no window process; a
second start exits 0 and shows the window, whose page draws a status; the close button hides the
window with the one-time notice, and the window process ends after the grace period; the tray's
show entry opens the window again; the tray's quit entry runs the one clean-up, removes the icon
and ends the program with status 0.

Usage: masaustu_tepsi.py BUILD_BIN_FOLDER SOURCE_FOLDER ARTEFACT_FOLDER
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import masaustu
from masaustu import KISA_SN, TANILAR, UZUN_SN, bekle, dosya_sonu, hata, pencere_sureci

BEKLEME_SN = 2


def main():
    izleyici_betigi = os.path.join(masaustu.KAYNAK, "testler", "araclar", "sahte_izleyici.py")
    kok = tempfile.mkdtemp(prefix="telvaru-tepsi-")
    program = izleyici = None
    try:
        onek, veri = masaustu.kur(kok)
        ortam = dict(os.environ, TELVARU_VERI=veri, TELVARU_API="http://127.0.0.1:9/api/v1",
                     TELVARU_OLCUM="1", TELVARU_PENCERE_BEKLEME=str(BEKLEME_SN))
        ortam.pop("TELVARU_PENCERE", None)

        def tepsi(*komut):
            return subprocess.run(["/usr/bin/python3", izleyici_betigi] + list(komut), env=ortam,
                                  capture_output=True, text=True, timeout=UZUN_SN + 30)

        izleyici = subprocess.Popen(["/usr/bin/python3", izleyici_betigi, "izle",
                                     "--bildirimler"], env=ortam, stdout=subprocess.PIPE,
                                    text=True)
        olaylar = masaustu.Cikti(izleyici.stdout)
        TANILAR.append(lambda: olaylar.son("sahte tepsinin satırları"))
        TANILAR.append(lambda: "-- kayit.txt:\n" + dosya_sonu(os.path.join(veri, "kayit.txt")))
        bekle(lambda: olaylar.say("hazir") >= 1, UZUN_SN, "sahte tepsi hazır olmadı")

        telvaru = os.path.join(onek, "bin", "telvaru")
        program = subprocess.Popen([telvaru, "--gizli"], env=ortam, stderr=subprocess.PIPE,
                                   text=True)
        cikti = masaustu.Cikti(program.stderr)
        TANILAR.append(lambda: cikti.son("telvaru'nun standart hatası"))
        if tepsi("bekle", "--sure", str(UZUN_SN)).returncode != 0:
            hata("simge kaydolmadı")
        # Nothing to wait for: a window process must not come in the time a start would take.
        time.sleep(2.0)
        if pencere_sureci(program.pid) is not None:
            hata("simgeli gizli başlangıç bir pencere süreci başlattı")

        # A second start shows the window and ends with 0.
        ikinci = subprocess.run([telvaru], env=ortam, capture_output=True, text=True,
                                timeout=UZUN_SN)
        if ikinci.returncode != 0:
            hata("ikinci başlatma %d ile bitti" % ikinci.returncode)
        bekle(lambda: cikti.say("olcum durum_cizildi") >= 1, UZUN_SN, "sayfa durumu çizmedi")
        time.sleep(1.0)
        print("ekran görüntüsü:", masaustu.ekran_goruntusu("tepsili_gorunur.png"))

        # The close button hides the window, with the one-time notice; after the grace period
        # the window process is gone.
        ilk = pencere_sureci(program.pid)
        # The window process stamps the window's map event: the window is on the screen, its
        # close handler (connected before the first show) is in place and the window's X events
        # reach it. Only then is the close sent.
        bekle(lambda: cikti.say("olcum eslendi") >= 1, UZUN_SN, "pencere ekrana gelmedi")
        # The window process stamps each close request it gets. On a loaded machine the first
        # request has been lost in about one run in three although the window had been mapped
        # for seconds, its map event handled and its main loop idle; a lost request is never
        # handled later, while one sent ten or twenty seconds later usually is, so it is sent
        # again (at most three times) until the window process has it.
        for deneme in range(1, 4):
            gonderim = time.monotonic()
            if not masaustu.pencere_kapat("Telvaru"):
                hata("Telvaru penceresi bulunamadı")
            son = time.monotonic() + 10
            while time.monotonic() < son and cikti.say("olcum kapat_istendi") < 1:
                time.sleep(0.05)
            if cikti.say("olcum kapat_istendi") >= 1:
                print("kapatma isteği %d. gönderimde alındı (%.1f s)" % (
                    deneme, time.monotonic() - gonderim))
                break
            print("kapatma isteği %d. kez gönderildi, pencere süreci almadı" % deneme)
        bekle(lambda: cikti.say("olcum kapat_istendi") >= 1, 1, "pencere süreci kapatma isteğini almadı")
        bekle(lambda: olaylar.say("Telvaru çalışmaya devam ediyor") >= 1, UZUN_SN,
              "bildirim gelmedi")
        bekle(lambda: pencere_sureci(program.pid) is None, BEKLEME_SN + UZUN_SN,
              "bekleme süresinden sonra pencere süreci bitmedi")
        with open(os.path.join(veri, "durum.json"), encoding="utf-8") as f:
            if json.load(f).get("tepsi_bilgi") is not True:
                hata("tepsi_bilgi kaydedilmedi")

        # The tray's show entry opens a new window.
        if tepsi("tikla", "goster").returncode != 0:
            hata("göster girdisine tıklanamadı")
        bekle(lambda: cikti.say("olcum durum_cizildi") >= 2, UZUN_SN, "yeniden açılan sayfa çizmedi")
        if pencere_sureci(program.pid) in (None, ilk):
            hata("yeni pencere süreci yok")

        # The tray's quit entry: one clean-up, the icon goes, status 0.
        if tepsi("tikla", "cikis").returncode != 0:
            hata("çık girdisine tıklanamadı")
        masaustu.temiz_bitmeli(program, "tepsiden çıkış")
        bekle(lambda: olaylar.say("ayrildi") >= 1, KISA_SN, "simge kaldırılmadı")
        with open(os.path.join(veri, "kayit.txt"), encoding="utf-8") as f:
            kayit = f.read()
        if kayit.count("Telvaru kapandı.") != 1:
            hata("temizlik bir kez çalışmadı:\n" + kayit)
        print("tamam")
    finally:
        masaustu.temizle(kok, program, izleyici)


if __name__ == "__main__":
    masaustu.BIN, masaustu.KAYNAK, masaustu.CIKTI = sys.argv[1], sys.argv[2], sys.argv[3]
    main()
