#!/usr/bin/env python3
"""Checks scripts/winrt_iid.py against interface ids that Windows itself uses."""

import os
import re
import subprocess
import sys
import unittest

KAYNAK = os.environ.get("TELVARU_KAYNAK",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BETIK = os.path.join(KAYNAK, "scripts", "winrt_iid.py")
BASLIK = os.path.join(KAYNAK, "telvaru", "medya", "winrt_medya_win.hpp")
sys.path.insert(0, os.path.join(KAYNAK, "scripts"))

import winrt_iid  # noqa: E402

BILINEN = {
    "IAsyncOperation<GlobalSystemMediaTransportControlsSessionManager>":
        "3eec115e-7346-5c27-8c5f-da78514a277b",
    "AsyncOperationCompletedHandler<GlobalSystemMediaTransportControlsSessionManager>":
        "10f0074e-923d-5510-8f4a-dde37754ca0e",
    "IVectorView<GlobalSystemMediaTransportControlsSession>":
        "9b2672da-5088-5a1d-acd9-a3fc5ef1cfa4",
    "IAsyncOperation<boolean>": "cdb5efb3-5788-509d-9be1-71ccb8a3362a",
}


class WinrtIidTest(unittest.TestCase):
    def test_bilinen_degerler(self):
        self.assertEqual(set(winrt_iid.ORNEKLER), set(BILINEN))
        for ad, imza in winrt_iid.ORNEKLER.items():
            with self.subTest(ad=ad):
                self.assertEqual(str(winrt_iid.iid(imza)), BILINEN[ad])

    def test_surum_ve_turev_bitleri(self):
        for imza in ["b1", "pinterface({bbe1fa4c-b0e3-4583-baef-1f1b2e483e56};string)"]:
            u = winrt_iid.iid(imza)
            self.assertEqual(u.version, 5)
            self.assertEqual(u.variant, "specified in RFC 4122")

    def test_komut_satiri(self):
        cikti = subprocess.run([sys.executable, BETIK], capture_output=True, text=True,
                               timeout=60, check=True).stdout
        satirlar = dict(reversed(s.split("  ", 1)) for s in cikti.strip().splitlines())
        self.assertEqual(satirlar, BILINEN)
        imza = winrt_iid.ORNEKLER["IAsyncOperation<boolean>"]
        tek = subprocess.run([sys.executable, BETIK, imza], capture_output=True, text=True,
                             timeout=60, check=True).stdout.strip()
        self.assertEqual(tek, BILINEN["IAsyncOperation<boolean>"])


    def test_baslikteki_kimlikler(self):
        """The ids that the media layer's header declares are the ones the script derives."""
        with open(BASLIK, encoding="utf-8") as f:
            metin = f.read()
        bulunan = re.findall(r"// pinterface: (\S+)\n.*?KIMLIK = \{(.*?)\}\};", metin, re.S)
        self.assertEqual(len(bulunan), 3)
        for ad, deger in bulunan:
            with self.subTest(ad=ad):
                sayilar = [int(x, 16) for x in re.findall(r"0x([0-9a-fA-F]+)", deger)]
                self.assertEqual(len(sayilar), 11)
                yazi = "%08x-%04x-%04x-%02x%02x-" % tuple(sayilar[:5]) + "".join(
                    "%02x" % b for b in sayilar[5:])
                self.assertEqual(yazi, str(winrt_iid.iid(winrt_iid.ORNEKLER[ad])))


if __name__ == "__main__":
    unittest.main()
