// Tests of the Telvaru page in the real WebKitGTK engine: the page draws the fake bridge's recorded
// status records and the month's table (with its print layout), the editors call the right
// operations with the right arguments and a refusal's message shows; screenshots are left at both
// window sizes.
"use strict";

const { test: _test, before, after, beforeEach } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const { Key } = require("selenium-webdriver");
const { Oturum, KOK } = require("./surucu");

const KAYITLAR = path.join(__dirname, "kayitlar");
const CIKTI = process.env.TELVARU_CIKTI || path.join(KOK, "build", "sayfa_ekran");
const oku = (ad) => JSON.parse(fs.readFileSync(path.join(KAYITLAR, ad + ".json"), "utf8"));
const CEVAPLAR = oku("cevaplar");
const DURUMLAR = {
  normal: oku("durum_normal_gun"),
  ezan: oku("durum_aktif_ezan"),
  uyarilar: oku("durum_uyarilar"),
  ilce_yok: oku("durum_ilce_yok"),
  test_kapanis: oku("durum_test_kapanis"),
};
const BOYUTLAR = [
  ["dar", 360, 560],
  ["genis", 1080, 760],
];

let o;

// A stuck step must not hang the run: every test has a minute at most.
const test = (ad, fn) => _test(ad, { timeout: 60000 }, fn);

before(async () => {
  o = await Oturum.ac();
});

after(async () => {
  if (o) await o.kapat();
});

beforeEach(async () => {
  await o.boyut(360, 560);
});

// Loads the page, installs the fake bridge and waits for the first status record to be drawn.
async function hazirla(durum, cevaplar = CEVAPLAR, secenek = {}) {
  await o.yukle();
  await o.kopru_kur(durum, cevaplar, secenek);
  await o.bekle("return document.body.dataset.hazir === 'evet'", "durum kaydı çizilmedi");
}

// Waits until the page has drawn `kac` more status records: the calls go one at a time and the next
// is made only after the previous answer was drawn, so kac + 1 new calls mean kac drawings.
async function durum_cizimi_bekle(kac) {
  const say = async () => (await o.cagrilar()).filter((c) => c[0] === "durum").length;
  const hedef = (await say()) + kac + 1;
  const son = Date.now() + 20000;
  while ((await say()) < hedef) {
    if (Date.now() > son) throw new Error(`${kac} durum kaydı daha çizilmedi (20000 ms beklendi)`);
    await new Promise((coz) => setTimeout(coz, 50));
  }
}

const BEKLENMEYEN = "Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.";
const bant_metni_mi = (metin) =>
  `const b = document.getElementById('baglanti');
   return !b.hidden && b.textContent === ${JSON.stringify(metin)};`;
const KAYDET_KAPALI = "return document.getElementById('ay-kaydet').disabled";
const KAYDET_ACIK = "return !document.getElementById('ay-kaydet').disabled";

async function metinler(css) {
  return o.d.executeScript(
    "return Array.from(document.querySelectorAll(arguments[0]), (x) => x.textContent);",
    css,
  );
}

test("köprü yüklemeden sonra gelince sayfa bir kez başlar ve her saniye durumu yeniden çizer", async () => {
  const d = structuredClone(DURUMLAR.normal);
  await hazirla(d);
  assert.equal(await o.metin("#saat"), "11:35");
  assert.equal(await o.metin("#tarih"), "15 Aralık Salı");
  assert.equal(await o.metin("#konum"), "İstanbul");
  // When the time changes the page draws the new record at the next call.
  d.saat = "11:36";
  d.sonraki.kalan = "1 sa 28 dk sonra";
  await o.durum_degistir(d);
  await o.bekle("return document.getElementById('saat').textContent === '11:36'", "saat yenilenmedi", 3000);
  assert.equal(await o.metin("#sonraki-kalan"), "1 sa 28 dk sonra");
  const cagrilar = await o.cagrilar();
  assert.equal(cagrilar.filter((c) => c[0] === "baslangic").length, 1);
  assert.ok(cagrilar.filter((c) => c[0] === "durum").length >= 2);
  assert.deepEqual(
    cagrilar.filter((c) => !["baslangic", "durum"].includes(c[0])),
    [],
    "sayfa kendiliğinden başka işlem çağırmamalı",
  );
});

test("köprü gecikince bağlantı mesajı çıkar; olay yollanmadan kurulan köprüyü yoklama bulur", async () => {
  await o.yukle();
  await o.bekle("return !document.getElementById('baglanti').hidden", "bağlantı mesajı çıkmadı", 6000);
  assert.equal(await o.metin("#baglanti"), "Programla bağlantı kurulamadı.");
  await o.kopru_kur(DURUMLAR.normal, CEVAPLAR, { olay: false });
  await o.bekle("return document.body.dataset.hazir === 'evet'", "durum kaydı çizilmedi");
  assert.equal(await o.metin("#saat"), "11:35");
  assert.equal(await o.gorunur_mu("#baglanti"), false);
});

