// The official prayer-time tables (resmi/, MIT) and the fit of each table's reference point: the
// latitude and longitude at which Telvaru's calculation gives the table's published minutes.
//
// Each published time is a rounded minute, so a point fits a time when the unrounded time lies in
// [minute − ½, minute + ½). The fit first moves the point by least squares on the unrounded
// minutes, then searches a fine latitude grid around it; at each latitude the longitude, which
// only shifts all times by −4 minutes per degree, is chosen exactly by a sweep over the intervals
// of the times. The best point fits the most times; among equals, the one with the smallest sum of
// squared distances to the minute centres.
import { readFileSync } from 'node:fs';
import { gunesKonumu, hamDakikalar, julyenGunu } from './vakit_hesabi.mjs';

// Turkish-aware folding to ASCII lower case letters and digits.
export function katla(ad) {
  return ad.replace(/İ/g, 'i').replace(/I/g, 'ı').toLocaleLowerCase('tr-TR')
    .replace(/ç/g, 'c').replace(/ğ/g, 'g').replace(/ı/g, 'i').replace(/ö/g, 'o')
    .replace(/ş/g, 's').replace(/ü/g, 'u')
    .normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/[^a-z0-9]/g, '');
}

// Official district names spelt otherwise in the place data, by folded name.
const RESMI_ES_ADLAR = { dogubeyazit: 'dogubayazit', mereglisi: 'marmaraereglisi',
  karadenizeregli: 'eregli' };

// The folded name of an official district: a disambiguating suffix "(B)" dropped, spellings
// mapped to the place data's.
export function resmiAd(ad) {
  const k = katla(ad.replace(/\s*\([^)]*\)\s*$/, ''));
  return RESMI_ES_ADLAR[k] ?? k;
}

const dakika = (metin) => Number(metin.slice(0, 2)) * 60 + Number(metin.slice(3, 5));

// The tables: [{il, ilce, ilinKendisi, gunler: [{tarih, gunes, dakikalar: [6]}]}]. `ilinKendisi`
// is true for the province's own table (the district name is the province's).
export function tablolariOku(dosya) {
  const veri = JSON.parse(readFileSync(dosya, 'utf8'));
  const gunesler = new Map();
  return veri.yerler.map((y) => ({
    il: y.il,
    ilce: y.ilce,
    ilinKendisi: katla(y.ilce) === katla(y.il),
    gunler: y.gunler.map(([tarih, ...saatler]) => {
      if (!gunesler.has(tarih)) {
        const [yil, ay, gun] = tarih.split('-').map(Number);
        gunesler.set(tarih, gunesKonumu(julyenGunu(yil, ay, gun)));
      }
      return { tarih, gunes: gunesler.get(tarih), dakikalar: saatler.map(dakika) };
    }),
  }));
}

// Unrounded minus published minutes of every time of the days at a point.
function farklar(gunler, enlem, boylam) {
  const f = [];
  for (const g of gunler) {
    const ham = hamDakikalar(g.gunes, enlem, boylam);
    for (let i = 0; i < 6; ++i) {
      let x = ham[i] - g.dakikalar[i];
      x -= 1440 * Math.round(x / 1440);
      f.push(x);
    }
  }
  return f;
}

// How the point does: times exact after rounding, within a minute, the largest difference.
export function degerlendir(gunler, enlem, boylam) {
  const sonuc = { toplam: 0, tutan: 0, birDakika: 0, enBuyuk: 0, tamGun: 0,
    vakit: Array.from({ length: 6 }, () => ({ tutan: 0, toplam: 0 })) };
  for (const g of gunler) {
    const ham = hamDakikalar(g.gunes, enlem, boylam);
    let hepsi = true;
    for (let i = 0; i < 6; ++i) {
      let fark = Math.floor(ham[i] + 0.5) - g.dakikalar[i];
      fark -= 1440 * Math.round(fark / 1440);
      ++sonuc.toplam;
      ++sonuc.vakit[i].toplam;
      if (fark === 0) {
        ++sonuc.tutan;
        ++sonuc.vakit[i].tutan;
      } else {
        hepsi = false;
      }
      if (Math.abs(fark) <= 1) ++sonuc.birDakika;
      sonuc.enBuyuk = Math.max(sonuc.enBuyuk, Math.abs(fark));
    }
    if (hepsi) ++sonuc.tamGun;
  }
  return sonuc;
}

