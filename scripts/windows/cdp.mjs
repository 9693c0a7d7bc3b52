// Speaks to Telvaru's WebView2 page over the DevTools protocol (the remote-debugging port that
// the test opens with WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS), for scripts/windows/masaustu.ps1.
//   node cdp.mjs sayfa --port N --arayuz FILE_URL_OF_ARAYUZ/ --kayit KAYIT_TXT --ekran PNG
//     the page is ours (address under arayuz/, title, the bridge object), the bridge answered
//     (the clock #saat shows HH:MM, the district #konum is filled), a screenshot; then a
//     navigation to an outside address is refused: the program logs it and the page stays.
//   node cdp.mjs cikis --port N --arayuz FILE_URL_OF_ARAYUZ/
//     asks the program to quit through the page's bridge ("cikis").
// Every wait has a limit and says what it waited for when it gives up; the status is 1 on failure.
import { readFileSync, writeFileSync } from "node:fs";
import { parseArgs } from "node:util";
import WebSocket from "ws";

const DIS_ADRES = "https://example.com/";

function hata(metin) {
  throw new Error(metin);
}

const bekle = (ms) => new Promise((coz) => setTimeout(coz, ms));

// Polls `kosul` until it answers something truthy, for at most `saniye`.
async function bekle_kosul(ne, saniye, kosul) {
  const son = Date.now() + saniye * 1000;
  let sonuncu;
  while (Date.now() < son) {
    try {
      const deger = await kosul();
      if (deger) return deger;
      sonuncu = deger;
    } catch (e) {
      sonuncu = e.message;
    }
    await bekle(250);
  }
  hata(`${saniye} s beklendi: ${ne} (son durum: ${JSON.stringify(sonuncu)})`);
}

// File addresses compared as the browser may spell them: decoded, in one case.
export function adres_altinda(adres, onek) {
  const duz = (a) => decodeURI(a).replace(/\\/g, "/").toLowerCase();
  return typeof adres === "string" && duz(adres).startsWith(duz(onek));
}

async function sayfa_hedefi(port, onek, saniye) {
  return bekle_kosul(`${port} portunda adresi ${onek} altında olan sayfa`, saniye, async () => {
    const cevap = await fetch(`http://127.0.0.1:${port}/json/list`);
    const hedefler = await cevap.json();
    return hedefler.find((h) => h.type === "page" && adres_altinda(h.url, onek));
  });
}

class Baglanti {
  constructor(ws) {
    this.ws = ws;
    this.sonraki = 1;
    this.bekleyen = new Map();
    ws.on("message", (veri) => {
      const ileti = JSON.parse(veri.toString());
      const b = this.bekleyen.get(ileti.id);
      if (!b) return;
      this.bekleyen.delete(ileti.id);
      if (ileti.error) b.red(new Error(`${b.yontem}: ${ileti.error.message}`));
      else b.coz(ileti.result);
    });
    ws.on("close", () => {
      for (const b of this.bekleyen.values()) b.red(new Error(`${b.yontem}: bağlantı kapandı`));
      this.bekleyen.clear();
    });
  }

  static ac(adres) {
    return new Promise((coz, red) => {
      const ws = new WebSocket(adres, { perMessageDeflate: false });
      ws.once("open", () => coz(new Baglanti(ws)));
      ws.once("error", red);
    });
  }

  gonder(yontem, parametreler = {}, saniye = 30) {
    const id = this.sonraki++;
    return new Promise((coz, red) => {
      const zaman = setTimeout(() => {
        this.bekleyen.delete(id);
        red(new Error(`${yontem}: ${saniye} s içinde cevap yok`));
      }, saniye * 1000);
      this.bekleyen.set(id, {
        yontem,
        coz: (s) => (clearTimeout(zaman), coz(s)),
        red: (e) => (clearTimeout(zaman), red(e)),
      });
      this.ws.send(JSON.stringify({ id, method: yontem, params: parametreler }));
    });
  }

  async degerlendir(ifade) {
    const s = await this.gonder("Runtime.evaluate", {
      expression: ifade,
      returnByValue: true,
      awaitPromise: true,
    });
    if (s.exceptionDetails) hata(`sayfada hata: ${ifade}: ${s.exceptionDetails.text}`);
    return s.result.value;
  }

