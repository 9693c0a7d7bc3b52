// The page tests' browser session: starts WebKitWebDriver on a free port, opens WebKitGTK
// (telvaru-pencere or MiniBrowser) in automation mode, loads the page, installs the fake bridge,
// sizes the window and takes screenshots.
//
// Environment:
//   TELVARU_PENCERE        path of telvaru-pencere; when given the page is tested in its window
//   TELVARU_PENCERE_ARGS   its arguments (a JSON array or separated by blanks; default --automation)
//   TELVARU_TARAYICI       the browser without TELVARU_PENCERE (default: MiniBrowser)
//   TELVARU_TARAYICI_ARGS  its arguments (default: --automation)
//   WEBKIT_SURUCU          path of WebKitWebDriver (default: the one on PATH)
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
      // Not listening yet.
    }
    await uyu(100);
  }
  throw new Error("WebKitWebDriver " + ms + " ms içinde hazır olmadı");
}

class Oturum {
  // `ek_argumanlar`: further arguments of telvaru-pencere for this session (e.g. --ilk-durum FILE).
  static async ac(ek_argumanlar = []) {
    const o = new Oturum();
    o.pencere = process.env.TELVARU_PENCERE || "";
    o.cerceveli = !o.pencere; // MiniBrowser's toolbar allows no narrow window: test inside a frame
    const kapi = await _bos_kapi();
    const adres = `http://127.0.0.1:${kapi}`;
    // telvaru-pencere lets itself be driven only with TELVARU_OTOMASYON=1 and navigates only inside
    // the TELVARU_ARAYUZ folder; both pass from the driver to the window.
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
      ? {
          binary: o.pencere,
          args: [..._argumanlar(process.env.TELVARU_PENCERE_ARGS, ["--automation"]), ...ek_argumanlar],
        }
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

  // Loads the page afresh; there is no bridge yet (a shell's bridge is replaced by the test's).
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
      if (!this._cerceve_yuklu) return; // no frame yet: yukle() uses this size
      await this.d.switchTo().defaultContent();
      await this.d.executeScript(
        `const f = document.getElementById("sayfa");
         f.style.width = arguments[0] + "px"; f.style.height = arguments[1] + "px";`,
        genislik,
        yukseklik,
      );
      await this.d.switchTo().frame(await this.d.findElement(By.id("sayfa")));
    } else {
      // The window's borders and title are measured and added: the visible area gets exactly the size.
      // The page may still report the old size right after a resize, so the measurement is repeated
      // until the visible area is right (a few tries).
      for (let deneme = 0; deneme < 4; deneme++) {
        await this.d.manage().window().setRect({ width: genislik, height: yukseklik });
        await uyu(100);
        const [ig, iy] = await this.d.executeScript("return [innerWidth, innerHeight]");
        const eg = genislik + Math.max(0, genislik - ig);
        const ey = yukseklik + Math.max(0, yukseklik - iy);
        if (ig > 0 && iy > 0 && (eg !== genislik || ey !== yukseklik)) {
          await this.d.manage().window().setRect({ width: eg, height: ey });
        }
        const tamam = await this.bekle(
          `return innerWidth === ${genislik} && innerHeight === ${yukseklik}`,
          "",
          2000,
        ).catch(() => false);
        if (tamam) break;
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

  // Waits until the condition (a script run in the page) is true; fails with the text on time-out.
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

  // Picks the option of a <select> whose visible text is given.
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

  // Waits two animation frames, takes a picture of the visible area and writes it to the folder.
  async ekran(klasor, ad) {
    await this.d.executeAsyncScript(
      "const bitti = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => bitti()));",
    );
    if (this.cerceveli) await this.d.switchTo().defaultContent();
    // Without compositing WebKit answers a screenshot after the next drawing, which may never come
    // on an idle page. An invisible dot moved every frame keeps the drawing going until the picture
    // is taken.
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
