// The page against the real core: with telvaru-konsol's answers (TELVARU_KONSOL) the page draws
// the status record, saves the settings and the volume program, and shows a test pause and ends it
// with the continue button. The console runs with a temporary data folder and an unreachable
// times service, so the province and district lists fail and the month view has no days, which the
// page must show as well.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Oturum } = require("./surucu");
const { aktarma_kopruyu_kur, Konsol, aktar } = require("./aktarma");

const KONSOL = process.env.TELVARU_KONSOL;
const secenek = { timeout: 90000, skip: KONSOL ? false : "TELVARU_KONSOL verilmedi" };

let o;
let konsol;
let durdur;
let veri;

before(async () => {
  if (!KONSOL) return;
  veri = fs.mkdtempSync(path.join(os.tmpdir(), "telvaru-sayfa-"));
  konsol = new Konsol(KONSOL, veri);
  o = await Oturum.ac();
  await o.boyut(1080, 760);
  await o.yukle();
  await o.d.executeScript(`(${aktarma_kopruyu_kur.toString()})();`);
  durdur = aktar(o, konsol);
  await o.bekle("return document.body.dataset.hazir === 'evet'", "gerçek durum kaydı çizilmedi", 10000);
});

after(async () => {
  if (durdur) await durdur();
  if (o) await o.kapat();
  if (konsol) await konsol.kapat();
  if (veri) fs.rmSync(veri, { recursive: true, force: true });
});

test("gerçek durum kaydı çizilir", secenek, async () => {
  assert.match(await o.metin("#saat"), /^\d\d:\d\d$/);
  assert.equal(await o.metin("#konum"), "İstanbul");
  assert.deepEqual(
    await o.d.executeScript("return Array.from(document.querySelectorAll('.vakit-ad'), (x) => x.textContent);"),
    ["Sabah", "Öğle", "İkindi", "Akşam", "Yatsı"],
  );
  assert.match(await o.metin("#program-ozet"), /^Şu an (%\d+|kapanış) · \d\d:\d\d → (%\d+|kapanış)$/);
});

test("ayarlar gerçek çekirdekte kaydedilir; sınır dışı dakika sınıra çekilmiş olarak geri gelir", secenek, async () => {
  await o.tikla('.sekme[data-gorunum="ayarlar"]');
  // The times service is unreachable: the list's refusal shows, the saved province and district stay.
  await o.bekle(
    "return document.getElementById('ay-mesaj').dataset.tur === 'hata' && document.getElementById('ayar-formu').dataset.yuklendi === 'evet'",
    "liste reddi ya da kayıtlı ilçe görünmedi",
    10000,
  );
  assert.equal(await o.metin("#ay-mesaj"), "İlçe listesi alınamadı. İnternet bağlantısını kontrol edin.");
  assert.equal(await o.metin("#ay-il option:checked"), "İSTANBUL");
  assert.equal(await o.metin("#ay-ilce option:checked"), "İSTANBUL");
  await o.yaz("#ay-once", "45");
  await o.tikla('.secenek:has(input[value="kis"])');
  await o.tikla("#ay-kaydet");
  await o.bekle("return document.getElementById('ay-mesaj').textContent === 'Kaydedildi.'", "kayıt mesajı görünmedi");
  await o.bekle("return document.getElementById('ay-once').value === '30'", "sınıra çekilen değer gelmedi");
  const ayarlar = JSON.parse(fs.readFileSync(path.join(veri, "ayarlar.json"), "utf8"));
  assert.equal(ayarlar.once_dk, 30);
  assert.equal(ayarlar.mod, "kis");
  assert.equal(ayarlar.ilce_id, "9541");
});

test("ses programı gerçek çekirdekte düzgünleşir ve döneni çizilir", secenek, async () => {
  await o.tikla('.sekme[data-gorunum="program"]');
  await o.bekle("return document.querySelectorAll('#pr-adimlar .adim').length === 6", "program çizilmedi");
  // Turning 08:30 into 07:30 gives two steps on one minute: the later one wins.
  await o.yaz("#pr-adimlar .adim:nth-child(2) .pr-saat", "07:30");
  await o.tikla("#pr-kaydet");
  await o.bekle("return document.getElementById('pr-mesaj').textContent === 'Program kaydedildi.'", "kayıt bitmedi");
  assert.deepEqual(
    await o.d.executeScript(
      "return Array.from(document.querySelectorAll('#pr-adimlar .adim'), (a) => [a.querySelector('.pr-saat').value, a.querySelector('.pr-yuzde').value]);",
    ),
    [
      ["07:30", "40"],
      ["09:00", "100"],
      ["22:00", "40"],
      ["23:00", "10"],
      ["23:15", "0"],
    ],
  );
  const ayarlar = JSON.parse(fs.readFileSync(path.join(veri, "ayarlar.json"), "utf8"));
  assert.deepEqual(ayarlar.program, [
    [450, 40],
    [540, 100],
    [1320, 40],
    [1380, 10],
    [1395, 0],
  ]);
});

test("aylık görünüm gerçek çekirdeğin cevabını gösterir: indirilmemiş vakitler", secenek, async () => {
  await o.tikla('.sekme[data-gorunum="aylik"]');
  await o.bekle(
    "return document.getElementById('gorunum-aylik').dataset.yuklendi === 'evet'",
    "aylık görünüm hazır olmadı",
    10000,
  );
  assert.equal(
    await o.metin("#aylik-mesaj"),
    "Bu ilçenin vakitleri henüz indirilmedi. İnternete bağlanınca kendiliğinden indirilecek.",
  );
  assert.equal(await o.gorunur_mu("#aylik-tablo"), false);
});

test("deneme sessizliği sayfada görünür, devam düğmesi bitirir", secenek, async () => {
  await o.tikla('.sekme[data-gorunum="bugun"]');
  await o.tikla("#test");
  await o.bekle("return !document.getElementById('ezan-kart').hidden", "deneme sessizliği görünmedi", 10000);
  assert.equal(await o.metin("#ezan-ad"), "Test");
  await o.tikla("#devam");
  await o.bekle("return document.getElementById('ezan-kart').hidden", "devam sessizliği bitirmedi", 10000);
});