test("köprüye ulaşılamayınca bağlantı mesajı görünür, köprü dönünce kaybolur", async () => {
  await hazirla(DURUMLAR.normal);
  await o.d.executeScript("window.__sahte.durum = {ok: false, mesaj: 'Programla bağlantı kurulamadı.'};");
  await o.bekle("return !document.getElementById('baglanti').hidden", "bağlantı bandı çıkmadı", 3000);
  assert.equal(await o.metin("#baglanti"), "Programla bağlantı kurulamadı.");
  assert.equal(await o.metin("#saat"), "11:35", "son çizilen kayıt yerinde kalmalı");
  await o.durum_degistir(DURUMLAR.normal);
  await o.bekle("return document.getElementById('baglanti').hidden", "bağlantı bandı kalkmadı", 3000);
});

test("normal gün: vakit satırları, sıradaki sessizlik ve ses programı kayıttaki metinlerle", async () => {
  await hazirla(DURUMLAR.normal);
  const d = DURUMLAR.normal;
  assert.deepEqual(
    await metinler("#vakit-listesi .vakit-ad"),
    d.vakitler.map((v) => v.ad),
  );
  assert.deepEqual(
    await metinler("#vakit-listesi .vakit-saat"),
    d.vakitler.map((v) => v.saat),
  );
  const siniflar = await o.d.executeScript(
    "return Array.from(document.querySelectorAll('#vakit-listesi li'), (l) => [l.dataset.kod, l.className]);",
  );
  assert.deepEqual(
    siniflar.map(([kod, s]) => [kod, s.includes("gecti"), s.includes("kapali"), s.includes("siradaki")]),
    d.vakitler.map((v) => [v.kod, v.gecti, !v.acik, v.siradaki]),
  );
  assert.deepEqual(await metinler("#vakit-listesi li.siradaki .vakit-durum"), ["sıradaki"]);
  assert.equal(await o.metin("#sonraki-ad"), "Öğle");
  assert.equal(await o.metin("#sonraki-saat"), "13:04");
  assert.equal(await o.metin("#sonraki-kalan"), "1 sa 29 dk sonra");
  assert.equal(await o.metin("#sonraki-bilgi"), "Müzik 13:03'te durur, 13:10'da devam eder");
  // The bar is filled as far as the record's progress.
  await o.bekle(
    `const c = document.getElementById('sonraki-cubuk');
     const oran = c.getBoundingClientRect().width / c.parentElement.getBoundingClientRect().width;
     return Math.abs(oran - ${d.sonraki.ilerleme}) < 0.01;`,
    "ilerleme çubuğu kaydın oranına gelmedi",
    3000,
  );
  assert.equal(await o.gorunur_mu("#ezan-kart"), false);
  assert.equal(await o.metin("#program-ozet"), "Şu an %100 · 22:00 → %40");
  assert.equal(await o.metin("#program-alt"), "Şu an %100 · sonraki 22:00");
  assert.equal(await o.metin("#program-baslat-alt"), "Kapanıştan sonraki ilk saatte (07:30)");
  // The curve draws a dot per step; 07:30, which starts the music, is marked apart.
  assert.equal(await o.d.executeScript("return document.querySelectorAll('#program-egri .egri-nokta').length"), 6);
  assert.equal(await o.d.executeScript("return document.querySelectorAll('#program-egri .baslatan').length"), 1);
  assert.equal(await o.d.executeScript("return document.querySelectorAll('#program-egri .kapanis').length"), 1);
  assert.equal(await o.metin("#uyarilar"), "");
});

test("süren sessizlik: geri sayım, duraklatılan oynatıcılar ve devam düğmesi", async () => {
  await hazirla(DURUMLAR.ezan);
  assert.equal(await o.gorunur_mu("#ezan-kart"), true);
  assert.equal(await o.gorunur_mu("#sonraki-kart"), false);
  assert.equal(await o.metin("#ezan-baslik"), "Müzik durduruldu");
  assert.equal(await o.metin("#ezan-alt"), "13:10'da kaldığı yerden devam edecek");
  assert.equal(await o.metin("#ezan-kart-adi"), "Firefox, Spotify");
  assert.equal(await o.metin("#ezan-kart-alt"), "Duraklatıldı · tekrar açılırsa yine durur");
  assert.equal(await o.metin("#ezan-geri-sayim"), "4:55");
  assert.equal(await o.metin("#ezan-ad"), "Öğle");
  assert.deepEqual(await metinler("#vakit-listesi li.siradaki .vakit-durum"), ["şu an"]);
  await o.cagrilari_sil();
  await o.tikla("#devam");
  await o.cagri_bekle("devam");
});

test("uyarılar: metinler sırayla, Otomasyon düğmesi yalnızca eylemi olanda", async () => {
  await hazirla(DURUMLAR.uyarilar);
  assert.deepEqual(await metinler("#uyarilar .uyari p"), DURUMLAR.uyarilar.uyarilar.map((u) => u.metin));
  assert.deepEqual(
    await o.d.executeScript(
      "return Array.from(document.querySelectorAll('#uyarilar .uyari'), (u) => !!u.querySelector('button'));",
    ),
    [false, true],
  );
  assert.equal(await o.metin("#ezan-baslik"), "Ses kısıldı");
  assert.equal(await o.metin("#ezan-kart-adi"), "Bilgisayar sesi");
  assert.equal(await o.metin("#ezan-kart-alt"), "Kısıldı · ezan bitince açılır");
  await o.cagrilari_sil();
  await o.tikla("#uyarilar .otomasyon");
  const c = await o.cagri_bekle("otomasyon_ac");
  assert.deepEqual(c, [["otomasyon_ac"]]);
});

