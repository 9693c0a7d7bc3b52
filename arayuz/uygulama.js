// The page's main script: once the bridge is ready it calls "baslangic" once and, beside it, "durum"
// every second, and redraws the "Bugün" view from the status record, showing its texts as they are;
// it switches between the views (Bugün, Aylık, Ses programı, Ayarlar).
"use strict";

const sayfa = {
  baslangic: null, // the "baslangic" answer (otomatik_destek, surum, cihaz)
  durum: null, // the status record drawn last
  kopru_durumu: false, // a status record has come through the bridge
  gorunum: "bugun",
  _dongu: null, // the timer of the next "durum" call
  _suruyor: false, // a "durum" call awaits its answer
  _yeniden: false, // another call follows at once when that one ends
  _nesil: 0, // grows whenever the bridge is ready again; an older loop lets go
  hata_suresi_ms: 8000, // how long a failed action's message stays unless closed earlier
};

// ---- Views

function gorunum_sec(ad) {
  sayfa.gorunum = ad;
  for (const d of document.querySelectorAll(".sekme")) {
    const secili = d.dataset.gorunum === ad;
    sinif(d, "secili", secili);
    d.setAttribute("aria-selected", secili ? "true" : "false");
  }
  for (const g of ["bugun", "aylik", "program", "ayarlar"]) goster($("gorunum-" + g), g === ad);
  if (ad === "aylik") aylik_ac();
  if (ad === "ayarlar") ayarlar_ac();
  if (ad === "program") program_ac();
}

// ---- The today view

function vakitleri_ciz(satirlar, ezan) {
  // The prayer of a running (non-test) pause reads "şu an" rather than "sıradaki".
  const suruyor = !!ezan && !ezan.test;
  const liste = $("vakit-listesi");
  const satir_listesi = Array.isArray(satirlar) ? satirlar : [];
  while (liste.children.length > satir_listesi.length) liste.lastChild.remove();
  satir_listesi.forEach((v, i) => {
    let li = liste.children[i];
    if (!li) {
      li = document.createElement("li");
      li.innerHTML =
        '<span class="vakit-ad"></span><span class="vakit-durum"></span><span class="vakit-saat"></span>';
      liste.appendChild(li);
    }
    li.dataset.kod = v.kod || "";
    sinif(li, "gecti", v.gecti);
    sinif(li, "kapali", !v.acik);
    sinif(li, "siradaki", v.siradaki);
    yaz(li.querySelector(".vakit-ad"), v.ad);
    yaz(li.querySelector(".vakit-saat"), v.saat == null ? "—" : v.saat);
    let durum = "";
    if (v.siradaki) durum = suruyor ? "şu an" : "sıradaki";
    else if (!v.acik) durum = "sessize alınmaz";
    yaz(li.querySelector(".vakit-durum"), durum);
  });
}

function sonrakini_ciz(s) {
  goster($("sonraki-var"), !!s);
  goster($("sonraki-yok"), !s);
  if (!s) return;
  yaz($("sonraki-ad"), s.ad);
  yaz($("sonraki-saat"), s.saat);
  yaz($("sonraki-kalan"), s.kalan);
  yaz($("sonraki-bilgi"), s.bilgi);
  const oran = Math.max(0, Math.min(1, Number(s.ilerleme) || 0));
  $("sonraki-cubuk").style.setProperty("width", (oran * 100).toFixed(1) + "%");
}

function ezani_ciz(e) {
  goster($("ezan-kart"), !!e);
  goster($("sonraki-kart"), !e);
  if (!e) return;
  yaz($("ezan-ad"), e.ad);
  sinif($("ezan-ad"), "test", e.test);
  yaz($("ezan-baslik"), e.baslik);
  yaz($("ezan-alt"), e.alt);
  yaz($("ezan-geri-sayim"), geri_sayim(e.kalan_sn));
  yaz($("ezan-kart-adi"), e.kart);
  yaz($("ezan-kart-alt"), e.kart_alt);
  // The ring shows the share of the pause still to run: from 1 down to 0.
  const oran = Math.max(0, Math.min(1, Number(e.oran) || 0));
  const cevre = 2 * Math.PI * 44;
  const halka = $("ezan-halka");
  halka.style.setProperty("stroke-dasharray", `${cevre.toFixed(2)}`);
  halka.style.setProperty("stroke-dashoffset", `${(cevre * (1 - oran)).toFixed(2)}`);
}

