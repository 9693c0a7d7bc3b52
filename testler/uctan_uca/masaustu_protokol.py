#!/usr/bin/python3
"""telvaru-pencere alone, driven over its socket exactly as the program drives it, in its own X
server (masaustu_protokol.sh starts xvfb-run).

It checks: lines with a field of the wrong type (a text for a size, a text for the session, a
number for the page), a line that is no JSON, an answer nested 400000 deep and a command before
the window exists are each refused with one line on standard error, and the window process goes
on; a good "ac" line after them, asking for a width of 1.44e46, opens the window and is answered
with "hazir", its session and the screen; the page's bridge call comes through; refused lines
after that leave the window working; the shown window fits the screen; "kapat" ends it with 0.

Usage: masaustu_protokol.py BUILD_BIN_FOLDER SOURCE_FOLDER ARTEFACT_FOLDER
"""
import json
import os
import socket
import subprocess
import sys
import tempfile

import masaustu
from masaustu import KISA_SN, TANILAR, UZUN_SN, Cikti, bekle, ekran_goruntusu, hata

EKRAN = (1280, 900)  # the X server's screen (masaustu_protokol.sh)
RED = "telvaru-pencere: geçersiz ileti reddedildi: "


def pencere_boyutu(baslik):
    """The size of the viewable top-level window with this title, or None."""
    from Xlib import X, display
    d = display.Display()
    try:
        for w in d.screen().root.query_tree().children:
            try:
                if w.get_wm_name() == baslik and w.get_attributes().map_state == X.IsViewable:
                    g = w.get_geometry()
                    return (g.width, g.height)
            except Exception:
                continue
        return None
    finally:
        d.close()


def bozuk_satirlar():
    """Lines the window must refuse, each with the reason it logs."""
    derin = '{"tur":"cevap","id":1,"cevap":' + "[" * 400000 + "]" * 400000 + "}"
    return [
        ('{"tur":"ac","genislik":"genis"}', "açılış alanı geçersiz: genislik"),
        ('{"tur":"ac","oturum":"1"}', "açılış alanı geçersiz: oturum"),
        ('{"tur":"ac","sayfa":5}', "açılış alanı geçersiz: sayfa"),
        ('{"tur":"ac",', "JSON değil"),
        (derin, "çok derin"),
        ('{"tur":"cevap","id":"3","cevap":{}}', "cevabın kimliği geçersiz"),
    ]


def main():
    kok = tempfile.mkdtemp(prefix="telvaru-protokol-")
    pencere = None
    program_ucu, pencere_ucu = socket.socketpair()
    try:
        arayuz = os.path.join(masaustu.KAYNAK, "arayuz")
        sayfa = os.path.join(arayuz, "index.html")
        if not os.path.exists(sayfa):
            sayfa = os.path.join(masaustu.KAYNAK, "testler", "uctan_uca", "sayfa", "index.html")
        pencere = subprocess.Popen(
            [os.path.join(masaustu.BIN, "telvaru-pencere"), "--soket", str(pencere_ucu.fileno())],
            pass_fds=(pencere_ucu.fileno(),), stderr=subprocess.PIPE, text=True,
            env=dict(os.environ, HOME=kok, XDG_DATA_HOME=kok, XDG_CACHE_HOME=kok))
        pencere_ucu.close()
        hatalar = Cikti(pencere.stderr)
        gelen = Cikti(program_ucu.makefile("r", encoding="utf-8"))
        TANILAR.append(lambda: hatalar.son("telvaru-pencere'nin standart hatası"))
        TANILAR.append(lambda: gelen.son("telvaru-pencere'nin satırları"))

        def gonder(satir):
            program_ucu.sendall((satir + "\n").encode("utf-8"))

        def satirlar(tur):
            with gelen.kilit:
                okunan = [json.loads(s) for s in gelen.satirlar]
            return [j for j in okunan if j.get("tur") == tur]

        def reddedilenler(bozuk):
            for satir, neden in bozuk:
                gonder(satir)
                bekle(lambda: hatalar.say(RED + neden) >= 1, KISA_SN,
                      "reddedilmedi: " + satir[:60] + " (beklenen: " + neden + ")")
                if pencere.poll() is not None:
                    hata("telvaru-pencere %d ile bitti: %s" % (pencere.returncode, satir[:60]))

        # Before the window exists: refused lines, and a command for a window not there.
        reddedilenler(bozuk_satirlar()[:5])
        gonder('{"tur":"goster"}')
        bekle(lambda: hatalar.say("pencere yokken gelen ileti reddedildi") >= 1, KISA_SN,
              "pencere yokken gelen komut reddedilmedi")

        # A good line still opens the window, with a width far past any screen.
        ac = {"tur": "ac", "oturum": 7, "sayfa": sayfa, "kopru": os.path.join(arayuz, "kopru.js"),
              "genislik": 1.44e46, "yukseklik": 5000, "gizli_mod": True}
        gonder(json.dumps(ac))
        bekle(lambda: satirlar("hazir"), UZUN_SN, "pencere 'hazir' demedi")
        hazir = satirlar("hazir")[0]
        if hazir.get("oturum") != 7 or hazir.get("ekranlar") != [list(EKRAN)]:
            hata("beklenmeyen 'hazir' satırı: %s" % hazir)

        # The page's bridge call comes through the typed writer; it is answered.
        bekle(lambda: satirlar("cagri"), UZUN_SN, "sayfanın köprü çağrısı gelmedi")
        ilk = satirlar("cagri")[0]
        if not isinstance(ilk.get("id"), int) or not isinstance(ilk.get("cagri"), list):
            hata("beklenmeyen 'cagri' satırı: %s" % ilk)

        # Refused lines while the window lives, then it is shown and still answers.
        onceki = hatalar.say(RED)
        reddedilenler(bozuk_satirlar()[4:])
        if hatalar.say(RED) != onceki + 2:
            hata("her bozuk satır bir kez günlüğe yazılmadı")
        gonder(json.dumps({"tur": "cevap", "id": ilk["id"], "cevap": {"ok": False, "mesaj": "x"}}))
        gonder('{"tur":"goster"}')
        bekle(lambda: pencere_boyutu("Telvaru") is not None, UZUN_SN, "pencere görünmedi")
        boyut = pencere_boyutu("Telvaru")
        if boyut is None or boyut[0] > EKRAN[0] or boyut[1] > EKRAN[1]:
            hata("pencere ekrana sığmadı: %s, ekran %s" % (boyut, EKRAN))
        print("ekran görüntüsü:", ekran_goruntusu("protokol.png"))
        gonder('{"tur":"kapat"}')
        masaustu.temiz_bitmeli(pencere, "'kapat'")
        if hatalar.say("işlenemedi") != 0:
            hata("bir ileti işlenemedi")
        print("tamam")
    finally:
        program_ucu.close()
        masaustu.temizle(kok, pencere)


if __name__ == "__main__":
    masaustu.BIN, masaustu.KAYNAK, masaustu.CIKTI = sys.argv[1], sys.argv[2], sys.argv[3]
    main()