test("ilçe seçilmemiş: konum düğmesi seçime çağırır, vakitler boş, program kapalı", async () => {
  await hazirla(DURUMLAR.ilce_yok);
  assert.equal(await o.metin("#konum"), "İlçe seçin");
  assert.deepEqual(await metinler("#vakit-listesi .vakit-saat"), ["—", "—", "—", "—", "—"]);
  assert.equal(await o.gorunur_mu("#sonraki-yok"), true);
  assert.equal(await o.gorunur_mu("#sonraki-var"), false);
  assert.equal(await o.metin("#program-ozet"), "Kapalı");
  assert.equal(await o.metin("#program-alt"), "Kapalı · ses elle ayarlanır");
  assert.equal(await o.gorunur_mu("#program-baslat-satir"), false);
  assert.equal(await o.metin("#uyarilar .uyari p"), DURUMLAR.ilce_yok.uyarilar[0].metin);
  await o.tikla("#konum");
  await o.bekle("return !document.getElementById('gorunum-ayarlar').hidden", "ayarlar açılmadı");
  await o.cagri_bekle("ayarlar");
});

test("test penceresi ve kapanış saati: Test etiketi, kapanış işareti, kaydın bilgisi", async () => {
  await hazirla(DURUMLAR.test_kapanis);
  assert.equal(await o.metin("#ezan-ad"), "Test");
  assert.equal(await o.metin("#ezan-geri-sayim"), "0:28");
  assert.equal(await o.gorunur_mu("#program-kapanis"), true);
  assert.equal(await o.metin("#program-ozet"), "Şu an kapanış · 07:30 → %20");
  assert.deepEqual(await metinler("#vakit-listesi li.siradaki"), []);
});

test("test, gizle ve çıkış düğmeleri kendi işlemlerini çağırır", async () => {
  await hazirla(DURUMLAR.normal);
  for (const [css, islem] of [
    ["#test", "test"],
    ["#gizle", "gizle"],
    ["#cikis", "cikis"],
  ]) {
    await o.cagrilari_sil();
    await o.tikla(css);
    const c = await o.cagri_bekle(islem);
    assert.deepEqual(c, [[islem]], css);
  }
});

test("başarısız işlemin mesajı sonraki durum kayıtlarında kalır, kapatma düğmesiyle kalkar", async () => {
  for (const [css, islem, durum] of [
    ["#test", "test", DURUMLAR.normal],
    ["#devam", "devam", DURUMLAR.ezan],
    ["#gizle", "gizle", DURUMLAR.normal],
    ["#cikis", "cikis", DURUMLAR.normal],
    ["#uyarilar .otomasyon", "otomasyon_ac", DURUMLAR.uyarilar],
  ]) {
    const cevaplar = structuredClone(CEVAPLAR);
    cevaplar[islem] = { ok: false, mesaj: BEKLENMEYEN };
    await hazirla(durum, cevaplar);
    // Here the close button, not the time limit, takes the message away.
    await o.d.executeScript("sayfa.hata_suresi_ms = 120000;");
    assert.equal(await o.gorunur_mu("#bant-kapat"), false, islem);
    await o.tikla(css);
    await o.bekle(bant_metni_mi(BEKLENMEYEN), `${islem}: hata mesajı görünmedi`, 20000);
    await durum_cizimi_bekle(2);
    assert.equal(await o.metin("#baglanti"), BEKLENMEYEN, `${islem}: mesaj durum kaydıyla silinmemeli`);
    assert.equal(await o.gorunur_mu("#baglanti"), true, islem);
    if (islem === "test") {
      for (const [boy, g, y] of BOYUTLAR) {
        await o.boyut(g, y);
        await o.ekran(CIKTI, `bant_hata_${boy}`);
      }
      await o.boyut(360, 560);
    }
    await o.tikla("#bant-kapat");
    await o.bekle("return document.getElementById('baglanti').hidden", `${islem}: mesaj kapatılınca kalkmadı`, 20000);
  }
});

test("başarısız işlemin mesajı birkaç saniye sonra kendiliğinden kalkar", async () => {
  const cevaplar = structuredClone(CEVAPLAR);
  cevaplar.test = { ok: false, mesaj: BEKLENMEYEN };
  await hazirla(DURUMLAR.normal, cevaplar);
  const basla = Date.now();
  await o.tikla("#test");
  await o.bekle(bant_metni_mi(BEKLENMEYEN), "hata mesajı görünmedi", 20000);
  await durum_cizimi_bekle(2);
  assert.equal(await o.gorunur_mu("#baglanti"), true, "mesaj iki durum kaydından sonra da görünmeli");
  await o.bekle("return document.getElementById('baglanti').hidden", "mesaj kendiliğinden kalkmadı", 30000);
  const gecen = Date.now() - basla;
  assert.ok(gecen >= 7500, `mesaj ${gecen} ms sonra kalktı; 8 saniye kalmalı`);
});

