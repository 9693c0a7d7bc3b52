// Sayfa testlerinin tarayıcı oturumu: WebKitWebDriver'ı boş bir kapıda başlatır, WebKitGTK'yi
// (telvaru-pencere ya da MiniBrowser) otomasyon kipinde açar, sayfayı yükler, sahte köprüyü kurar,
// pencereyi boyutlandırır ve ekran görüntüsü alır.
//
// Ortam değişkenleri:
//   TELVARU_PENCERE        telvaru-pencere'nin yolu; verilirse sayfa onun penceresinde sınanır
//   TELVARU_PENCERE_ARGS   ona verilecek argümanlar (JSON dizisi ya da boşlukla ayrılmış)
//   TELVARU_TARAYICI       TELVARU_PENCERE yokken kullanılacak tarayıcı (varsayılan: MiniBrowser)
//   TELVARU_TARAYICI_ARGS  onun argümanları (varsayılan: --automation)
//   WEBKIT_SURUCU          WebKitWebDriver'ın yolu (varsayılan: PATH'teki)
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const path = require("path");
const { pathToFileURL } = require("url");
const { WebDriver, Capabilities, By } = require("selenium-webdriver");
const { Executor, HttpClient } = require("selenium-webdriver/http");
const { sahte_kopruyu_kur } = require("./sahte_kopru");
const png = require("./png");

const KOK = path.resolve(__dirname, "..", "..");
const SAYFA = pathToFileURL(path.join(KOK, "arayuz", "index.html")).href;
const CERCEVE = pathToFileURL(path.join(__dirname, "cerceve.html")).href;

function _argumanlar(metin, varsayilan) {
  if (metin == null || metin === "") return varsayilan;
  const t = metin.trim();
  if (t.startsWith("[")) return JSON.parse(t);
  return t.split(/\s+/);
}

function _minibrowser() {
  const adaylar = [
    "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
    "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
    "/usr/libexec/webkit2gtk-4.1/MiniBrowser",
  ];
  return adaylar.find((a) => fs.existsSync(a)) || adaylar[0];
}

function _bos_kapi() {
  return new Promise((coz, reddet) => {
    const s = net.createServer();
    s.once("error", reddet);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => coz(port));
    });
  });
}

const uyu = (ms) => new Promise((coz) => setTimeout(coz, ms));

async function _hazir_bekle(adres, surec, ms) {
  const son = Date.now() + ms;
  while (Date.now() < son) {
    if (surec.exitCode !== null) throw new Error(`WebKitWebDriver çıktı (durum ${surec.exitCode})`);
    try {
      const c = await fetch(adres + "/status");
      if (c.ok) return;
    } catch (_) {
      // Henüz dinlemiyor.
    }
    await uyu(100);
  }
  throw new Error("WebKitWebDriver " + ms + " ms içinde hazır olmadı");
}

class Oturum {
  static async ac() {
    const o = new Oturum();
    o.pencere = process.env.TELVARU_PENCERE || "";
    o.cerceveli = !o.pencere; // MiniBrowser'ın araç çubuğu dar pencereye izin vermez: çerçeve içinde sınanır
    const kapi = await _bos_kapi();
    const adres = `http://127.0.0.1:${kapi}`;
    // telvaru-pencere yalnızca TELVARU_OTOMASYON=1 iken sürülmeye izin verir ve yalnızca
    // TELVARU_ARAYUZ klasörünün içine gider; ikisi de sürücüden pencereye geçer.
    const ortam = { ...process.env };
    if (o.pencere) {
      ortam.TELVARU_OTOMASYON = "1";
      ortam.TELVARU_ARAYUZ = path.join(KOK, "arayuz");
    }
    o.surec = spawn(process.env.WEBKIT_SURUCU || "WebKitWebDriver", [`--port=${kapi}`], {
      stdio: ["ignore", "inherit", "inherit"],
      env: ortam,
    });
    await _hazir_bekle(adres, o.surec, 15000);
    const yetenekler = new Capabilities();
    const secenek = o.pencere
      ? { binary: o.pencere, args: _argumanlar(process.env.TELVARU_PENCERE_ARGS, ["--automation"]) }
      : {
          binary: process.env.TELVARU_TARAYICI || _minibrowser(),
          args: _argumanlar(process.env.TELVARU_TARAYICI_ARGS, ["--automation"]),
        };
    yetenekler.set("webkitgtk:browserOptions", secenek);
    o.d = await WebDriver.createSession(new Executor(new HttpClient(adres)), yetenekler);
    await o.d.manage().setTimeouts({ script: 10000 });
    if (o.cerceveli) await o.d.manage().window().setRect({ width: 1240, height: 960 });
    o.genislik = 360;
    o.yukseklik = 560;
    return o;
  }

  async kapat() {
    try {
      if (this.d) await this.d.quit();
    } finally {
      if (this.surec && this.surec.exitCode === null) this.surec.kill("SIGTERM");
    }
  }

  // Sayfayı baştan yükler; köprü henüz yoktur (kabuğun köprüsü varsa test onu değiştirir).
  async yukle() {
    if (!this.cerceveli) {
      await this.d.get(SAYFA);
    } else {
      await this.d.switchTo().defaultContent();
      await this.d.get(CERCEVE);
      await this.d.executeAsyncScript(
        `const [adres, g, y, bitti] = arguments;
         const f = document.getElementById("sayfa");
         f.style.width = g + "px"; f.style.height = y + "px";
         f.addEventListener("load", () => bitti(), { once: true });
         f.src = adres;`,
        SAYFA,
        this.genislik,
        this.yukseklik,
      );
      await this.d.switchTo().frame(await this.d.findElement(By.id("sayfa")));
      this._cerceve_yuklu = true;
    }
    await this.bekle("return document.readyState === 'complete'", "sayfa yüklenmedi");
  }

