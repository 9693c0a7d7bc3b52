// Sayfa testlerinin sahte köprüsü: WebDriver'ın executeScript'iyle sayfaya kurulur, kaydedilmiş
// cevapları verir ve her çağrıyı (işlem ve argümanlar) sırasıyla window.__sahte.cagrilar'a yazar.
"use strict";

// Bu fonksiyon sayfanın içinde çalışır: dışarıdaki hiçbir şeye dayanmaz.
// ayar.cevaplar: işlem adı → cevap; "ilceler" için il_id → cevap. ayar.durum: durum kaydı.
// ayar.olay false ise "telvaru-hazir" yollanmaz (sayfanın yoklaması köprüyü kendisi bulmalı).
function sahte_kopruyu_kur(ayar) {
  const sahte = {
    cagrilar: [],
    durum: ayar.durum,
    cevaplar: ayar.cevaplar || {},
    bekleyen: {}, // işlem adı → true: cevap, serbest_birak() çağrılana dek bekletilir
    _askida: [],
  };
  const kopya = (x) => (x === undefined ? null : JSON.parse(JSON.stringify(x)));
  const cevap_bul = (islem, argumanlar) => {
    if (islem === "durum") return sahte.durum;
    const c = sahte.cevaplar[islem];
    if (islem === "ilceler") {
      const liste = c && c[String(argumanlar[0])];
      return liste || { ok: false, mesaj: "İlçe listesi alınamadı. İnternet bağlantısını kontrol edin." };
    }
    return c === undefined ? { ok: true } : c;
  };
  sahte.serbest_birak = () => {
    const askida = sahte._askida.splice(0);
    for (const f of askida) f();
  };
  window.__sahte = sahte;
  window.telvaru = {
    cagir(islem, ...argumanlar) {
      sahte.cagrilar.push([islem, ...kopya(argumanlar)]);
      const cevap = kopya(cevap_bul(islem, argumanlar));
      if (sahte.bekleyen[islem]) return new Promise((coz) => sahte._askida.push(() => coz(cevap)));
      return Promise.resolve(cevap);
    },
  };
  if (ayar.olay !== false) window.dispatchEvent(new Event("telvaru-hazir"));
}

module.exports = { sahte_kopruyu_kur };