test("ayarlar: il değişince ilçeler o ille istenir, kayıt doğru nesneyle gider ve mesajı görünür", async () => {
  const cevaplar = structuredClone(CEVAPLAR);
  cevaplar.ayarlar_kaydet = { ok: true, mesaj: "Kaydedildi, vakitler indiriliyor…", uyari: false };
  await hazirla(DURUMLAR.normal, cevaplar);
  await o.tikla('.sekme[data-gorunum="ayarlar"]');
  await o.cagri_bekle("ilceler");
  await o.bekle("return document.getElementById('ayar-formu').dataset.yuklendi === 'evet'", "ayarlar yüklenmedi");
  assert.equal(await o.metin("#ay-il option:checked"), "İstanbul");
  assert.equal(await o.metin("#ay-ilce option:checked"), "İstanbul");
  assert.deepEqual(await metinler("#ay-vakitler span"), ["Sabah", "Öğle", "İkindi", "Akşam", "Yatsı"]);
  assert.equal(await o.gorunur_mu("#ay-otomatik-kart"), false, "otomatik başlatma desteklenmiyor");
  assert.deepEqual(
    (await o.cagrilar()).filter((c) => ["ayarlar", "iller", "ilceler"].includes(c[0])),
    [["ayarlar"], ["iller"], ["ilceler", "539"]],
  );

  await o.cagrilari_sil();
  await o.sec("#ay-il", "Ankara");
  const ilce = await o.cagri_bekle("ilceler");
  assert.deepEqual(ilce, [["ilceler", "506"]]);
  await o.bekle("return document.querySelectorAll('#ay-ilce option').length === 5", "Ankara'nın ilçeleri gelmedi");
  await o.sec("#ay-ilce", "Çankaya");
  await o.tikla('.secenek:has(input[value="kis"])');
  await o.tikla(".anahtar:has(#ay-spotify)");
  await o.yaz("#ay-once", "5");
  await o.yaz("#ay-sonra", "12");
  await o.tikla('.vakit-kutu:has(input[value="Imsak"])');
  await o.tikla('.vakit-kutu:has(input[value="Yatsi"])');
  // The recorded settings know no "bildirim" (a file from before the notice): it shows as on.
  assert.equal(await o.d.executeScript("return document.getElementById('ay-bildirim').checked"), true);
  await o.tikla(".anahtar:has(#ay-bildirim)");
  await o.ekran(CIKTI, "ayarlar_duzenleniyor_dar");
  await o.tikla("#ay-kaydet");
  const kayit = await o.cagri_bekle("ayarlar_kaydet");
  assert.deepEqual(kayit, [
    [
      "ayarlar_kaydet",
      {
        sehir_id: "506",
        sehir_adi: "ANKARA",
        ilce_id: "9219",
        ilce_adi: "ÇANKAYA",
        mod: "kis",
        sadece_spotify: true,
        bildirim: false,
        once_dk: 5,
        sonra_dk: 12,
        vakitler: { Imsak: true, Ogle: true, Ikindi: true, Aksam: true, Yatsi: false },
      },
    ],
  ]);
  await o.bekle(
    "return document.getElementById('ay-mesaj').textContent === 'Kaydedildi, vakitler indiriliyor…'",
    "kaydın mesajı görünmedi",
  );
  assert.equal(await o.d.executeScript("return document.getElementById('ay-mesaj').dataset.tur"), "basari");
});

test("ayarlar: otomatik başlatma yalnızca destekleniyorsa görünür ve kayda girer; uyarı mesajı", async () => {
  const cevaplar = structuredClone(CEVAPLAR);
  cevaplar.baslangic.otomatik_destek = true;
  cevaplar.ayarlar.ayarlar.otomatik_baslat = true;
  cevaplar.ayarlar_kaydet = { ok: true, mesaj: "Otomatik başlatma ayarlanamadı: izin yok", uyari: true };
  await hazirla(DURUMLAR.normal, cevaplar);
  await o.tikla('.sekme[data-gorunum="ayarlar"]');
  await o.bekle("return document.getElementById('ayar-formu').dataset.yuklendi === 'evet'", "ayarlar yüklenmedi");
  assert.equal(await o.gorunur_mu("#ay-otomatik-kart"), true);
  assert.equal(await o.d.executeScript("return document.getElementById('ay-otomatik').checked"), true);
  await o.tikla(".anahtar:has(#ay-otomatik)");
  await o.tikla("#ay-kaydet");
  const [[, veri]] = await o.cagri_bekle("ayarlar_kaydet");
  assert.equal(veri.otomatik_baslat, false);
  assert.equal(veri.sehir_id, "539");
  assert.equal(veri.ilce_adi, "İSTANBUL");
  assert.equal(veri.mod, "duraklat");
  await o.bekle("return document.getElementById('ay-mesaj').dataset.tur === 'uyari'", "uyarı görünmedi");
  assert.equal(await o.metin("#ay-mesaj"), "Otomatik başlatma ayarlanamadı: izin yok");
});

