// The page's small drawing helpers: finding elements, writing a text only when it changed, the
// editor's time format and the SVG picture of the day's volume curve.
"use strict";

const SVG_AD = "http://www.w3.org/2000/svg";
const GUN_DK = 1440;
const EGRI_GENISLIK = 300; // the curve's drawing width in SVG units

function $(kimlik) {
  return document.getElementById(kimlik);
}

// Written only when different, so the redraw every second leaves an unchanged DOM alone.
function yaz(oge, metin) {
  const yeni = metin == null ? "" : String(metin);
  if (oge.textContent !== yeni) oge.textContent = yeni;
}

function goster(oge, gorunsun) {
  if (oge.hidden === gorunsun) oge.hidden = !gorunsun;
}

function sinif(oge, ad, acik) {
  oge.classList.toggle(ad, !!acik);
}

// For the editor's time field: minute of the day → "HH:MM".
function dakika_saat(dk) {
  const s = Math.floor(dk / 60);
  const d = dk % 60;
  return String(s).padStart(2, "0") + ":" + String(d).padStart(2, "0");
}

// "7:30", "07:30", "0730", "7.30" → minute of the day; unreadable or out-of-day times → null.
function saat_dakika(metin) {
  const m = /^\s*(\d{1,2})\s*[:.]?\s*(\d{2})\s*$/.exec(String(metin));
  if (!m) return null;
  const s = Number(m[1]);
  const d = Number(m[2]);
  if (s > 23 || d > 59) return null;
  return s * 60 + d;
}

// The running pause's countdown: seconds → "4:05" or "1:02:05".
function geri_sayim(saniye) {
  const t = Math.max(0, Math.ceil(Number(saniye) || 0));
  const s = Math.floor(t / 3600);
  const d = Math.floor((t % 3600) / 60);
  const n = String(t % 60).padStart(2, "0");
  return s > 0 ? s + ":" + String(d).padStart(2, "0") + ":" + n : d + ":" + n;
}

function svg_oge(ad, nitelikler) {
  const o = document.createElementNS(SVG_AD, ad);
  for (const [k, v] of Object.entries(nitelikler)) o.setAttribute(k, String(v));
  return o;
}

// The usable [minute, percent] pairs, sorted by minute. The curve draws readable steps only.
function duzgun_adimlar(adimlar) {
  const sonuc = [];
  for (const a of Array.isArray(adimlar) ? adimlar : []) {
    if (!Array.isArray(a) || a.length < 2) continue;
    const dk = Number(a[0]);
    const yz = Number(a[1]);
    if (!Number.isFinite(dk) || !Number.isFinite(yz) || dk < 0 || dk >= GUN_DK) continue;
    sonuc.push([dk, Math.max(0, Math.min(100, yz))]);
  }
  return sonuc.sort((x, y) => x[0] - y[0]);
}

// The day's volume curve: each step holds the volume until the next; before the first step the
// day before's last step is in force. simdi_dk marks the current minute, baslatanlar the steps
// that start the music.
function egri_ciz(kap, adimlar, secenek = {}) {
  const G = EGRI_GENISLIK;
  const Y = secenek.yukseklik || 86;
  const ust = 8;
  const alt = Y - 20;
  const x = (dk) => (dk / GUN_DK) * G;
  const y = (yz) => alt - (yz / 100) * (alt - ust);
  const liste = duzgun_adimlar(adimlar);
  const svg = svg_oge("svg", { viewBox: `0 0 ${G} ${Y}`, role: "img" });
  svg.setAttribute("aria-label", "Günün ses eğrisi");

  for (const yz of [0, 50, 100]) {
    svg.appendChild(svg_oge("line", { x1: 0, x2: G, y1: y(yz), y2: y(yz), class: "egri-izgara" }));
  }
  for (let s = 0; s <= 24; s += 6) {
    const xs = Math.min(G - 8, Math.max(8, x(s * 60)));
    svg.appendChild(svg_oge("line", { x1: x(s * 60), x2: x(s * 60), y1: alt, y2: alt + 3, class: "egri-izgara" }));
    const yazi = svg_oge("text", { x: xs, y: Y - 4, class: "egri-yazi", "text-anchor": "middle" });
    yazi.textContent = String(s).padStart(2, "0");
    svg.appendChild(yazi);
  }

  if (liste.length > 0) {
    const son = liste[liste.length - 1][1];
    let yol = `M0 ${y(son)}`;
    for (const [dk, yz] of liste) yol += ` H${x(dk)} V${y(yz)}`;
    yol += ` H${G}`;
    svg.appendChild(svg_oge("path", { d: `${yol} V${alt} H0 Z`, class: "egri-alan" }));
    svg.appendChild(svg_oge("path", { d: yol, class: "egri-cizgi" }));
    const baslatan = new Set(Array.isArray(secenek.baslatanlar) ? secenek.baslatanlar : []);
    for (const [dk, yz] of liste) {
      let tur = "egri-nokta";
      if (yz <= 0) tur += " kapanis";
      else if (baslatan.has(dk)) tur += " baslatan";
      svg.appendChild(svg_oge("circle", { cx: x(dk), cy: y(yz), r: 3, class: tur }));
    }
  }

  const simdi = svg_oge("line", { y1: ust - 4, y2: alt, class: "egri-simdi" });
  svg.appendChild(simdi);
  kap.replaceChildren(svg);
  egri_simdi(kap, secenek.simdi_dk);
}

// Moves the curve's line of the current minute (hidden when the minute is not known).
function egri_simdi(kap, simdi_dk) {
  const cizgi = kap.querySelector(".egri-simdi");
  if (!cizgi) return;
  const var_mi = Number.isFinite(simdi_dk);
  const xs = var_mi ? String((simdi_dk / GUN_DK) * EGRI_GENISLIK) : "0";
  if (cizgi.getAttribute("x1") !== xs) {
    cizgi.setAttribute("x1", xs);
    cizgi.setAttribute("x2", xs);
  }
  if (cizgi.hasAttribute("hidden") === var_mi) cizgi.toggleAttribute("hidden", !var_mi);
}
