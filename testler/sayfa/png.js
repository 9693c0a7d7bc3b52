// Crops a screenshot to the wanted size: decodes an 8-bit, non-interlaced RGB/RGBA PNG, takes a
// rectangle from the top left and writes it again. Uses only Node's zlib.
"use strict";

const zlib = require("zlib");

const IMZA = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function _crc_tablosu() {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
}
const CRC = _crc_tablosu();

function _crc(veri) {
  let c = 0xffffffff;
  for (const b of veri) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function _parca(tur, veri) {
  const boy = Buffer.alloc(4);
  boy.writeUInt32BE(veri.length);
  const tv = Buffer.concat([Buffer.from(tur, "ascii"), veri]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(_crc(tv));
  return Buffer.concat([boy, tv, crc]);
}

function _paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// PNG → {genislik, yukseklik, kanal, satirlar: Buffer[]}
function coz(png) {
  if (!png.subarray(0, 8).equals(IMZA)) throw new Error("PNG değil");
  let i = 8;
  let ihdr = null;
  const idat = [];
  while (i < png.length) {
    const boy = png.readUInt32BE(i);
    const tur = png.toString("ascii", i + 4, i + 8);
    const veri = png.subarray(i + 8, i + 8 + boy);
    if (tur === "IHDR") ihdr = veri;
    else if (tur === "IDAT") idat.push(veri);
    else if (tur === "IEND") break;
    i += 12 + boy;
  }
  const genislik = ihdr.readUInt32BE(0);
  const yukseklik = ihdr.readUInt32BE(4);
  const derinlik = ihdr[8];
  const renk = ihdr[9];
  if (derinlik !== 8 || (renk !== 2 && renk !== 6) || ihdr[12] !== 0) {
    throw new Error(`desteklenmeyen PNG: derinlik ${derinlik}, renk ${renk}`);
  }
  const kanal = renk === 6 ? 4 : 3;
  const ham = zlib.inflateSync(Buffer.concat(idat));
  const satir_boyu = genislik * kanal;
  const satirlar = [];
  let onceki = Buffer.alloc(satir_boyu);
  for (let y = 0; y < yukseklik; y++) {
    const bas = y * (satir_boyu + 1);
    const suzgec = ham[bas];
    const s = Buffer.from(ham.subarray(bas + 1, bas + 1 + satir_boyu));
    for (let x = 0; x < satir_boyu; x++) {
      const a = x >= kanal ? s[x - kanal] : 0;
      const b = onceki[x];
      const c = x >= kanal ? onceki[x - kanal] : 0;
      let ek = 0;
      if (suzgec === 1) ek = a;
      else if (suzgec === 2) ek = b;
      else if (suzgec === 3) ek = (a + b) >> 1;
      else if (suzgec === 4) ek = _paeth(a, b, c);
      s[x] = (s[x] + ek) & 0xff;
    }
    satirlar.push(s);
    onceki = s;
  }
  return { genislik, yukseklik, kanal, satirlar };
}

function yaz(resim) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(resim.genislik, 0);
  ihdr.writeUInt32BE(resim.yukseklik, 4);
  ihdr[8] = 8;
  ihdr[9] = resim.kanal === 4 ? 6 : 2;
  const ham = Buffer.concat(resim.satirlar.map((s) => Buffer.concat([Buffer.from([0]), s])));
  return Buffer.concat([
    IMZA,
    _parca("IHDR", ihdr),
    _parca("IDAT", zlib.deflateSync(ham, { level: 9 })),
    _parca("IEND", Buffer.alloc(0)),
  ]);
}

// Takes genislik × yukseklik from the top left (a smaller image stays as it is).
function kirp(png, genislik, yukseklik) {
  const r = coz(png);
  const g = Math.min(genislik, r.genislik);
  const y = Math.min(yukseklik, r.yukseklik);
  if (g === r.genislik && y === r.yukseklik) return png;
  return yaz({
    genislik: g,
    yukseklik: y,
    kanal: r.kanal,
    satirlar: r.satirlar.slice(0, y).map((s) => s.subarray(0, g * r.kanal)),
  });
}

module.exports = { coz, yaz, kirp };
