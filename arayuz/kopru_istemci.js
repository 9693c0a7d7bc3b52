// Sayfanın köprüye giden tek yolu: window.telvaru'yu bulur (yüklemede yoksa sonradan gelmesini
// bekler) ve her çağrıyı asla hata fırlatmayan bir cevaba çevirir.
"use strict";

const BAGLANTI_YOK = "Programla bağlantı kurulamadı.";

function kopru_nesnesi() {
  const k = window.telvaru;
  return k && typeof k.cagir === "function" ? k : null;
}

// Köprü işlemini çağırır; cevap her zaman bir nesnedir. Köprü yoksa, çağrı reddedilirse ya da
// nesne olmayan bir şey dönerse bağlantı hatasının cevabı gelir.
async function cagir(islem, ...argumanlar) {
  const k = kopru_nesnesi();
  if (!k) return { ok: false, mesaj: BAGLANTI_YOK };
  try {
    const cevap = await k.cagir(islem, ...argumanlar);
    if (cevap && typeof cevap === "object") return cevap;
  } catch (_) {
    // Köprü reddetmemeli; yine de reddederse sayfa bağlantı hatası gösterir.
  }
  return { ok: false, mesaj: BAGLANTI_YOK };
}

// Köprü hazır olduğunda (ya da yeniden kurulduğunda) hazir() çağrılır. Kabuk köprüyü belge
// başında kurar ve "telvaru-hazir" olayını yollar; olay kaçarsa kısa bir yoklama yakalar.
function kopruyu_bekle(hazir) {
  let bulundu = false;
  const bildir = () => {
    bulundu = true;
    hazir();
  };
  window.addEventListener("telvaru-hazir", () => {
    if (kopru_nesnesi()) bildir();
  });
  if (kopru_nesnesi()) {
    bildir();
    return;
  }
  let deneme = 0;
  const yokla = () => {
    if (bulundu) return;
    if (kopru_nesnesi()) {
      bildir();
      return;
    }
    deneme += 1;
    // İlk beş saniye sık, sonra saniyede bir: köprü geç gelse de sayfa kendini toparlar.
    setTimeout(yokla, deneme < 50 ? 100 : 1000);
  };
  setTimeout(yokla, 100);
}
