// The bridge between the page and the program, injected by the window shell at document start.
// It defines window.telvaru.cagir(islem, ...argumanlar), which answers a Promise of the program's
// answer and never rejects: a transport failure resolves to null, which the page's bridge client
// (kopru_istemci.js, the one holder of the "no connection" text) turns into that answer.
// Each call is posted as JSON {id, cagri}. In the WebKit shells (WebKitGTK on Linux, WKWebView on
// macOS) it goes to the message handler "telvaru" and the shell hands the answer back through
// window.__telvaru_cevap(id, cevap); in WebView2 (Windows) it goes through
// window.chrome.webview.postMessage and the answer comes back as a message {id, cevap} on
// window.chrome.webview.
(function () {
  "use strict";
  if (window.__telvaru_cevap) return;

  const bekleyenler = new Map();
  let sonraki = 1;

  const webview2 = window.chrome && window.chrome.webview;

  function gonder(metin) {
    if (webview2) {
      webview2.postMessage(metin);
      return;
    }
    const isleyiciler = window.webkit && window.webkit.messageHandlers;
    const isleyici = isleyiciler && isleyiciler.telvaru;
    if (!isleyici) throw new Error("köprü yok");
    isleyici.postMessage(metin);
  }

  Object.defineProperty(window, "__telvaru_cevap", {
    value: function (id, cevap) {
      const coz = bekleyenler.get(id);
      if (!coz) return;
      bekleyenler.delete(id);
      coz(cevap && typeof cevap === "object" ? cevap : null);
    },
    writable: false,
    configurable: false,
  });

  if (webview2) {
    webview2.addEventListener("message", (olay) => {
      const veri = olay.data;
      if (veri && typeof veri === "object") window.__telvaru_cevap(veri.id, veri.cevap);
    });
  }

  window.telvaru = {
    cagir(islem, ...argumanlar) {
      return new Promise((coz) => {
        const id = sonraki++;
        bekleyenler.set(id, coz);
        try {
          gonder(JSON.stringify({ id: id, cagri: [islem, ...argumanlar] }));
        } catch (e) {
          bekleyenler.delete(id);
          coz(null);
        }
      });
    },
  };

  window.dispatchEvent(new Event("telvaru-hazir"));
})();
