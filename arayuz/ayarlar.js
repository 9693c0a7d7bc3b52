// The settings view: province and district ("iller", "ilceler"), the mode, the notice at the start
// of a pause, the minutes, the prayers and start at login. Reads through "ayarlar", saves through "ayarlar_kaydet" and shows the
// answer's message. Save waits while the form is still being filled (a district list that loads
// holds no district yet) and while a save awaits its answer.
"use strict";

// So that the prayer choice can be drawn before a status record arrives; the names then come from it.
const VAKIT_KODLARI = [
  ["Imsak", "Sabah"],
  ["Ogle", "Öğle"],
  ["Ikindi", "İkindi"],
  ["Aksam", "Akşam"],
  ["Yatsi", "Yatsı"],
];

const ayar = {
  kayit: null, // the settings record last read
  iller: null, // the list of a successful "iller" answer
  degisti: false,
  _ilce_sirasi: 0, // only the district list asked for last is drawn
  _okunuyor: 0, // "ayarlar" and "iller" reads of the view that await their answers
  _ilce_bekleniyor: false, // the district list asked for last has not come yet
  _kaydediliyor: false, // an "ayarlar_kaydet" awaits its answer
};

function _kayit_bekler() {
  return ayar._okunuyor > 0 || ayar._ilce_bekleniyor || ayar._kaydediliyor;
}

function _kaydet_dugmesi() {
  $("ay-kaydet").disabled = _kayit_bekler();
}

function _secenek(deger, metin, ad) {
  const o = document.createElement("option");
  o.value = deger;
  o.textContent = metin;
  if (ad != null) o.dataset.ad = ad;
  return o;
}

function _mesaj_yaz(metin, tur) {
  const m = $("ay-mesaj");
  yaz(m, metin);
  m.dataset.tur = tur || "";
}

function _vakit_adlari() {
  const satirlar = sayfa.durum && Array.isArray(sayfa.durum.vakitler) ? sayfa.durum.vakitler : [];
  return VAKIT_KODLARI.map(([kod, ad]) => {
    const s = satirlar.find((v) => v.kod === kod);
    return [kod, s && s.ad ? s.ad : ad];
  });
}

function _vakitleri_kur(secili) {
  const kap = $("ay-vakitler");
  kap.replaceChildren();
  for (const [kod, ad] of _vakit_adlari()) {
    const l = document.createElement("label");
    l.className = "vakit-kutu";
    const k = document.createElement("input");
    k.type = "checkbox";
    k.value = kod;
    k.checked = !!(secili && secili[kod]);
    const s = document.createElement("span");
    s.textContent = ad;
    l.append(k, s);
    kap.appendChild(l);
  }
}

// When the status record's prayer names change (the first record) the check boxes are renamed.
function ayarlar_durumdan() {
  const adlar = _vakit_adlari();
  document.querySelectorAll("#ay-vakitler .vakit-kutu").forEach((l, i) => {
    if (adlar[i]) yaz(l.querySelector("span"), adlar[i][1]);
  });
}

function _formu_doldur(a) {
  $("ay-once").value = a.once_dk != null ? String(a.once_dk) : "";
  $("ay-sonra").value = a.sonra_dk != null ? String(a.sonra_dk) : "";
  for (const r of document.querySelectorAll('input[name="mod"]')) r.checked = r.value === (a.mod || "duraklat");
  $("ay-spotify").checked = !!a.sadece_spotify;
  // A settings file from before the notice knows no "bildirim": the notice is on.
  $("ay-bildirim").checked = a.bildirim !== false;
  $("ay-otomatik").checked = !!a.otomatik_baslat;
  _vakitleri_kur(a.vakitler || {});
}

function _illeri_doldur() {
  const s = $("ay-il");
  const a = ayar.kayit || {};
  s.replaceChildren();
  if (ayar.iller) {
    if (!ayar.iller.some((il) => il.id === a.sehir_id)) s.appendChild(_secenek("", "İl seçin", ""));
    for (const il of ayar.iller) s.appendChild(_secenek(il.id, il.gorunen || il.ad, il.ad));
  } else if (a.sehir_id) {
    // No list: the saved province stays selected, so a save keeps it.
    s.appendChild(_secenek(a.sehir_id, a.sehir_adi || a.sehir_id, a.sehir_adi || ""));
  }
  s.value = a.sehir_id && Array.from(s.options).some((o) => o.value === a.sehir_id) ? a.sehir_id : "";
}

