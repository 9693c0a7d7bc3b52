// The daily volume program's editor: adding, changing and removing steps, the two switches and the
// day's volume curve. Saves through "program_kaydet" and draws the normalised steps it returns.
"use strict";

const program = {
  taslak: [], // the steps being edited: {dk: number or null, metin: the time field, yuzde}
  acik: true,
  baslat: true,
  degisti: false, // the user is editing; status records leave the draft alone
  _anahtar: "", // the program the draft was loaded from (steps and switches)
  _beklenen: null, // until the saved program shows in a status record: {anahtar, son}
  baslat_alt: "",
};

function _taslak_yukle(adimlar) {
  program.taslak = duzgun_adimlar(adimlar).map(([dk, yz]) => ({ dk, metin: dakika_saat(dk), yuzde: yz }));
}

// The status record of every second keeps a draft that is not being edited up to date.
function program_durumdan(p) {
  if (!p) return;
  program.baslat_alt = p.baslat_alt || "";
  yaz($("pr-baslat-alt"), program.baslat_alt);
  if (program.degisti) return;
  const anahtar = JSON.stringify([p.adimlar, p.acik, p.baslat]);
  if (program._anahtar === anahtar) return;
  // A record that arrives just after a save may have been made before it: until the saved program
  // shows in a status record (3 seconds at most) an older program does not replace the draft.
  if (program._beklenen) {
    if (anahtar !== program._beklenen.anahtar && Date.now() < program._beklenen.son) return;
    program._beklenen = null;
  }
  program._anahtar = anahtar;
  _taslak_yukle(p.adimlar);
  program.acik = !!p.acik;
  program.baslat = !!p.baslat;
  program_ciz();
}

function program_ac() {
  program_ciz();
}

function _yuzde_secimi(secili) {
  const s = document.createElement("select");
  s.className = "pr-yuzde";
  s.setAttribute("aria-label", "Ses düzeyi");
  for (let y = 0; y <= 100; y += 5) {
    const o = document.createElement("option");
    o.value = String(y);
    o.textContent = y === 0 ? "%0 · kapanış" : "%" + y;
    s.appendChild(o);
  }
  // A hand-written value that is no multiple of 5 shows too.
  if (!Array.from(s.options).some((o) => Number(o.value) === secili)) {
    const o = document.createElement("option");
    o.value = String(secili);
    o.textContent = "%" + secili;
    s.appendChild(o);
  }
  s.value = String(secili);
  return s;
}

function program_ciz() {
  $("pr-acik").checked = program.acik;
  $("pr-baslat").checked = program.baslat;
  sinif($("gorunum-program"), "program-kapali", !program.acik);
  const liste = $("pr-adimlar");
  liste.replaceChildren();
  program.taslak.forEach((a, i) => {
    const li = document.createElement("li");
    li.className = "adim";
    sinif(li, "kapanis", a.yuzde <= 0);
    const saat = document.createElement("input");
    saat.type = "text";
    saat.className = "pr-saat";
    saat.value = a.metin;
    saat.maxLength = 5;
    saat.inputMode = "numeric";
    saat.placeholder = "SS:DD";
    saat.setAttribute("aria-label", "Saat");
    sinif(saat, "hatali", a.dk == null);
    saat.addEventListener("input", () => {
      a.metin = saat.value;
      a.dk = saat_dakika(saat.value);
      sinif(saat, "hatali", a.dk == null);
      _degisti();
    });
    const yuzde = _yuzde_secimi(a.yuzde);
    yuzde.addEventListener("change", () => {
      a.yuzde = Number(yuzde.value);
      sinif(li, "kapanis", a.yuzde <= 0);
      _degisti();
    });
    const sil = document.createElement("button");
    sil.type = "button";
    sil.className = "dugme sade kucuk pr-sil";
    sil.textContent = "Sil";
    sil.title = "Bu saati sil";
    sil.addEventListener("click", () => {
      program.taslak.splice(i, 1);
      _degisti();
      program_ciz();
    });
    li.append(saat, yuzde, sil);
    liste.appendChild(li);
  });
  goster($("pr-bos"), program.taslak.length === 0);
  _onizleme_ciz();
}

function _onizleme_ciz() {
  const adimlar = program.taslak.filter((a) => a.dk != null).map((a) => [a.dk, a.yuzde]);
  const d = sayfa.durum && sayfa.durum.program;
  // The steps that start the music are known for the saved program only, not for a draft.
  const baslatanlar = d && !program.degisti ? d.baslatanlar : [];
  egri_ciz($("pr-egri"), adimlar, { yukseklik: 110, simdi_dk: d ? d.simdi_dk : undefined, baslatanlar });
}

function _degisti() {
  program.degisti = true;
  yaz($("pr-mesaj"), "");
  _onizleme_ciz();
}

function _yeni_adim() {
  // An hour after the last step; noon when the day is full.
  const dolu = new Set(program.taslak.map((a) => a.dk));
  const son = program.taslak.reduce((m, a) => (a.dk != null && a.dk > m ? a.dk : m), -1);
  let dk = son >= 0 ? son + 60 : 720;
  if (dk >= GUN_DK) dk = 720;
  while (dolu.has(dk) && dk < GUN_DK - 1) dk += 1;
  return { dk, metin: dakika_saat(dk), yuzde: 50 };
}

function _mesaj(oge, metin, tur) {
  yaz(oge, metin);
  oge.dataset.tur = tur;
}

async function program_kaydet() {
  const hatali = program.taslak.find((a) => a.dk == null);
  if (hatali) {
    _mesaj($("pr-mesaj"), "Saatleri SS:DD biçiminde yazın, örneğin 07:30.", "hata");
    return;
  }
  const adimlar = program.taslak.map((a) => [a.dk, a.yuzde]);
  const dugme = $("pr-kaydet");
  dugme.disabled = true;
  const cevap = await cagir("program_kaydet", adimlar, program.acik, program.baslat);
  dugme.disabled = false;
  if (!cevap.ok) {
    _mesaj($("pr-mesaj"), cevap.mesaj || BAGLANTI_YOK, "hata");
    return;
  }
  // The program returns the normalised steps: what is shown is exactly what was saved.
  _taslak_yukle(cevap.adimlar);
  program.degisti = false;
  program._anahtar = JSON.stringify([cevap.adimlar, program.acik, program.baslat]);
  program._beklenen = { anahtar: program._anahtar, son: Date.now() + 3000 };
  program_ciz();
  _mesaj($("pr-mesaj"), "Program kaydedildi.", "basari");
}

function program_bagla() {
  $("pr-acik").addEventListener("change", () => {
    program.acik = $("pr-acik").checked;
    sinif($("gorunum-program"), "program-kapali", !program.acik);
    _degisti();
  });
  $("pr-baslat").addEventListener("change", () => {
    program.baslat = $("pr-baslat").checked;
    _degisti();
  });
  $("pr-ekle").addEventListener("click", () => {
    program.taslak.push(_yeni_adim());
    _degisti();
    program_ciz();
    const alanlar = document.querySelectorAll("#pr-adimlar .pr-saat");
    if (alanlar.length) alanlar[alanlar.length - 1].focus();
  });
  $("pr-kaydet").addEventListener("click", program_kaydet);
  $("pr-vazgec").addEventListener("click", () => {
    program.degisti = false;
    program._anahtar = "";
    yaz($("pr-mesaj"), "");
    if (sayfa.durum) program_durumdan(sayfa.durum.program);
  });
}
