#!/usr/bin/env python3
"""Draws Telvaru's crescent icons and writes them as PNG files to arayuz/simge/.

Only Python's standard library (zlib, struct) is used; edges are smoothed with 5 × 5 samples per
pixel. Three files:
  simge.png        256 × 256, application and window icon: a gold crescent on a dark green
                   rounded square
  tepsi.png        64 × 64, notification area: a gold crescent with a dark rim (seen on light
                   and dark panels)
  menu_cubugu.png  36 × 36, macOS menu-bar template: black and transparency only; marked 144 dpi,
                   that is 18 × 18 points (sharp on Retina screens)

Use: python3 scripts/simgeler.py   (rewrites the files; the same input always gives the same bytes)
"""

import math
import os
import struct
import zlib

KOK = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEDEF = os.path.join(KOK, "arayuz", "simge")
ORNEK = 5  # samples along one side: 25 samples per pixel

ZEMIN = (0x0E, 0x1F, 0x1B)
ZEMIN_ACIK = (0x1A, 0x3D, 0x34)
ALTIN = (0xE6, 0xC6, 0x7E)
ALTIN_ACIK = (0xF4, 0xDF, 0xA8)


def hilal_uzakligi(x, y, boy):
    """Signed distance to the crescent (negative inside), centred in a boy × boy square, slightly tilted."""
    cx, cy, R = 0.52 * boy, 0.53 * boy, 0.36 * boy
    # The cutting circle sits up and to the right: the horns of the crescent point that way.
    kx, ky, r = cx + 0.20 * boy, cy - 0.11 * boy, 0.30 * boy
    dis = math.hypot(x - cx, y - cy) - R
    ic = math.hypot(x - kx, y - ky) - r
    return max(dis, -ic)


def yuvarlak_kare_uzakligi(x, y, boy, yaricap):
    """Signed distance to a square of side boy with corners rounded by yaricap."""
    yarim = boy / 2
    qx = abs(x - yarim) - (yarim - yaricap)
    qy = abs(y - yarim) - (yarim - yaricap)
    dis = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return dis + min(max(qx, qy), 0.0) - yaricap


def ortusme(uzaklik_fn, px, py, pay=0.0):
    """How much of the pixel lies inside the shape (distance < pay): 0..1."""
    icerde = 0
    for i in range(ORNEK):
        for j in range(ORNEK):
            x = px + (i + 0.5) / ORNEK
            y = py + (j + 0.5) / ORNEK
            if uzaklik_fn(x, y) < pay:
                icerde += 1
    return icerde / (ORNEK * ORNEK)


def karistir(a, b, t):
    return tuple(round(a[k] + (b[k] - a[k]) * t) for k in range(3))


def ustune(alt, ust):
    """Lays one RGBA layer (alpha 0..1) over another."""
    (ar, ag, ab, aa), (ur, ug, ub, ua) = alt, ust
    a = ua + aa * (1 - ua)
    if a <= 0:
        return (0, 0, 0, 0.0)
    renk = [
        (u * ua + v * aa * (1 - ua)) / a for u, v in ((ur, ar), (ug, ag), (ub, ab))
    ]
    return (renk[0], renk[1], renk[2], a)


def png_yaz(yol, boy, pikseller, dpi=None):
    """pikseller: (r, g, b, alpha 0..1) tuples, row by row."""
    ham = bytearray()
    for y in range(boy):
        ham.append(0)
        for x in range(boy):
            r, g, b, a = pikseller[y * boy + x]
            ham += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))

    def parca(tur, veri):
        return (
            struct.pack(">I", len(veri))
            + tur
            + veri
            + struct.pack(">I", zlib.crc32(tur + veri) & 0xFFFFFFFF)
        )

    veri = b"\x89PNG\r\n\x1a\n" + parca(b"IHDR", struct.pack(">IIBBBBB", boy, boy, 8, 6, 0, 0, 0))
    if dpi:
        metre = round(dpi / 0.0254)
        veri += parca(b"pHYs", struct.pack(">IIB", metre, metre, 1))
    veri += parca(b"IDAT", zlib.compress(bytes(ham), 9)) + parca(b"IEND", b"")
    with open(yol, "wb") as f:
        f.write(veri)


def uygulama_simgesi(boy=256):
    kose = 0.22 * boy
    kenar = 0.06 * boy  # margin between the square's edge and the crescent
    ic = boy - 2 * kenar
    pikseller = []
    for py in range(boy):
        for px in range(boy):
            kare = ortusme(lambda x, y: yuvarlak_kare_uzakligi(x, y, boy, kose), px, py)
            # The ground lightens slightly towards the top.
            zemin = karistir(ZEMIN_ACIK, ZEMIN, py / boy)
            katman = (*zemin, kare)
            hilal = ortusme(lambda x, y: hilal_uzakligi(x - kenar, y - kenar, ic), px, py)
            if hilal > 0:
                parlak = karistir(ALTIN_ACIK, ALTIN, min(1.0, (px + py) / (1.4 * boy)))
                katman = ustune(katman, (*parlak, hilal * kare))
            pikseller.append(katman)
    return pikseller


def tepsi_simgesi(boy=64):
    cizgi = boy * 0.055  # a dark rim, so the crescent shows on light panels too
    pikseller = []
    for py in range(boy):
        for px in range(boy):
            fn = lambda x, y: hilal_uzakligi(x, y, boy)
            dis = ortusme(fn, px, py, cizgi)
            ic = ortusme(fn, px, py)
            katman = (0, 0, 0, 0.0)
            if dis > 0:
                katman = (*ZEMIN, dis)
            if ic > 0:
                katman = ustune(katman, (*ALTIN, ic))
            pikseller.append(katman)
    return pikseller


def menu_simgesi(boy=36):
    pikseller = []
    for py in range(boy):
        for px in range(boy):
            a = ortusme(lambda x, y: hilal_uzakligi(x, y, boy), px, py)
            pikseller.append((0, 0, 0, a))
    return pikseller


def main():
    os.makedirs(HEDEF, exist_ok=True)
    png_yaz(os.path.join(HEDEF, "simge.png"), 256, uygulama_simgesi(256))
    png_yaz(os.path.join(HEDEF, "tepsi.png"), 64, tepsi_simgesi(64))
    png_yaz(os.path.join(HEDEF, "menu_cubugu.png"), 36, menu_simgesi(36), dpi=144)
    print("Simgeler yazıldı:", HEDEF)


if __name__ == "__main__":
    main()