test("ayarlar: il listesi gecikirken kayıtlı il ve ilçe görünür, liste gelince görünen adlar", async () => {
  await hazirla(DURUMLAR.normal);
  await o.d.executeScript("window.__sahte.bekleyen.iller = true;");
  await o.tikla('.sekme[data-gorunum="ayarlar"]');
  await o.cagri_bekle("iller");
  await o.bekle("return document.getElementById('ay-once').value === '1'", "kayıtlı ayarlar gelmedi");
  assert.equal(await o.metin("#ay-il option:checked"), "İSTANBUL");
  assert.equal(await o.metin("#ay-ilce option:checked"), "İSTANBUL");
  assert.equal(await o.d.executeScript(KAYDET_KAPALI), true, "il listesi yüklenirken kaydedilmemeli");
  await o.d.executeScript("window.__sahte.serbest_birak();");
  await o.bekle("return document.getElementById('ayar-formu').dataset.yuklendi === 'evet'", "ayarlar yüklenmedi");
  assert.equal(await o.metin("#ay-il option:checked"), "İstanbul");
  assert.equal(await o.metin("#ay-ilce option:checked"), "İstanbul");
  await o.bekle(KAYDET_ACIK, "listeler gelince Kaydet açılmadı", 20000);
});

test("ayarlar: ilçe listesi yüklenirken ve kayıt sürerken Kaydet kapalı, cevaptan sonra açık", async () => {
  await hazirla(DURUMLAR.normal);
  await o.d.executeScript("window.__sahte.bekleyen.ilceler = true;");
  await o.tikla('.sekme[data-gorunum="ayarlar"]');
  await o.cagri_bekle("ilceler", 20000);
  await o.bekle(KAYDET_KAPALI, "ilçe listesi yüklenirken Kaydet açık", 20000);
  assert.equal(await o.metin("#ay-ilce option:checked"), "Yükleniyor…");
  // Neither a click nor Enter in a minutes field saves while the list loads.
  await o.tikla("#ay-kaydet");
  await (await o.d.findElement({ css: "#ay-once" })).sendKeys(Key.ENTER);
  assert.deepEqual((await o.cagrilar()).filter((c) => c[0] === "ayarlar_kaydet"), []);
  await o.d.executeScript("window.__sahte.serbest_birak();");
  await o.bekle("return document.getElementById('ayar-formu').dataset.yuklendi === 'evet'", "ayarlar yüklenmedi", 20000);
  await o.bekle(KAYDET_ACIK, "ilçe listesi gelince Kaydet açılmadı", 20000);

  // Another province: closed again until its districts arrive.
  await o.cagrilari_sil();
  await o.sec("#ay-il", "Ankara");
  assert.deepEqual(await o.cagri_bekle("ilceler", 20000), [["ilceler", "506"]]);
  await o.bekle(KAYDET_KAPALI, "yeni ilin ilçeleri yüklenirken Kaydet açık", 20000);
  await o.d.executeScript("window.__sahte.bekleyen.ilceler = false; window.__sahte.serbest_birak();");
  await o.bekle("return document.querySelectorAll('#ay-ilce option').length === 5", "Ankara'nın ilçeleri gelmedi", 20000);
  await o.bekle(KAYDET_ACIK, "Ankara'nın ilçeleri gelince Kaydet açılmadı", 20000);
  await o.sec("#ay-ilce", "Çankaya");

  // While a save waits for its answer the button stays closed, whatever the answer is.
  await o.d.executeScript("window.__sahte.bekleyen.ayarlar_kaydet = true;");
  for (const [cevap, tur] of [
    [{ ok: true, mesaj: "Kaydedildi, vakitler indiriliyor…", uyari: false }, "basari"],
    [{ ok: false, mesaj: BEKLENMEYEN }, "hata"],
  ]) {
    await o.cevap_degistir("ayarlar_kaydet", cevap);
    await o.cagrilari_sil();
    await o.tikla("#ay-kaydet");
    const kayit = await o.cagri_bekle("ayarlar_kaydet", 20000);
    assert.equal(kayit.length, 1);
    assert.equal(kayit[0][1].ilce_id, "9219");
    assert.equal(await o.d.executeScript(KAYDET_KAPALI), true, "kayıt sürerken Kaydet açık");
    await o.tikla("#ay-kaydet");
    assert.equal((await o.cagrilar()).filter((c) => c[0] === "ayarlar_kaydet").length, 1, "ikinci kayıt gitti");
    await o.d.executeScript("window.__sahte.serbest_birak();");
    await o.bekle(KAYDET_ACIK, `cevaptan (${tur}) sonra Kaydet açılmadı`, 20000);
    assert.equal(await o.metin("#ay-mesaj"), cevap.mesaj);
    assert.equal(await o.d.executeScript("return document.getElementById('ay-mesaj').dataset.tur"), tur);
  }
});

test("ayarlar: reddin mesajı gösterilir; ilçe listesi alınamayınca onun mesajı", async () => {
  const cevaplar = structuredClone(CEVAPLAR);
  cevaplar.ayarlar_kaydet = { ok: false, mesaj: "Lütfen il ve ilçe seçin." };
  await hazirla(DURUMLAR.normal, cevaplar);
  await o.tikla('.sekme[data-gorunum="ayarlar"]');
  await o.bekle("return document.getElementById('ayar-formu').dataset.yuklendi === 'evet'", "ayarlar yüklenmedi");
  await o.sec("#ay-il", "İzmir");
  await o.bekle(
    "return document.getElementById('ay-mesaj').textContent === 'İlçe listesi alınamadı. İnternet bağlantısını kontrol edin.'",
    "ilçe listesinin reddi görünmedi",
  );
  await o.tikla("#ay-kaydet");
  const [[, veri]] = await o.cagri_bekle("ayarlar_kaydet");
  assert.equal(veri.sehir_id, "540");
  assert.equal(veri.ilce_id, "");
  await o.bekle("return document.getElementById('ay-mesaj').textContent === 'Lütfen il ve ilçe seçin.'", "red görünmedi");
  assert.equal(await o.d.executeScript("return document.getElementById('ay-mesaj').dataset.tur"), "hata");
  // A minutes field that is no whole number goes as typed; the program refuses with its reason.
  await o.yaz("#ay-once", "");
  await o.cevap_degistir("ayarlar_kaydet", { ok: false, mesaj: "Ezandan önceki dakika bir tam sayı olmalı." });
  await o.cagrilari_sil();
  await o.tikla("#ay-kaydet");
  const [[, veri2]] = await o.cagri_bekle("ayarlar_kaydet");
  assert.equal(veri2.once_dk, "");
  await o.bekle(
    "return document.getElementById('ay-mesaj').textContent === 'Ezandan önceki dakika bir tam sayı olmalı.'",
    "ikinci red görünmedi",
  );
});

