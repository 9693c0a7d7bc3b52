// A test bridge that connects the page to the real core: the page's window.telvaru calls fall into
// a queue; Node reads it through WebDriver, writes each call to telvaru-konsol as a JSON line and
// resolves the page's promise with the console's answer line.
"use strict";

const { spawn, spawnSync } = require("child_process");

// The single-instance lock is a fixed loopback port: with another Telvaru running on the machine the
// console would not start. Where allowed, it runs in a network namespace of its own (own loopback).
function _ayri_ag_var_mi() {
  const r = spawnSync("unshare", ["-rn", "sh", "-c", "ip link set lo up"], { stdio: "ignore" });
  return r.status === 0;
}
const readline = require("readline");

// Runs inside the page.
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
  // konsol: the path of telvaru-konsol; veri: a temporary data folder.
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

  // The console answers every line, in order, with one line.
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

// The loop that relays the page's queue to the console; the returned function stops it.
function aktar(oturum, konsol) {
  let calisiyor = true;
  const dongu = (async () => {
    while (calisiyor) {
      let is = [];
      try {
        is = await oturum.d.executeScript("return window.__aktarma ? window.__aktarma.kuyruk.splice(0) : [];");
      } catch (_) {
        // While the page reloads the script may fail; the next round tries again.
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