  kapat() {
    this.ws.close();
  }
}

async function sayfa(a) {
  const hedef = await sayfa_hedefi(a.port, a.arayuz, 90);
  console.log(`Sayfa: ${hedef.url}`);
  const b = await Baglanti.ac(hedef.webSocketDebuggerUrl);
  try {
    const durum = await bekle_kosul("sayfanın yüklenmesi ve köprünün cevabı", 60, async () => {
      const d = await b.degerlendir(`({
        adres: location.href,
        baslik: document.title,
        hazir: document.readyState,
        kopru: typeof (window.telvaru && window.telvaru.cagir),
        saat: (document.getElementById("saat") || {}).textContent,
        konum: ((document.getElementById("konum") || {}).textContent || "").trim(),
      })`);
      return d.hazir === "complete" && /^\d{2}:\d{2}$/.test(d.saat || "") && d.konum ? d : false;
    });
    console.log(`Sayfa durumu: ${JSON.stringify(durum)}`);
    if (!adres_altinda(durum.adres, a.arayuz)) hata(`sayfanın adresi bizim değil: ${durum.adres}`);
    if (durum.baslik !== "Telvaru") hata(`sayfanın başlığı: ${durum.baslik}`);
    if (durum.kopru !== "function") hata("köprü nesnesi (window.telvaru.cagir) sayfada yok");

    const ekran = await b.gonder("Page.captureScreenshot", { format: "png" });
    writeFileSync(a.ekran, Buffer.from(ekran.data, "base64"));
    console.log(`Ekran görüntüsü: ${a.ekran}`);

    await b.degerlendir(`location.href = ${JSON.stringify(DIS_ADRES)}; true`);
    const satir = `Sayfa dışındaki adres açılmadı: ${DIS_ADRES}`;
    await bekle_kosul(`kayit.txt'de "${satir}"`, 30, () => {
      try {
        return readFileSync(a.kayit, "utf8").includes(satir);
      } catch {
        return false;
      }
    });
    const sonra = await b.degerlendir("location.href");
    if (!adres_altinda(sonra, a.arayuz)) hata(`dış adrese gidildi: ${sonra}`);
    const hedefler = await (await fetch(`http://127.0.0.1:${a.port}/json/list`)).json();
    const disari = hedefler.filter((h) => h.url && h.url.startsWith(DIS_ADRES));
    if (disari.length) hata(`dış adresi gösteren hedef var: ${JSON.stringify(disari)}`);
    console.log("Dış adres reddedildi; sayfa yerinde.");
  } finally {
    b.kapat();
  }
}

async function cikis(a) {
  const hedef = await sayfa_hedefi(a.port, a.arayuz, 90);
  const b = await Baglanti.ac(hedef.webSocketDebuggerUrl);
  try {
    // The call's answer is not awaited: the program ends and takes the page with it, which may
    // also close this connection before the evaluation's own answer comes.
    try {
      await b.degerlendir(`window.telvaru.cagir("cikis"); true`);
    } catch (e) {
      if (!e.message.endsWith("bağlantı kapandı")) throw e;
    }
    console.log("Köprü üzerinden çıkış istendi.");
  } finally {
    b.kapat();
  }
}

async function ana() {
  const { positionals, values } = parseArgs({
    allowPositionals: true,
    options: {
      port: { type: "string", default: "9222" },
      arayuz: { type: "string" },
      kayit: { type: "string" },
      ekran: { type: "string" },
    },
  });
  const islem = positionals[0];
  if (!values.arayuz) hata("--arayuz gerekli");
  if (islem === "sayfa") {
    if (!values.kayit || !values.ekran) hata("sayfa: --kayit ve --ekran gerekli");
    await sayfa(values);
  } else if (islem === "cikis") {
    await cikis(values);
  } else {
    hata(`bilinmeyen işlem: ${islem} (sayfa ya da cikis)`);
  }
}

ana().then(
  () => process.exit(0),
  (e) => {
    console.error(`HATA: ${e.message}`);
    process.exit(1);
  },
);