  async boyut(genislik, yukseklik) {
    this.genislik = genislik;
    this.yukseklik = yukseklik;
    if (this.cerceveli) {
      if (!this._cerceve_yuklu) return; // çerçeve henüz yok: yukle() bu boyu kullanır
      await this.d.switchTo().defaultContent();
      await this.d.executeScript(
        `const f = document.getElementById("sayfa");
         f.style.width = arguments[0] + "px"; f.style.height = arguments[1] + "px";`,
        genislik,
        yukseklik,
      );
      await this.d.switchTo().frame(await this.d.findElement(By.id("sayfa")));
    } else {
      // Pencerenin kenarları ve başlığı için fark ölçülüp eklenir: görünen alan tam istenen boyda olsun.
      await this.d.manage().window().setRect({ width: genislik, height: yukseklik });
      const [ig, iy] = await this.d.executeScript("return [innerWidth, innerHeight]");
      const eg = genislik + Math.max(0, genislik - ig);
      const ey = yukseklik + Math.max(0, yukseklik - iy);
      if (ig > 0 && iy > 0 && (eg !== genislik || ey !== yukseklik)) {
        await this.d.manage().window().setRect({ width: eg, height: ey });
      }
    }
    await this.bekle(
      `return innerWidth === ${genislik} && innerHeight === ${yukseklik}`,
      `görünen alan ${genislik} × ${yukseklik} olmadı`,
    );
  }

  async kopru_kur(durum, cevaplar, secenek = {}) {
    await this.d.executeScript(
      `(${sahte_kopruyu_kur.toString()})(arguments[0]);`,
      { durum, cevaplar, olay: secenek.olay },
    );
  }

  async durum_degistir(durum) {
    await this.d.executeScript("window.__sahte.durum = arguments[0];", durum);
  }

  async cevap_degistir(islem, cevap) {
    await this.d.executeScript("window.__sahte.cevaplar[arguments[0]] = arguments[1];", islem, cevap);
  }

  async cagrilar() {
    return this.d.executeScript("return window.__sahte ? window.__sahte.cagrilar : [];");
  }

  async cagrilari_sil() {
    await this.d.executeScript("if (window.__sahte) window.__sahte.cagrilar.length = 0;");
  }

  // Koşul (sayfada çalışan bir betik) doğru dönene dek bekler; süre dolarsa açıklamayla düşer.
  async bekle(betik, aciklama, ms = 5000) {
    const son = Date.now() + ms;
    let sonuc;
    while (Date.now() < son) {
      sonuc = await this.d.executeScript(betik);
      if (sonuc) return sonuc;
      await uyu(50);
    }
    throw new Error(`${aciklama} (${ms} ms beklendi)`);
  }

  async cagri_bekle(islem, ms = 5000) {
    const son = Date.now() + ms;
    while (Date.now() < son) {
      const c = (await this.cagrilar()).filter((x) => x[0] === islem);
      if (c.length) return c;
      await uyu(50);
    }
    throw new Error(`"${islem}" çağrılmadı (${ms} ms beklendi)`);
  }

  async metin(css) {
    return this.d.executeScript(
      "const o = document.querySelector(arguments[0]); return o ? o.textContent : null;",
      css,
    );
  }

  async gorunur_mu(css) {
    return this.d.executeScript(
      `const o = document.querySelector(arguments[0]);
       return !!o && !o.closest("[hidden]") && o.getClientRects().length > 0;`,
      css,
    );
  }

  async tikla(css) {
    await (await this.d.findElement(By.css(css))).click();
  }

  async yaz(css, metin) {
    const o = await this.d.findElement(By.css(css));
    await o.clear();
    if (metin !== "") await o.sendKeys(metin);
  }

  // Bir <select>'te görünen metni verilen seçeneği seçer.
  async sec(css, gorunen) {
    const secenekler = await this.d.findElements(By.css(`${css} option`));
    for (const s of secenekler) {
      if ((await s.getText()).trim() === gorunen) {
        await s.click();
        return;
      }
    }
    throw new Error(`${css} içinde "${gorunen}" yok`);
  }

  // İki animasyon karesi bekleyip görünen alanın resmini çeker ve klasöre yazar.
  async ekran(klasor, ad) {
    await this.d.executeAsyncScript(
      "const bitti = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => bitti()));",
    );
    if (this.cerceveli) await this.d.switchTo().defaultContent();
    // WebKit, birleştirme kipi kapalıyken, ekran görüntüsünü bir sonraki çizimden sonra verir;
    // sayfa boşta ise o çizim hiç gelmeyebilir. Görünmez bir noktayı her karede kımıldatmak
    // çizimi sürdürür; görüntü alınınca durdurulur.
    await this.d.executeScript(`
      const n = document.createElement("div");
      n.id = "__cizim_noktasi";
      n.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0.004;pointer-events:none";
      document.documentElement.appendChild(n);
      let i = 0;
      const adim = () => { if (!n.isConnected) return; n.style.transform = "translateX(" + (i++ % 2) + "px)"; requestAnimationFrame(adim); };
      requestAnimationFrame(adim);`);
    let veri;
    try {
      veri = Buffer.from(await this.d.takeScreenshot(), "base64");
    } finally {
      await this.d.executeScript('const n = document.getElementById("__cizim_noktasi"); if (n) n.remove();');
    }
    if (this.cerceveli) await this.d.switchTo().frame(await this.d.findElement(By.id("sayfa")));
    const resim = png.kirp(veri, this.genislik, this.yukseklik);
    fs.mkdirSync(klasor, { recursive: true });
    const yol = path.join(klasor, ad + ".png");
    fs.writeFileSync(yol, resim);
    return yol;
  }
}

module.exports = { Oturum, KOK };