test("ses programı: saat değiştirme, silme, ekleme ve anahtarlar doğru argümanlarla kaydedilir", async () => {
  const cevaplar = structuredClone(CEVAPLAR);
  const donen = [
    [465, 20],
    [510, 40],
    [540, 70],
    [1320, 40],
    [1395, 0],
  ];
  cevaplar.program_kaydet = { ok: true, adimlar: donen };
  await hazirla(DURUMLAR.normal, cevaplar);
  await o.tikla('.sekme[data-gorunum="program"]');
  await o.bekle("return document.querySelectorAll('#pr-adimlar .adim').length === 6", "adımlar çizilmedi");
  assert.deepEqual(await o.d.executeScript(
    "return Array.from(document.querySelectorAll('#pr-adimlar .pr-saat'), (i) => i.value);",
  ), ["07:30", "08:30", "09:00", "22:00", "23:00", "23:15"]);
  assert.equal(await o.metin("#pr-baslat-alt"), "Kapanıştan sonraki ilk saatte (07:30)");

  await o.yaz("#pr-adimlar .adim:nth-child(1) .pr-saat", "07:45");
  await o.tikla("#pr-adimlar .adim:nth-child(5) .pr-sil"); // 23:00
  await o.tikla("#pr-ekle");
  await o.yaz("#pr-adimlar .adim:last-child .pr-saat", "9:00");
  await o.sec("#pr-adimlar .adim:last-child .pr-yuzde", "%70");
  await o.tikla(".anahtar:has(#pr-baslat)");
  // The status record comes every second, yet the draft being edited stays.
  await new Promise((coz) => setTimeout(coz, 1300));
  assert.equal(await o.d.executeScript("return document.querySelectorAll('#pr-adimlar .adim').length"), 6);
  await o.ekran(CIKTI, "program_duzenleniyor_dar");

  await o.cagrilari_sil();
  await o.tikla("#pr-kaydet");
  const c = await o.cagri_bekle("program_kaydet");
  assert.deepEqual(c, [
    [
      "program_kaydet",
      [
        [465, 20],
        [510, 40],
        [540, 100],
        [1320, 40],
        [1395, 0],
        [540, 70],
      ],
      true,
      false,
    ],
  ]);
  // The normalised steps that come back are drawn; the program now gives them in the status record too.
  await o.bekle("return document.querySelectorAll('#pr-adimlar .adim').length === 5", "dönen adımlar çizilmedi");
  const sonra = structuredClone(DURUMLAR.normal);
  Object.assign(sonra.program, { adimlar: donen, baslat: false, baslatanlar: [] });
  await o.durum_degistir(sonra);
  await new Promise((coz) => setTimeout(coz, 1200));
  assert.deepEqual(
    await o.d.executeScript(
      "return Array.from(document.querySelectorAll('#pr-adimlar .adim'), (a) => [a.querySelector('.pr-saat').value, a.querySelector('.pr-yuzde').value]);",
    ),
    donen.map(([dk, yz]) => [
      String(Math.floor(dk / 60)).padStart(2, "0") + ":" + String(dk % 60).padStart(2, "0"),
      String(yz),
    ]),
  );
  assert.equal(await o.d.executeScript("return document.querySelectorAll('#pr-egri .egri-nokta').length"), 5);
  assert.equal(await o.metin("#pr-mesaj"), "Program kaydedildi.");
});

test("ses programı: okunamayan saat kaydettirmez; program kapatılıp boş kaydedilebilir; red mesajı", async () => {
  const cevaplar = structuredClone(CEVAPLAR);
  cevaplar.program_kaydet = { ok: true, adimlar: [] };
  await hazirla(DURUMLAR.normal, cevaplar);
  await o.tikla('.sekme[data-gorunum="program"]');
  await o.bekle("return document.querySelectorAll('#pr-adimlar .adim').length === 6", "adımlar çizilmedi");
  await o.yaz("#pr-adimlar .adim:nth-child(2) .pr-saat", "25:00");
  await o.cagrilari_sil();
  await o.tikla("#pr-kaydet");
  await o.bekle("return document.getElementById('pr-mesaj').dataset.tur === 'hata'", "hatalı saat bildirilmedi");
  assert.deepEqual((await o.cagrilar()).filter((c) => c[0] === "program_kaydet"), []);

  for (let i = 0; i < 6; i++) await o.tikla("#pr-adimlar .adim:first-child .pr-sil");
  await o.tikla(".anahtar:has(#pr-acik)");
  await o.tikla("#pr-kaydet");
  assert.deepEqual(await o.cagri_bekle("program_kaydet"), [["program_kaydet", [], false, true]]);
  await o.bekle("return !document.getElementById('pr-bos').hidden", "boş program yazısı görünmedi");

  await o.cevap_degistir("program_kaydet", { ok: false, mesaj: "Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin." });
  await o.tikla("#pr-ekle");
  await o.tikla("#pr-kaydet");
  await o.bekle(
    "return document.getElementById('pr-mesaj').textContent === 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'",
    "programın reddi görünmedi",
  );
});

