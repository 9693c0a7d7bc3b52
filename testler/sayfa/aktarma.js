// Sayfayı gerçek çekirdeğe bağlayan test köprüsü: sayfadaki window.telvaru çağrıları bir kuyruğa
// düşer; Node bu kuyruğu WebDriver ile okur, her çağrıyı telvaru-konsol'a bir JSON satırı olarak
// yazar ve konsolun cevap satırıyla sayfadaki sözü çözer.
"use strict";

const { spawn, spawnSync } = require("child_process");

// Tek kopya kilidi sabit bir yerel kapıdır: makinede başka bir Telvaru çalışıyorsa konsol açılmaz.
// Olabiliyorsa konsol kendi ağ ad alanında (yalnızca kendi geri döngüsüyle) başlatılır.
function _ayri_ag_var_mi() {
  const r = spawnSync("unshare", ["-rn", "sh", "-c", "ip link set lo up"], { stdio: "ignore" });
  return r.status === 0;
}
const readline = require("readline");

// Sayfanın içinde çalışır.
function aktarma_kopruyu_kur() {
  const a = { kuyruk: [], bekleyen: {}, sayac: 0 };
  window.__aktarma = a;
  window.telvaru = {
    cagir(islem, ...argumanlar) {
      return new Promise((coz) => {
        const id = ++a.sayac;
        a.bekleyen[id] = coz;
        a.kuyruk.push([id, [islem, ...argumanlar]]);
      });
    },
  };
  window.dispatchEvent(new Event("telvaru-hazir"));
}

class Konsol {
  // konsol: telvaru-konsol'un yolu; veri: geçici veri klasörü.
  constructor(konsol, veri) {
    const [komut, argumanlar] = _ayri_ag_var_mi()
      ? ["unshare", ["-rn", "sh", "-c", 'ip link set lo up && exec "$0"', konsol]]
      : [konsol, []];
    this.surec = spawn(komut, argumanlar, {
      env: { ...process.env, TELVARU_VERI: veri, TELVARU_API: "http://127.0.0.1:9/api/v1" },
      stdio: ["pipe", "pipe", "inherit"],
    });
    this._bekleyenler = [];
    this._satirlar = readline.createInterface({ input: this.surec.stdout });
    this._satirlar.on("line", (satir) => {
      const coz = this._bekleyenler.shift();
      if (coz) coz(JSON.parse(satir));
    });
    this.surec.on("exit", () => {
      for (const coz of this._bekleyenler.splice(0)) coz({ ok: false, mesaj: "konsol kapandı" });
    });
  }

  // Konsol her satıra sırayla tek satırla cevap verir.
  cagir(cagri) {
    return new Promise((coz) => {
      this._bekleyenler.push(coz);
      this.surec.stdin.write(JSON.stringify(cagri) + "\n");
    });
  }

  async kapat() {
    if (this.surec.exitCode !== null) return;
    const bitti = new Promise((coz) => this.surec.once("exit", coz));
    this.surec.stdin.end();
    const zaman = setTimeout(() => this.surec.kill("SIGKILL"), 15000);
    await bitti;
    clearTimeout(zaman);
  }
}

// Sayfanın kuyruğunu konsola aktaran döngü; durdur() ile biter.
function aktar(oturum, konsol) {
  let calisiyor = true;
  const dongu = (async () => {
    while (calisiyor) {
      let is = [];
      try {
        is = await oturum.d.executeScript("return window.__aktarma ? window.__aktarma.kuyruk.splice(0) : [];");
      } catch (_) {
        // Sayfa yeniden yüklenirken betik çalışmayabilir; bir sonraki turda yeniden denenir.
      }
      for (const [id, cagri] of is) {
        const cevap = await konsol.cagir(cagri);
        await oturum.d.executeScript(
          "const a = window.__aktarma; if (a && a.bekleyen[arguments[0]]) { a.bekleyen[arguments[0]](arguments[1]); delete a.bekleyen[arguments[0]]; }",
          id,
          cevap,
        );
      }
      await new Promise((coz) => setTimeout(coz, 40));
    }
  })();
  return async () => {
    calisiyor = false;
    await dongu;
  };
}

module.exports = { aktarma_kopruyu_kur, Konsol, aktar };
