#!/usr/bin/env python3
"""Telvaru'nun hilal simgelerini çizer ve arayuz/simge/ altına PNG olarak yazar.

Yalnızca Python'un standart kitaplığı (zlib, struct) kullanılır; kenarlar her pikselde 5 × 5
örnekle yumuşatılır. Üç dosya:
  simge.png        256 × 256, uygulama ve pencere simgesi: koyu yeşil yuvarlak kare üstünde altın hilal
  tepsi.png        64 × 64, bildirim alanı: koyu kenarlı altın hilal (açık ve koyu panelde seçilir)
  menu_cubugu.png  36 × 36, macOS menü çubuğu şablonu: yalnızca siyah ve saydamlık; 144 dpi
                   işaretli, yani 18 × 18 punto (Retina'da keskin)

Kullanım: python3 scripts/simgeler.py   (dosyaları yeniden yazar; aynı girdiden hep aynı baytlar)
"""

import math
import os
import struct
import zlib

KOK = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEDEF = os.path.join(KOK, "arayuz", "simge")
ORNEK = 5  # bir kenardaki örnek sayısı: piksel başına 25 örnek

ZEMIN = (0x0E, 0x1F, 0x1B)
ZEMIN_ACIK = (0x1A, 0x3D, 0x34)
ALTIN = (0xE6, 0xC6, 0x7E)
ALTIN_ACIK = (0xF4, 0xDF, 0xA8)


def hilal_uzakligi(x, y, boy):
    """Hilalin işaretli uzaklığı (içinde eksi), boy × boy bir alana ortalanmış, hafif eğik."""
    cx, cy, R = 0.52 * boy, 0.53 * boy, 0.36 * boy
    # Kesen daire sağ üste kaydırılır: uçları yukarı-sağa bakan bir hilal kalır.
    kx, ky, r = cx + 0.20 * boy, cy - 0.11 * boy, 0.30 * boy
    dis = math.hypot(x - cx, y - cy) - R
    ic = math.hypot(x - kx, y - ky) - r
    return max(dis, -ic)


def yuvarlak_kare_uzakligi(x, y, boy, yaricap):
    """Kenarı boy olan, köşeleri yaricap ile yuvarlanmış karenin işaretli uzaklığı."""
    yarim = boy / 2
    qx = abs(x - yarim) - (yarim - yaricap)
    qy = abs(y - yarim) - (yarim - yaricap)
    dis = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return dis + min(max(qx, qy), 0.0) - yaricap


def ortusme(uzaklik_fn, px, py, pay=0.0):
    """Pikselin ne kadarı şeklin (uzaklık < pay) içinde: 0..1."""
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
    """RGBA (0..1 saydamlık) katmanlarını üst üste koyar."""
    (ar, ag, ab, aa), (ur, ug, ub, ua) = alt, ust
    a = ua + aa * (1 - ua)
    if a <= 0:
        return (0, 0, 0, 0.0)
    renk = [
        (u * ua + v * aa * (1 - ua)) / a for u, v in ((ur, ar), (ug, ag), (ub, ab))
    ]
    return (renk[0], renk[1], renk[2], a)


def png_yaz(yol, boy, pikseller, dpi=None):
    """pikseller: satır satır (r, g, b, saydamlık 0..1) dizisi."""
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
    kenar = 0.06 * boy  # kare içinde hilale bırakılan boşluk
    ic = boy - 2 * kenar
    pikseller = []
    for py in range(boy):
        for px in range(boy):
            kare = ortusme(lambda x, y: yuvarlak_kare_uzakligi(x, y, boy, kose), px, py)
            # Zemin yukarıdan aşağı hafifçe açılır.
            zemin = karistir(ZEMIN_ACIK, ZEMIN, py / boy)
            katman = (*zemin, kare)
            hilal = ortusme(lambda x, y: hilal_uzakligi(x - kenar, y - kenar, ic), px, py)
            if hilal > 0:
                parlak = karistir(ALTIN_ACIK, ALTIN, min(1.0, (px + py) / (1.4 * boy)))
                katman = ustune(katman, (*parlak, hilal * kare))
            pikseller.append(katman)
    return pikseller


def tepsi_simgesi(boy=64):
    cizgi = boy * 0.055  # koyu kenar: açık panelde de hilal seçilsin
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
