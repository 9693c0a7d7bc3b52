// The calculation of telvaru/vakit/vakit_hesabi.cpp, line for line in JavaScript, for the generator's
// fit of the reference points: the sun's declination and the equation of time once per day at
// 0h UT, the hour angles of the method's altitudes around the local noon, the fixed adjustments.
// Keep it in step with the C++ (uret.mjs checks a few points against the C++ test vectors).
const RAD = Math.PI / 180.0;
export const TURKIYE_SAAT_FARKI = 3.0;
export const IMSAK_ACISI = 18.0;
export const YATSI_ACISI = 17.0;
export const GUNES_ACISI = 0.833;
export const IKINDI_GOLGE = 1.0;
export const TEMKINLER = [0, -7, 5, 4, 7, 0];
// Seconds added to each time before the adjustments: the official Öğle runs earlier and İkindi
// later than this calculation gives, by about a second (measured over the official tables).
export const SANIYE_DUZELTMELERI = [0, 0, -1.2, 1.4, 0, 0];

function dereceKalani(x, mod) {
  const k = x % mod;  // same sign as x, as std::fmod
  return k < 0 ? k + mod : k;
}

// Julian day at 0h UT of a date.
export function julyenGunu(yil, ay, gun) {
  let y = yil;
  let m = ay;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const a = Math.trunc(y / 100);
  const b = 2 - a + Math.trunc(a / 4);
  return Math.floor(365.25 * (y + 4716)) + Math.floor(30.6001 * (m + 1)) + gun + b - 1524.5;
}

// Declination (radians) and equation of time (hours) at a Julian day.
export function gunesKonumu(jd) {
  const d = jd - 2451545.0;
  const g = dereceKalani(357.529 + 0.98560028 * d, 360.0);
  const q = dereceKalani(280.459 + 0.98564736 * d, 360.0);
  const l = dereceKalani(q + 1.915 * Math.sin(g * RAD) + 0.020 * Math.sin(2 * g * RAD), 360.0);
  const e = 23.439 - 0.00000036 * d;
  const sagYukselis = dereceKalani(
    Math.atan2(Math.cos(e * RAD) * Math.sin(l * RAD), Math.cos(l * RAD)) / RAD / 15.0, 24.0);
  const denklem = dereceKalani(q / 15.0 - sagYukselis + 12.0, 24.0) - 12.0;
  return { egim: Math.asin(Math.sin(e * RAD) * Math.sin(l * RAD)), denklem };
}

function saatAcisi(yukseklik, enlem, egim) {
  const pay = Math.sin(yukseklik * RAD) - Math.sin(egim) * Math.sin(enlem * RAD);
  const payda = Math.cos(egim) * Math.cos(enlem * RAD);
  const oran = Math.min(1.0, Math.max(-1.0, pay / payda));
  return Math.acos(oran) / RAD / 15.0;
}

// The six times before rounding, in minutes of the day with the adjustments added. The longitude
// only shifts all six by −4 minutes per degree.
export function hamDakikalar(gunes, enlem, boylam) {
  const ogle = 12.0 + TURKIYE_SAAT_FARKI - boylam / 15.0 - gunes.denklem;
  const ikindiYuksekligi =
    Math.atan(1.0 / (IKINDI_GOLGE + Math.tan(Math.abs(enlem * RAD - gunes.egim)))) / RAD;
  const saatler = [
    ogle - saatAcisi(-IMSAK_ACISI, enlem, gunes.egim),
    ogle - saatAcisi(-GUNES_ACISI, enlem, gunes.egim),
    ogle,
    ogle + saatAcisi(ikindiYuksekligi, enlem, gunes.egim),
    ogle + saatAcisi(-GUNES_ACISI, enlem, gunes.egim),
    ogle + saatAcisi(-YATSI_ACISI, enlem, gunes.egim),
  ];
  return saatler.map((s, i) => s * 60.0 + SANIYE_DUZELTMELERI[i] / 60.0 + TEMKINLER[i]);
}

// The rounded minutes of the day (0..1439), as vakit_hesapla.
export function vakitHesapla(yil, ay, gun, enlem, boylam) {
  return hamDakikalar(gunesKonumu(julyenGunu(yil, ay, gun)), enlem, boylam)
    .map((x) => dereceKalani(Math.floor(x + 0.5), 1440.0));
}

export const saatMetni = (d) =>
  `${String(Math.floor(d / 60)).padStart(2, '0')}:${String(d % 60).padStart(2, '0')}`;