// At a latitude, the shift s (minutes, s = −4 × longitude) that makes the most of a[k] + s fall in
// [−½, ½); among those shifts the one with the least cost: 12 Σ (a[k] + s)² (the times' rounding
// spread is 1/12 minute²) plus `agirlik` × (s − s0)², the pull toward the prior point's shift s0.
function enIyiKayma(a, s0, agirlik) {
  const olaylar = [];
  for (const x of a) olaylar.push([-0.5 - x, 1], [0.5 - x, -1]);
  olaylar.sort((p, q) => p[0] - q[0] || q[1] - p[1]);
  let sayi = 0;
  let enCok = -1;
  const araliklar = [];
  for (let i = 0; i < olaylar.length; ++i) {
    sayi += olaylar[i][1];
    const sonraki = i + 1 < olaylar.length ? olaylar[i + 1][0] : Infinity;
    if (sonraki <= olaylar[i][0]) continue;
    if (sayi > enCok) {
      enCok = sayi;
      araliklar.length = 0;
    }
    if (sayi === enCok) araliklar.push([olaylar[i][0], sonraki]);
  }
  const toplam = a.reduce((t, x) => t + x, 0);
  const hedef = (-12 * toplam + agirlik * s0) / (12 * a.length + agirlik);
  const bedel = (s) => 12 * a.reduce((t, x) => t + (x + s) ** 2, 0) + agirlik * (s - s0) ** 2;
  let iyi = null;
  for (const [alt, ust] of araliklar) {
    // A hair inside the half-open ends, so that rounding never tips a time over.
    const pay = Math.min(1e-4, (ust - alt) / 4);
    const s = Math.min(ust - pay, Math.max(alt + pay, hedef));
    const b = bedel(s);
    if (!iyi || b < iyi.bedel) iyi = { s, bedel: b };
  }
  return { tutan: enCok, s: iyi.s, bedel: iyi.bedel, araliklar };
}

const KM_DERECE = 111.2;

// The fitted reference point of a table's days near the prior point `onsel` [enlem, boylam]: the
// most times exact, then the least cost, the squared distances to the minute centres plus the
// squared distance to the prior point in units of `sapma` km (none when `sapma` is Infinity).
export function noktaUydur(gunler, onsel, { sapma = Infinity, adim = 0.0002, yaricap = 0.05, ortalama = false } = {}) {
  const wEnlem = (KM_DERECE / sapma) ** 2;
  const coz = (e) => (KM_DERECE * Math.cos(e * Math.PI / 180) / 4 / sapma) ** 2;
  // Least squares on the unrounded minutes (Gauss-Newton, numerical latitude derivative; the
  // longitude enters linearly), with the prior as two more residuals.
  let [enlem, boylam] = onsel;
  for (let tur = 0; tur < 30; ++tur) {
    const f = farklar(gunler, enlem, boylam);
    const h = 1e-4;
    const fe = farklar(gunler, enlem + h, boylam);
    let saa = wEnlem / 12, sab = 0, sbb = 16 * coz(enlem) / 12;
    let sar = wEnlem / 12 * (enlem - onsel[0]), sbr = 16 * coz(enlem) / 12 * (boylam - onsel[1]);
    for (let k = 0; k < f.length; ++k) {
      const da = (fe[k] - f[k]) / h;
      const db = -4;
      saa += da * da; sab += da * db; sbb += db * db; sar += da * f[k]; sbr += db * f[k];
    }
    const det = saa * sbb - sab * sab;
    const de = -(sbb * sar - sab * sbr) / det;
    const dl = -(saa * sbr - sab * sar) / det;
    enlem += Math.max(-1, Math.min(1, de));
    boylam += dl;
    if (Math.abs(de) < 1e-7 && Math.abs(dl) < 1e-7) break;
  }
  // Fine search: latitude on a grid, the longitude exactly at each latitude.
  let iyi = null;
  const satirlar = [];
  const n = Math.round(yaricap / adim);
  for (let i = -n; i <= n; ++i) {
    const e = enlem + i * adim;
    const k = enIyiKayma(farklar(gunler, e, 0), -4 * onsel[1], coz(e));
    satirlar.push({ e, k });
    const bedel = k.bedel + wEnlem * (e - onsel[0]) ** 2;
    if (!iyi || k.tutan > iyi.tutan || (k.tutan === iyi.tutan && bedel < iyi.bedel)) {
      iyi = { enlem: e, boylam: -k.s / 4, tutan: k.tutan, bedel };
    }
  }
  if (!ortalama) return iyi;
  // The mean of the points that fit the most times, weighted by the prior.
  let w = 0, we = 0, wb = 0;
  for (const { e, k } of satirlar) {
    if (k.tutan !== iyi.tutan) continue;
    for (const [alt, ust] of k.araliklar) {
      const adet = Math.max(1, Math.ceil((ust - alt) / (4 * adim)));
      for (let j = 0; j < adet; ++j) {
        const s = alt + (j + 0.5) * (ust - alt) / adet;
        const b = -s / 4;
        const d2 = wEnlem * (e - onsel[0]) ** 2 + coz(e) * 16 * (b - onsel[1]) ** 2;
        const agirlik = Math.exp(-d2 / 2) * (ust - alt) / adet;
        w += agirlik; we += agirlik * e; wb += agirlik * b;
      }
    }
  }
  if (w > 0) {
    const orta = { enlem: we / w, boylam: wb / w };
    const d = degerlendir(gunler, orta.enlem, orta.boylam);
    if (d.tutan === iyi.tutan) return { ...iyi, ...orta };
  }
  return iyi;
}

export function km(a, b) {
  const r = Math.PI / 180;
  const dLat = (b[0] - a[0]) * r;
  const dLon = (b[1] - a[1]) * r;
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(a[0] * r) * Math.cos(b[0] * r) * Math.sin(dLon / 2) ** 2;
  return 6371 * 2 * Math.asin(Math.sqrt(h));
}
