// The page's one way to the bridge: finds window.telvaru (waiting for it when it is not there at
// load) and turns every call into an answer that never throws.
"use strict";

const BAGLANTI_YOK = "Programla bağlantı kurulamadı.";

function kopru_nesnesi() {
  const k = window.telvaru;
  return k && typeof k.cagir === "function" ? k : null;
}

// Calls a bridge operation; the answer is always an object. Without a bridge, on a rejected call
// or an answer that is no object, the connection failure's answer comes back.
async function cagir(islem, ...argumanlar) {
  const k = kopru_nesnesi();
  if (!k) return { ok: false, mesaj: BAGLANTI_YOK };
  try {
    const cevap = await k.cagir(islem, ...argumanlar);
    if (cevap && typeof cevap === "object") return cevap;
  } catch (_) {
    // The bridge should never reject; if it does, the page shows the connection failure.
  }
  return { ok: false, mesaj: BAGLANTI_YOK };
}

// hazir() runs when the bridge is ready (or set up again). The shell installs the bridge at
// document start and sends "telvaru-hazir"; a missed event is caught by a short poll.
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
    // Often for five seconds, then once a second: the page recovers even from a late bridge.
    setTimeout(yokla, deneme < 50 ? 100 : 1000);
  };
  setTimeout(yokla, 100);
}