const AYLIK_HAZIR = "return document.getElementById('gorunum-aylik').dataset.yuklendi === 'evet'";

test("aylık: tablo bugünden itibaren, bugün işaretli, cumalar ayrı; Yazdır window.print'i çağırır", async () => {
  await hazirla(DURUMLAR.normal);
  await o.cagrilari_sil();
  await o.tikla('.sekme[data-gorunum="aylik"]');
  await o.bekle(AYLIK_HAZIR, "aylık görünüm hazır olmadı");
  assert.deepEqual((await o.cagrilar()).filter((c) => c[0] === "aylik"), [["aylik"]]);
  const c = CEVAPLAR.aylik;
  assert.equal(await o.metin("#aylik-konum"), c.konum);
  assert.deepEqual(await metinler("#aylik-tablo thead th"), ["Tarih", ...c.sutunlar.map((s) => s.ad)]);
  assert.equal((await metinler("#aylik-tablo tbody tr")).length, c.gunler.length);
  // Each row: its day, its weekday and its times exactly as the answer gives them.
  const satirlar = await o.d.executeScript(
    `return Array.from(document.querySelectorAll('#aylik-tablo tbody tr'), (tr) => ({
       gun: tr.querySelector('.aylik-gun').textContent,
       saatler: Array.from(tr.querySelectorAll('td'), (td) => td.textContent),
       bugun: tr.classList.contains('bugun'),
       cuma: tr.classList.contains('cuma'),
     }));`,
  );
  c.gunler.forEach((g, i) => {
    assert.deepEqual(satirlar[i], {
      gun: g.gun,
      saatler: g.saatler.map((x) => (x == null ? "—" : x)),
      bugun: g.bugun,
      cuma: g.cuma,
    });
  });
  assert.equal(satirlar.filter((s) => s.bugun).length, 1);
  assert.equal(await o.metin("#aylik-tablo tr.bugun .aylik-hafta"), `${c.gunler[0].hafta_gunu} · bugün`);
  assert.equal(await o.gorunur_mu("#aylik-mesaj"), false);
  assert.equal(await o.gorunur_mu("#aylik-uyari"), false);

  await o.d.executeScript("window.__yazdirildi = 0; window.print = () => { window.__yazdirildi += 1; };");
  await o.tikla("#aylik-yazdir");
  await o.bekle("return window.__yazdirildi === 1", "Yazdır düğmesi window.print'i çağırmadı");
});

test("aylık: yazdırma düzeni yalnızca tabloyu bırakır", async () => {
  await hazirla(DURUMLAR.normal);
  await o.boyut(1080, 760);
  await o.tikla('.sekme[data-gorunum="aylik"]');
  await o.bekle(AYLIK_HAZIR, "aylık görünüm hazır olmadı");
  // The page's own print rules, taken out of their @media print block and applied on screen (the
  // page's file sheets cannot be read from a script, and its policy allows no inline style).
  const css = fs.readFileSync(path.join(KOK, "arayuz", "aylik.css"), "utf8");
  const bas = css.indexOf("{", css.indexOf("@media print")) + 1;
  let son = bas;
  for (let derinlik = 1; derinlik > 0; son += 1) {
    if (css[son] === "{") derinlik += 1;
    else if (css[son] === "}") derinlik -= 1;
  }
  const kural_sayisi = await o.d.executeScript(
    `const stil = new CSSStyleSheet();
     stil.replaceSync(arguments[0]);
     document.adoptedStyleSheets = [...document.adoptedStyleSheets, stil];
     return stil.cssRules.length;`,
    css.slice(bas, son - 1),
  );
  assert.ok(kural_sayisi > 5, `yazdırma kuralı bulunamadı (${kural_sayisi})`);
  for (const css of [".ust", ".sekmeler", "#aylik-yazdir", "#gorunum-bugun"]) {
    assert.equal(await o.gorunur_mu(css), false, `${css} yazdırılmamalı`);
  }
  assert.equal(await o.gorunur_mu("#aylik-tablo"), true);
  const duzen = await o.d.executeScript(`
    const s = (css) => getComputedStyle(document.querySelector(css));
    return [s("body").backgroundColor, s("#aylik-tablo td").color, s(".icerik").overflowY];`);
  assert.deepEqual(duzen, ["rgb(255, 255, 255)", "rgb(0, 0, 0)", "visible"]);
  await o.ekran(CIKTI, "aylik_yazdirma_genis");
});

