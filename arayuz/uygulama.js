// Sayfanın ana betiği: köprü hazır olunca bir kez "baslangic", sonra her saniye "durum" çağırır ve
// "Bugün" görünümünü durum kaydından yeniden çizer. Kayıttaki metinler olduğu gibi gösterilir.
"use strict";

const sayfa = {
  baslangic: null, // "baslangic" cevabı (otomatik_destek, surum, cihaz)
  durum: null, // son çizilen durum kaydı
  gorunum: "bugun",
  _dongu: null, // bir sonraki "durum" çağrısının zamanlayıcısı
  _suruyor: false, // bir "durum" çağrısı cevap bekliyor
  _yeniden: false, // o çağrı bitince hemen bir yenisi yapılacak
  _nesil: 0, // köprü her yeniden hazır olduğunda artar; eski döngü kendini bırakır
};

// ---- Görünümler

function gorunum_sec(ad) {
  sayfa.gorunum = ad;
  for (const d of document.querySelectorAll(".sekme")) {
    const secili = d.dataset.gorunum === ad;
    sinif(d, "secili", secili);
    d.setAttribute("aria-selected", secili ? "true" : "false");
  }
  for (const g of ["bugun", "program", "ayarlar"]) goster($("gorunum-" + g), g === ad);
  if (ad === "ayarlar") ayarlar_ac();
  if (ad === "program") program_ac();
}

// ---- Bugün görünümü

function vakitleri_ciz(satirlar, ezan) {
  // Süren (test olmayan) bir sessizliğin vakti "sıradaki" değil "şu an" diye işaretlenir.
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
  // Halka, sessizliğin kalan payını gösterir: 1'den 0'a iner.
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
  const anahtar = JSON.stringify([p.adimlar, p.simdi_dk, p.baslatanlar]);
  if (anahtar !== _son_egri) {
    _son_egri = anahtar;
    egri_ciz($("program-egri"), p.adimlar, { simdi_dk: p.simdi_dk, baslatanlar: p.baslatanlar });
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
        if (!cevap.ok) bant_goster(cevap.mesaj || BAGLANTI_YOK);
      });
      kutu.appendChild(d);
    }
    kap.appendChild(kutu);
  }
}

function durumu_ciz(d) {
  sayfa.durum = d;
  yaz($("saat"), d.saat);
  yaz($("tarih"), d.tarih);
  yaz($("konum"), d.konum ? d.konum : "İlçe seçin");
  sinif($("konum"), "bos", !d.konum);
  uyarilari_ciz(d.uyarilar);
  ezani_ciz(d.ezan);
  sonrakini_ciz(d.sonraki);
  vakitleri_ciz(d.vakitler, d.ezan);
  program_ozetini_ciz(d.program);
  program_durumdan(d.program);
  ayarlar_durumdan(d);
  document.body.dataset.hazir = "evet";
}

// ---- Bağlantı bandı

function bant_goster(mesaj) {
  yaz($("baglanti"), mesaj || "");
  goster($("baglanti"), !!mesaj);
}

// ---- Köprüyle konuşan döngü

// Cevapsız kalan bir "durum" döngüyü durdurmasın: 10 saniyede gelmeyen cevap hata sayılır.
function _sureli(soz, ms) {
  return Promise.race([soz, new Promise((coz) => setTimeout(() => coz({ ok: false, mesaj: BAGLANTI_YOK }), ms))]);
}

// Aynı anda tek "durum" çağrısı yürür; araya giren istek, o bitince hemen yeni bir çağrı yapar.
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
  if (d && typeof d.saat === "string" && Array.isArray(d.vakitler)) {
    bant_goster("");
    try {
      durumu_ciz(d);
    } catch (hata) {
      console.error(hata);
    }
    // Saat değişir değişmez görünsün diye bir sonraki çağrı saniye başından hemen sonraya denk gelir.
    if (Number.isFinite(d.simdi_ms)) bekle = Math.min(1000, Math.max(250, 1040 - (d.simdi_ms % 1000)));
  } else {
    bant_goster((d && d.mesaj) || BAGLANTI_YOK);
  }
  sayfa._dongu = setTimeout(() => durumu_al(nesil), bekle);
}

async function basla() {
  sayfa._nesil += 1;
  const nesil = sayfa._nesil;
  clearTimeout(sayfa._dongu);
  const b = await cagir("baslangic");
  if (nesil !== sayfa._nesil) return;
  if (b.ok) {
    sayfa.baslangic = b;
    yaz($("surum"), `Telvaru ${b.surum || ""} · cihaz ${b.cihaz || ""}`);
    goster($("ay-otomatik-kart"), !!b.otomatik_destek);
  } else {
    bant_goster(b.mesaj || BAGLANTI_YOK);
  }
  durumu_al(nesil);
}

// ---- Düğmeler

async function basit_islem(islem) {
  const cevap = await cagir(islem);
  if (!cevap.ok) bant_goster(cevap.mesaj || BAGLANTI_YOK);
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
  program_bagla();
  ayarlar_bagla();
}

document.addEventListener("DOMContentLoaded", () => {
  dugmeleri_bagla();
  gorunum_sec("bugun");
  kopruyu_bekle(basla);
});
