// The page tests' fake bridge: installed into the page through WebDriver's executeScript, it gives
// recorded answers and writes every call (operation and arguments) in order to window.__sahte.cagrilar.
"use strict";

// This function runs inside the page and relies on nothing outside it.
// ayar.cevaplar: operation → answer; for "ilceler" il_id → answer. ayar.durum: the status record.
// With ayar.olay false no "telvaru-hazir" is sent (the page's poll must find the bridge itself).
function sahte_kopruyu_kur(ayar) {
  const sahte = {
    cagrilar: [],
    durum: ayar.durum,
    cevaplar: ayar.cevaplar || {},
    bekleyen: {}, // operation → true: its answers wait until serbest_birak()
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
