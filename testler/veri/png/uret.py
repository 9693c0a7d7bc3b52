#!/usr/bin/python3
"""Writes the PNG files that the tray icon's decoder is tested with, and beside each one the
pixels that libpng (through GdkPixbuf, Debian's python3-gi and gir1.2-gdkpixbuf-2.0) reads from
it, as raw 8-bit RGBA (`<name>.rgba`). The files cover every colour type, the bit depths 1 to 16,
transparency, and all five row filters (the rows take them in turn). Run it from anywhere:

    /usr/bin/python3 testler/veri/png/uret.py
"""

import os
import struct
import zlib

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

KLASOR = os.path.dirname(os.path.abspath(__file__))


def bolum(tur, veri):
    govde = tur + veri
    return struct.pack(">I", len(veri)) + govde + struct.pack(">I", zlib.crc32(govde) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def suz(satirlar, bpp):
    """Filters row y with filter y % 5, as an encoder would."""
    cikti = bytearray()
    onceki = bytes(len(satirlar[0]))
    for y, satir in enumerate(satirlar):
        f = y % 5
        cikti.append(f)
        for i, x in enumerate(satir):
            a = satir[i - bpp] if i >= bpp else 0
            b = onceki[i]
            c = onceki[i - bpp] if i >= bpp else 0
            tahmin = [0, a, b, (a + b) // 2, paeth(a, b, c)][f]
            cikti.append((x - tahmin) & 0xFF)
        onceki = satir
    return bytes(cikti)


def paketle(ornekler, derinlik):
    """One row of samples packed at `derinlik` bits, the first sample in the highest bits."""
    if derinlik == 8:
        return bytes(ornekler)
    if derinlik == 16:
        return b"".join(struct.pack(">H", o) for o in ornekler)
    bayt = bytearray((len(ornekler) * derinlik + 7) // 8)
    for i, o in enumerate(ornekler):
        bit = i * derinlik
        bayt[bit // 8] |= o << (8 - derinlik - bit % 8)
    return bytes(bayt)


def yaz(ad, genislik, yukseklik, derinlik, tur, ornek, ek=b""):
    """ornek(x, y) gives the samples of one pixel."""
    kanal = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[tur]
    satirlar = [paketle([s for x in range(genislik) for s in ornek(x, y)], derinlik)
                for y in range(yukseklik)]
    bpp = max(1, kanal * derinlik // 8)
    ihdr = struct.pack(">IIBBBBB", genislik, yukseklik, derinlik, tur, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + bolum(b"IHDR", ihdr) + ek +
           bolum(b"IDAT", zlib.compress(suz(satirlar, bpp), 9)) + bolum(b"IEND", b""))
    yol = os.path.join(KLASOR, ad + ".png")
    with open(yol, "wb") as f:
        f.write(png)
    resim = GdkPixbuf.Pixbuf.new_from_file(yol)
    if not resim.get_has_alpha():
        resim = resim.add_alpha(False, 0, 0, 0)
    adim, piksel = resim.get_rowstride(), resim.get_pixels()
    rgba = b"".join(piksel[y * adim:y * adim + genislik * 4] for y in range(yukseklik))
    with open(os.path.join(KLASOR, ad + ".rgba"), "wb") as f:
        f.write(rgba)


def main():
    yaz("rgba8", 13, 10, 8, 6,
        lambda x, y: ((x * 37 + y * 11) % 256, (x * x + 3 * y) % 256, (200 - 9 * y) % 256,
                      (x * 19 + y * 23) % 256))
    yaz("rgb8_anahtar", 7, 6, 8, 2,
        lambda x, y: (10, 20, 30) if (x + y) % 3 == 0 else (x * 30, y * 40, 255 - x * y),
        bolum(b"tRNS", struct.pack(">HHH", 10, 20, 30)))
    yaz("rgba16", 5, 6, 16, 6,
        lambda x, y: (x * 13000, y * 9000 + 255, 65535 - x * y * 1500, 40000 + x * 1000))
    yaz("rgb16", 4, 5, 16, 2, lambda x, y: (x * 20000 + y, y * 12000, 777 * x * y))
    yaz("gri1", 11, 5, 1, 0, lambda x, y: ((x + y) % 2,))
    yaz("gri2", 9, 5, 2, 0, lambda x, y: ((x * 2 + y) % 4,))
    yaz("gri4", 7, 5, 4, 0, lambda x, y: ((x * 5 + y * 3) % 16,),
        bolum(b"tRNS", struct.pack(">H", 7)))
    yaz("gri8", 6, 5, 8, 0, lambda x, y: ((x * 41 + y * 17) % 256,))
    yaz("gri16", 6, 5, 16, 0, lambda x, y: ((x * 9000 + y * 333) % 65536,))
    yaz("gri_alfa8", 6, 5, 8, 4, lambda x, y: ((x * 41) % 256, (y * 60) % 256))
    yaz("gri_alfa16", 3, 5, 16, 4, lambda x, y: (x * 30000, y * 16000))
    palet = bytes(c for i in range(16) for c in ((i * 16) % 256, (255 - i * 15) % 256, i * 7))
    yaz("palet4", 9, 5, 4, 3, lambda x, y: ((x + 2 * y) % 16,),
        bolum(b"PLTE", palet) + bolum(b"tRNS", bytes([0, 64, 128, 200])))
    yaz("palet1", 10, 5, 1, 3, lambda x, y: ((x * y) % 2,), bolum(b"PLTE", palet[:6]))
    yaz("palet8", 6, 5, 8, 3, lambda x, y: ((x * 3 + y) % 16,), bolum(b"PLTE", palet))


if __name__ == "__main__":
    main()
