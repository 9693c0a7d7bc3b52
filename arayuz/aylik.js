// The month view ("Aylık"): the table of the chosen district's stored days from today on, as the
// "aylik" answer gives it (today marked, Fridays set apart), or that answer's message; a print
// button prints the table alone (aylik.css holds its print layout).
"use strict";

const aylik = {
  _sira: 0, // only the answer asked for last is drawn
};

function _aylik_mesaj(metin) {
  yaz($("aylik-mesaj"), metin);
  goster($("aylik-mesaj"), !!metin);
}

function _aylik_tablo(c) {
  const tablo = $("aylik-tablo");
  const sutunlar = Array.isArray(c.sutunlar) ? c.sutunlar : [];
  const bas = document.createElement("tr");
  const tarih = document.createElement("th");
  tarih.scope = "col";
  tarih.textContent = "Tarih";
  bas.appendChild(tarih);
  for (const s of sutunlar) {
    const th = document.createElement("th");
    th.scope = "col";
    th.dataset.kod = s.kod || "";
    th.textContent = s.ad || "";
    bas.appendChild(th);
  }
  tablo.tHead.replaceChildren(bas);

  const govde = document.createElement("tbody");
  for (const g of Array.isArray(c.gunler) ? c.gunler : []) {
    const tr = document.createElement("tr");
    tr.dataset.iso = g.iso || "";
    sinif(tr, "bugun", g.bugun);
    sinif(tr, "cuma", g.cuma);
    if (g.bugun) tr.setAttribute("aria-current", "date");
    const th = document.createElement("th");
    th.scope = "row";
    const gun = document.createElement("span");
    gun.className = "aylik-gun";
    gun.textContent = g.gun || "";
    const hafta = document.createElement("span");
    hafta.className = "aylik-hafta";
    hafta.textContent = g.bugun ? `${g.hafta_gunu || ""} · bugün` : g.hafta_gunu || "";
    th.append(gun, hafta);
    tr.appendChild(th);
    const saatler = Array.isArray(g.saatler) ? g.saatler : [];
    sutunlar.forEach((_, i) => {
      const td = document.createElement("td");
      td.textContent = saatler[i] == null ? "—" : String(saatler[i]);
      tr.appendChild(td);
    });
    govde.appendChild(tr);
  }
  tablo.tBodies[0].replaceWith(govde);
}

// Asks for the table again whenever the view opens (or the day changes while it is open).
async function aylik_ac() {
  const sira = ++aylik._sira;
  const bolum = $("gorunum-aylik");
  bolum.dataset.yuklendi = "";
  const c = await cagir("aylik");
  if (sira !== aylik._sira) return;
  const var_mi = !!c.ok && Array.isArray(c.gunler) && c.gunler.length > 0;
  goster($("aylik-tablo"), var_mi);
  $("aylik-yazdir").disabled = !var_mi;
  yaz($("aylik-konum"), var_mi ? c.konum || "" : "");
  if (!var_mi) {
    _aylik_mesaj(c.mesaj || BAGLANTI_YOK);
    goster($("aylik-uyari"), false);
  } else {
    _aylik_mesaj("");
    yaz($("aylik-uyari"), c.uyari || "");
    goster($("aylik-uyari"), !!c.uyari);
    _aylik_tablo(c);
    // Today's row in sight (the first row normally; kept for a table that starts earlier).
    const bugun = $("aylik-tablo").querySelector("tr.bugun");
    if (bugun && bugun.rowIndex > 1) bugun.scrollIntoView({ block: "nearest" });
  }
  bolum.dataset.yuklendi = "evet";
}

function aylik_bagla() {
  $("aylik-yazdir").addEventListener("click", () => window.print());
}