test("aylık: vakit yoksa sayfanın mesajı, eksik depoda uyarı görünür", async () => {
  const cevaplar = structuredClone(CEVAPLAR);
  const yok = "Bu ilçenin vakitleri henüz indirilmedi. İnternete bağlanınca kendiliğinden indirilecek.";
  cevaplar.aylik = { ok: false, mesaj: yok };
  await hazirla(DURUMLAR.normal, cevaplar);
  await o.tikla('.sekme[data-gorunum="aylik"]');
  await o.bekle(AYLIK_HAZIR, "aylık görünüm hazır olmadı");
  assert.equal(await o.metin("#aylik-mesaj"), yok);
  assert.equal(await o.gorunur_mu("#aylik-mesaj"), true);
  assert.equal(await o.gorunur_mu("#aylik-tablo"), false);
  assert.equal(await o.d.executeScript("return document.getElementById('aylik-yazdir').disabled"), true);

  // A store that ends early: its rows and the answer's warning; opening the view asks again.
  const kisa = structuredClone(CEVAPLAR.aylik);
  kisa.gunler = kisa.gunler.slice(0, 12);
  kisa.gun_sayisi = 12;
  kisa.uyari = "Bilgisayarda 12 günlük vakit var; sonraki günler internete bağlanınca indirilecek.";
  await o.cevap_degistir("aylik", kisa);
  await o.tikla('.sekme[data-gorunum="bugun"]');
  await o.tikla('.sekme[data-gorunum="aylik"]');
  await o.bekle("return document.querySelectorAll('#aylik-tablo tbody tr').length === 12", "kısa tablo çizilmedi");
  assert.equal(await o.metin("#aylik-uyari"), kisa.uyari);
  assert.equal(await o.gorunur_mu("#aylik-mesaj"), false);
  assert.equal(await o.d.executeScript("return document.getElementById('aylik-yazdir').disabled"), false);
  for (const [boy, g, y] of BOYUTLAR) {
    await o.boyut(g, y);
    await o.ekran(CIKTI, `aylik_kisa_${boy}`);
  }
});

_test("ekran görüntüleri: her kayıt iki pencere boyunda", { timeout: 180000 }, async () => {
  for (const [ad, durum] of Object.entries(DURUMLAR)) {
    await hazirla(durum);
    for (const [boy, g, y] of BOYUTLAR) {
      await o.boyut(g, y);
      await o.ekran(CIKTI, `bugun_${ad}_${boy}`);
    }
    await o.boyut(360, 560);
  }
  await hazirla(DURUMLAR.normal);
  for (const [gorunum, bekle] of [
    ["aylik", "document.getElementById('gorunum-aylik').dataset.yuklendi === 'evet'"],
    ["program", "document.querySelectorAll('#pr-adimlar .adim').length === 6"],
    ["ayarlar", "document.getElementById('ayar-formu').dataset.yuklendi === 'evet'"],
  ]) {
    await o.tikla(`.sekme[data-gorunum="${gorunum}"]`);
    await o.bekle(`return ${bekle}`, `${gorunum} görünümü hazır olmadı`);
    for (const [boy, g, y] of BOYUTLAR) {
      await o.boyut(g, y);
      await o.ekran(CIKTI, `${gorunum}_${boy}`);
    }
    await o.boyut(360, 560);
  }
});

// telvaru-pencere hands the page the status record of the window's start at document start: the
// page draws it before any bridge exists, then asks the bridge and draws the answer over it.
test("pencerenin verdiği ilk durum köprüden önce çizilir, köprünün cevabı onun yerini alır", async (t) => {
  if (!process.env.TELVARU_PENCERE) {
    t.skip("ilk durumu yalnız telvaru-pencere verir");
    return;
  }
  const klasor = fs.mkdtempSync(path.join(require("os").tmpdir(), "telvaru-ilk-durum-"));
  const ilk = structuredClone(DURUMLAR.normal);
  ilk.saat = "06:10";
  ilk.konum = "Kars";
  const dosya = path.join(klasor, "durum.json");
  fs.writeFileSync(dosya, JSON.stringify(ilk));
  const io = await Oturum.ac(["--ilk-durum", dosya]);
  try {
    await io.boyut(360, 560);
    await io.yukle();
    assert.deepEqual(
      await io.d.executeScript(
        `const d = Object.getOwnPropertyDescriptor(window, "__telvaru_ilk_durum");
         return [typeof window.telvaru, document.getElementById("saat").textContent,
                 document.getElementById("konum").textContent, d.writable, d.configurable];`,
      ),
      ["undefined", "06:10", "Kars", false, false],
      "ilk durum, köprü yokken yükleme biterken çizilmiş olmalı",
    );
    // Without a bridge the connection message still comes: the start status is no answer.
    await io.bekle(bant_metni_mi("Programla bağlantı kurulamadı."), "bağlantı mesajı çıkmadı", 10000);
    await io.kopru_kur(DURUMLAR.normal, CEVAPLAR);
    await io.bekle("return document.getElementById('saat').textContent === '11:35'", "köprünün durumu çizilmedi");
    assert.equal(await io.metin("#konum"), "İstanbul");
    assert.equal(await io.gorunur_mu("#baglanti"), false);
    assert.ok((await io.cagrilar()).some((c) => c[0] === "durum"), "sayfa durumu köprüden de istemeli");
  } finally {
    await io.kapat();
    fs.rmSync(klasor, { recursive: true, force: true });
  }
});
