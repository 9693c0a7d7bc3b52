// One-off check of Telvaru's built-in times against an independent implementation, the npm package
// `adhan` with its Turkey method. Not a dependency of the program.
//
//   telvaru-vakit-servisi --disa-aktar /tmp/aktarim --tarih 2026-12-15
//   cd scripts/karsilastirma && npm ci --no-audit --no-fund && node karsilastir.mjs /tmp/aktarim
//
// Prints, for each of the six times, how many of the 973 districts × 31 days differ by how many
// minutes (Telvaru minus adhan).
import * as adhan from 'adhan';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const klasor = process.argv[2];
if (!klasor) {
  console.error('Kullanım: node karsilastir.mjs DISA_AKTARIM_KLASORU');
  process.exit(2);
}
const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const veri = JSON.parse(readFileSync(path.join(kok, 'kaynaklar', 'yerler.json'), 'utf8'));

const KODLAR = [['Imsak', 'fajr'], ['Gunes', 'sunrise'], ['Ogle', 'dhuhr'], ['Ikindi', 'asr'],
  ['Aksam', 'maghrib'], ['Yatsi', 'isha']];
const dagilim = Object.fromEntries(KODLAR.map(([k]) => [k, new Map()]));
const ornekler = [];
let toplam = 0;

const dakika = (metin) => Number(metin.slice(0, 2)) * 60 + Number(metin.slice(3, 5));
// A Date as the minute of the day in UTC+3.
const turkiyeDakikasi = (t) => {
  const u = new Date(t.getTime() + 3 * 3600 * 1000);
  return u.getUTCHours() * 60 + u.getUTCMinutes();
};

const parametreler = adhan.CalculationMethod.Turkey();
for (const il of veri.iller) {
  for (const ilce of il.ilceler) {
    const yanit = JSON.parse(readFileSync(path.join(klasor, 'api', 'v1', 'vakitler', String(ilce.id)), 'utf8'));
    const koordinat = new adhan.Coordinates(ilce.enlem, ilce.boylam);
    for (const [tarih, gun] of Object.entries(yanit.gunler)) {
      const [y, a, g] = tarih.split('-').map(Number);
      const vakitler = new adhan.PrayerTimes(koordinat, new Date(y, a - 1, g), parametreler);
      for (const [kod, ad] of KODLAR) {
        let fark = dakika(gun[kod]) - turkiyeDakikasi(vakitler[ad]);
        if (fark > 720) fark -= 1440;
        if (fark < -720) fark += 1440;
        dagilim[kod].set(fark, (dagilim[kod].get(fark) ?? 0) + 1);
        if (Math.abs(fark) > 1 && ornekler.length < 10) ornekler.push(`${ilce.ad} ${tarih} ${kod}: ${fark}`);
      }
      ++toplam;
    }
  }
}

console.log(`${toplam} ilçe-gün karşılaştırıldı (Telvaru − adhan, dakika):`);
for (const [kod] of KODLAR) {
  const satir = [...dagilim[kod].entries()].sort((a, b) => a[0] - b[0])
    .map(([fark, sayi]) => `${fark > 0 ? '+' : ''}${fark}: ${sayi}`).join(', ');
  console.log(`  ${kod.padEnd(6)} ${satir}`);
}
if (ornekler.length) console.log(`Bir dakikadan büyük farklar (ilk 10):\n  ${ornekler.join('\n  ')}`);
