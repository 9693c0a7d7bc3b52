#!/usr/bin/env python3
"""Wraps a PNG image into a Windows icon file (.ico) that holds the PNG as its one image, the form
Windows reads since Vista. Used by the Windows build for the program's own icon.

Use: python3 scripts/png_ico.py arayuz/simge/simge.png telvaru.ico
"""

import struct
import sys


def main():
    girdi, cikti = sys.argv[1], sys.argv[2]
    with open(girdi, "rb") as f:
        png = f.read()
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        sys.exit(f"{girdi}: PNG dosyası değil")
    genislik, yukseklik = struct.unpack(">II", png[16:24])
    if not (0 < genislik <= 256 and 0 < yukseklik <= 256):
        sys.exit(f"{girdi}: simge en çok 256 × 256 olabilir")
    baslik = struct.pack("<HHH", 0, 1, 1)
    # Width and height 256 are written as 0; 32 bits per pixel; the image right after the entry.
    girdi_kaydi = struct.pack("<BBBBHHII", genislik % 256, yukseklik % 256, 0, 0, 1, 32, len(png),
                              len(baslik) + 16)
    with open(cikti, "wb") as f:
        f.write(baslik + girdi_kaydi + png)


if __name__ == "__main__":
    main()