async function _ilceleri_getir(il_id, secili_id, yedek) {
  const sira = ++ayar._ilce_sirasi;
  const s = $("ay-ilce");
  s.replaceChildren(_secenek("", il_id ? "Yükleniyor…" : "Önce il seçin", ""));
  s.disabled = true;
  ayar._ilce_bekleniyor = !!il_id;
  _kaydet_dugmesi();
  if (!il_id) return;
  const cevap = await cagir("ilceler", il_id);
  if (sira !== ayar._ilce_sirasi) return;
  ayar._ilce_bekleniyor = false;
  _kaydet_dugmesi();
  s.replaceChildren();
  s.disabled = false;
  if (!cevap.ok || !Array.isArray(cevap.liste)) {
    _mesaj_yaz(cevap.mesaj || BAGLANTI_YOK, "hata");
    if (yedek && yedek.id) s.appendChild(_secenek(yedek.id, yedek.ad || yedek.id, yedek.ad || ""));
    else s.appendChild(_secenek("", "İlçe listesi yok", ""));
    return;
  }
  if (!cevap.liste.some((i) => i.id === secili_id)) s.appendChild(_secenek("", "İlçe seçin", ""));
  for (const i of cevap.liste) s.appendChild(_secenek(i.id, i.gorunen || i.ad, i.ad));
  s.value = cevap.liste.some((i) => i.id === secili_id) ? secili_id : "";
}

// The saved settings are read again whenever the view opens; an unfinished edit is kept.
async function ayarlar_ac() {
  if (ayar.degisti && ayar.kayit) return;
  const form = $("ayar-formu");
  form.dataset.yuklendi = ""; // "evet" once the lists are in too
  ayar._okunuyor += 1;
  _kaydet_dugmesi();
  let a;
  try {
    const cevap = await cagir("ayarlar");
    if (!cevap.ok || !cevap.ayarlar) {
      _mesaj_yaz(cevap.mesaj || BAGLANTI_YOK, "hata");
      return;
    }
    ayar.kayit = cevap.ayarlar;
    _formu_doldur(ayar.kayit);
    a = ayar.kayit;
    // Until the lists arrive (the network may be slow) the saved province and district show.
    _illeri_doldur();
    if (a.ilce_id) $("ay-ilce").replaceChildren(_secenek(a.ilce_id, a.ilce_adi || a.ilce_id, a.ilce_adi || ""));
    if (!ayar.iller) {
      const iller = await cagir("iller");
      if (iller.ok && Array.isArray(iller.liste)) ayar.iller = iller.liste;
      else _mesaj_yaz(iller.mesaj || BAGLANTI_YOK, "hata");
    }
    _illeri_doldur();
  } finally {
    ayar._okunuyor -= 1;
    _kaydet_dugmesi();
  }
  await _ilceleri_getir(a.sehir_id, a.ilce_id, { id: a.ilce_id, ad: a.ilce_adi });
  form.dataset.yuklendi = "evet";
}

// A minutes field goes as a number when it holds a whole number, else as typed, for the program to refuse with its reason.
function _dakika_degeri(alan) {
  const v = alan.value.trim();
  return /^-?\d+$/.test(v) ? Number(v) : v;
}

function ayar_verisi() {
  const il = $("ay-il").selectedOptions[0];
  const ilce = $("ay-ilce").selectedOptions[0];
  const mod = document.querySelector('input[name="mod"]:checked');
  const vakitler = {};
  for (const k of document.querySelectorAll("#ay-vakitler input")) vakitler[k.value] = k.checked;
  const veri = {
    sehir_id: il ? il.value : "",
    sehir_adi: il ? il.dataset.ad || "" : "",
    ilce_id: ilce ? ilce.value : "",
    ilce_adi: ilce ? ilce.dataset.ad || "" : "",
    mod: mod ? mod.value : "duraklat",
    sadece_spotify: $("ay-spotify").checked,
    bildirim: $("ay-bildirim").checked,
    once_dk: _dakika_degeri($("ay-once")),
    sonra_dk: _dakika_degeri($("ay-sonra")),
    vakitler,
  };
  if (sayfa.baslangic && sayfa.baslangic.otomatik_destek) veri.otomatik_baslat = $("ay-otomatik").checked;
  return veri;
}

async function ayarlari_kaydet(olay) {
  if (olay) olay.preventDefault();
  if (_kayit_bekler()) return;
  ayar._kaydediliyor = true;
  _kaydet_dugmesi();
  _mesaj_yaz("", "");
  let cevap;
  try {
    cevap = await cagir("ayarlar_kaydet", ayar_verisi());
  } finally {
    ayar._kaydediliyor = false;
    _kaydet_dugmesi();
  }
  if (!cevap.ok) {
    _mesaj_yaz(cevap.mesaj || BAGLANTI_YOK, "hata");
    return;
  }
  _mesaj_yaz(cevap.mesaj || "", cevap.uyari ? "uyari" : "basari");
  ayar.degisti = false;
  // The program may have applied the limits (45 → 30, say): show what was saved.
  const yeni = await cagir("ayarlar");
  if (yeni.ok && yeni.ayarlar) {
    ayar.kayit = yeni.ayarlar;
    _formu_doldur(ayar.kayit);
  }
  durumu_al(sayfa._nesil);
}

function ayarlar_bagla() {
  _vakitleri_kur({});
  $("ay-ilce").replaceChildren(_secenek("", "Önce il seçin", ""));
  $("ay-il").addEventListener("change", () => {
    ayar.degisti = true;
    _mesaj_yaz("", "");
    _ilceleri_getir($("ay-il").value, "", null);
  });
  $("ayar-formu").addEventListener("input", () => {
    ayar.degisti = true;
  });
  $("ayar-formu").addEventListener("submit", ayarlari_kaydet);
}