let _son_egri = "";
function program_ozetini_ciz(p) {
  if (!p) return;
  yaz($("program-ozet"), p.ozet);
  yaz($("program-alt"), p.alt);
  goster($("program-kapanis"), !!p.kapali);
  goster($("program-baslat-satir"), !!p.acik && !!p.baslat);
  yaz($("program-baslat-alt"), p.baslat_alt);
  sinif($("program-egri"), "kapali", !p.acik);
  // The curve is drawn again when the program changes; a new minute moves only its "now" line.
  const anahtar = JSON.stringify([p.adimlar, p.baslatanlar]);
  if (anahtar !== _son_egri) {
    _son_egri = anahtar;
    egri_ciz($("program-egri"), p.adimlar, { simdi_dk: p.simdi_dk, baslatanlar: p.baslatanlar });
  } else {
    egri_simdi($("program-egri"), p.simdi_dk);
  }
}

function uyarilari_ciz(uyarilar) {
  const kap = $("uyarilar");
  const liste = Array.isArray(uyarilar) ? uyarilar : [];
  const anahtar = JSON.stringify(liste);
  if (kap.dataset.anahtar === anahtar) return;
  kap.dataset.anahtar = anahtar;
  kap.replaceChildren();
  for (const u of liste) {
    const kutu = document.createElement("div");
    kutu.className = "uyari";
    kutu.dataset.tur = u.tur || "";
    const metin = document.createElement("p");
    metin.textContent = u.metin || "";
    kutu.appendChild(metin);
    if (u.eylem === "otomasyon") {
      const d = document.createElement("button");
      d.type = "button";
      d.className = "dugme kucuk otomasyon";
      d.textContent = "Otomasyon ayarlarını aç";
      d.addEventListener("click", async () => {
        const cevap = await cagir("otomasyon_ac");
        if (!cevap.ok) hata_goster(cevap.mesaj);
      });
      kutu.appendChild(d);
    }
    kap.appendChild(kutu);
  }
}

// Each part of the view is drawn again only when its part of the record changed: most seconds the
// record differs from the last one in the progress of the next pause at most, and the rest of the
// page is not touched.
const _cizilen = {}; // part → the JSON of what it was drawn from last
function _degisti(parca, ...veri) {
  const anahtar = JSON.stringify(veri);
  if (_cizilen[parca] === anahtar) return false;
  _cizilen[parca] = anahtar;
  return true;
}

function durumu_ciz(d) {
  sayfa.durum = d;
  // A new day (or district) while the month's table is open: today's mark moves with it.
  const ilk = !("gun" in _cizilen);
  if (_degisti("gun", d.tarih, d.konum) && !ilk && sayfa.gorunum === "aylik") aylik_ac();
  if (_degisti("ust", d.saat, d.tarih, d.konum)) {
    yaz($("saat"), d.saat);
    yaz($("tarih"), d.tarih);
    yaz($("konum"), d.konum ? d.konum : "İlçe seçin");
    sinif($("konum"), "bos", !d.konum);
  }
  if (_degisti("uyarilar", d.uyarilar)) uyarilari_ciz(d.uyarilar);
  if (_degisti("ezan", d.ezan)) ezani_ciz(d.ezan);
  if (_degisti("sonraki", d.sonraki)) sonrakini_ciz(d.sonraki);
  if (_degisti("vakitler", d.vakitler, !!d.ezan && !d.ezan.test)) vakitleri_ciz(d.vakitler, d.ezan);
  if (_degisti("program", d.program)) program_ozetini_ciz(d.program);
  program_durumdan(d.program); // keeps its own key, and holds a just-saved draft for a while
  if (_degisti("vakit_adlari", _vakit_adlari())) ayarlar_durumdan(d);
  document.body.dataset.hazir = "evet";
}

// ---- Message band

// Two kinds of message share the band. The "durum" loop's connection message stays while the
// program cannot be reached and goes with the next drawn status record. A failed action's message
// stays until the user closes it or its time is up, whichever comes first; status records leave it
// alone, and while it shows it covers the connection message.
const bant = {
  baglanti: "", // the connection message; "" once a status record was drawn
  hata: "", // the last failed action's message; "" when there is none
  _sure: null, // the timer that removes `hata`
};

function _bant_ciz() {
  const mesaj = bant.hata || bant.baglanti;
  yaz($("bant-metin"), mesaj);
  goster($("bant-kapat"), !!bant.hata);
  goster($("baglanti"), !!mesaj);
}

function baglanti_goster(mesaj) {
  bant.baglanti = mesaj || "";
  _bant_ciz();
}

function hata_goster(mesaj) {
  bant.hata = mesaj || BAGLANTI_YOK;
  clearTimeout(bant._sure);
  bant._sure = setTimeout(hata_kapat, sayfa.hata_suresi_ms);
  _bant_ciz();
}

function hata_kapat() {
  clearTimeout(bant._sure);
  bant.hata = "";
  _bant_ciz();
}

// ---- The loop that talks to the bridge

// An unanswered "durum" must not stop the loop: no answer in 10 seconds counts as a failure. The
// timer goes with the answer, so that no call leaves one behind to wake the page later.
function _sureli(soz, ms) {
  let sayac;
  const sure = new Promise((coz) => {
    sayac = setTimeout(() => coz({ ok: false, mesaj: BAGLANTI_YOK }), ms);
  });
  return Promise.race([soz, sure]).finally(() => clearTimeout(sayac));
}

function durum_kaydi_mi(d) {
  return !!d && typeof d === "object" && typeof d.saat === "string" && Array.isArray(d.vakitler);
}

// The shell hands over the status record of the window's start (window.__telvaru_ilk_durum, read
// only, injected at document start): drawn at once, so that the first frame already shows the
// times; the "durum" loop then asks for the current record and draws it.
function ilk_durumu_ciz() {
  const d = window.__telvaru_ilk_durum;
  if (!durum_kaydi_mi(d)) return;
  try {
    durumu_ciz(JSON.parse(JSON.stringify(d)));
  } catch (hata) {
    console.error(hata);
  }
}

// One "durum" call at a time; a request in between makes a new call as soon as it ends.
async function durumu_al(nesil) {
  if (sayfa._suruyor) {
    sayfa._yeniden = true;
    return;
  }
  if (nesil !== sayfa._nesil) return;
  sayfa._suruyor = true;
  clearTimeout(sayfa._dongu);
  let d;
  try {
    d = await _sureli(cagir("durum"), 10000);
  } finally {
    sayfa._suruyor = false;
  }
  if (nesil !== sayfa._nesil || sayfa._yeniden) {
    sayfa._yeniden = false;
    durumu_al(sayfa._nesil);
    return;
  }
  let bekle = 1000;
  if (durum_kaydi_mi(d)) {
    sayfa.kopru_durumu = true;
    baglanti_goster("");
    try {
      durumu_ciz(d);
    } catch (hata) {
      console.error(hata);
    }
    // The next call lands just after the turn of the second, so a new minute shows at once.
    if (Number.isFinite(d.simdi_ms)) bekle = Math.min(1000, Math.max(250, 1040 - (d.simdi_ms % 1000)));
  } else {
    baglanti_goster((d && d.mesaj) || BAGLANTI_YOK);
  }
  sayfa._dongu = setTimeout(() => durumu_al(nesil), bekle);
}

async function basla() {
  sayfa._nesil += 1;
  const nesil = sayfa._nesil;
  clearTimeout(sayfa._dongu);
  // The status is asked for at once, beside the start record: the first drawing waits for its own
  // answer only.
  durumu_al(nesil);
  const b = await cagir("baslangic");
  if (nesil !== sayfa._nesil) return;
  if (b.ok) {
    sayfa.baslangic = b;
    yaz($("surum"), `Telvaru ${b.surum || ""} · cihaz ${b.cihaz || ""}`);
    goster($("ay-otomatik-kart"), !!b.otomatik_destek);
  } else {
    hata_goster(b.mesaj);
  }
}

// ---- Buttons

async function basit_islem(islem) {
  const cevap = await cagir(islem);
  if (!cevap.ok) hata_goster(cevap.mesaj);
  else if (islem === "test" || islem === "devam") durumu_al(sayfa._nesil);
}

function dugmeleri_bagla() {
  for (const d of document.querySelectorAll(".sekme")) {
    d.addEventListener("click", () => gorunum_sec(d.dataset.gorunum));
  }
  $("konum").addEventListener("click", () => gorunum_sec("ayarlar"));
  $("program-duzenle").addEventListener("click", () => gorunum_sec("program"));
  $("test").addEventListener("click", () => basit_islem("test"));
  $("devam").addEventListener("click", () => basit_islem("devam"));
  $("gizle").addEventListener("click", () => basit_islem("gizle"));
  $("cikis").addEventListener("click", () => basit_islem("cikis"));
  $("bant-kapat").addEventListener("click", hata_kapat);
  aylik_bagla();
  program_bagla();
  ayarlar_bagla();
}

// When no bridge comes within a few seconds the user should not look at an empty window: the
// connection message shows; polling goes on and the first drawn status record removes it.
const KOPRU_SABRI_MS = 3000;

document.addEventListener("DOMContentLoaded", () => {
  dugmeleri_bagla();
  gorunum_sec("bugun");
  ilk_durumu_ciz();
  kopruyu_bekle(basla);
  setTimeout(() => {
    if (!sayfa.kopru_durumu) baglanti_goster(BAGLANTI_YOK);
  }, KOPRU_SABRI_MS);
});
