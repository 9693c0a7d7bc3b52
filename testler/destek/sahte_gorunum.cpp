// The recording window layer of the in-process toolkit's tests.
#include "destek/sahte_gorunum.hpp"

#include <utility>

namespace telvaru::test {

using namespace std::chrono_literals;

// Runs a queue of jobs on the thread that calls `dongu` and writes what it is asked into a record
// shared with the test. Posted jobs and raised events go to the end of the same queue, so they run
// one at a time on that thread, in posting order, until `dur` is called. Changes are made under
// the record's lock and then announced, which lets `bekle` test its condition again. That
// condition runs with the lock held and must read the fields directly, as the copying methods
// would lock again.
bool SahteGorunum::Kayit::bekle(const std::function<bool()>& kosul) const {
  std::unique_lock<std::mutex> k(kilit);
  return degisti.wait_for(k, 10s, kosul);
}

std::vector<std::string> SahteGorunum::Kayit::islem_kopyasi() const {
  std::lock_guard<std::mutex> k(kilit);
  return islemler;
}

std::vector<std::string> SahteGorunum::Kayit::betik_kopyasi() const {
  std::lock_guard<std::mutex> k(kilit);
  return betikler;
}

int SahteGorunum::Kayit::sayi(const std::string& islem) const {
  std::lock_guard<std::mutex> k(kilit);
  int n = 0;
  for (const auto& i : islemler) n += i == islem;
  return n;
}

void SahteGorunum::_kaydet(const std::string& islem) {
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->islemler.push_back(islem);
  }
  _k->degisti.notify_all();
}

void SahteGorunum::ana_iste(std::function<void()> is) {
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->isler.push_back(std::move(is));
    // Counts only jobs posted here; raised events and the loop's own start job are left out.
    ++_k->gonderilen;
  }
  _k->degisti.notify_all();
}

void SahteGorunum::ekran_olustur(const EkranAyarlari&, GorunumOlaylari olaylar) {
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->olaylar = std::move(olaylar);
  }
  // Logged after the handlers are stored, so a test that has seen "pencere" can rely on them being
  // there.
  _kaydet("pencere");
}

void SahteGorunum::gorunum_olustur(const GorunumAyarlari& ayarlar) {
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->gorunumler.push_back(ayarlar);
  }
  _kaydet("gorunum");
}

void SahteGorunum::betik_calistir(const std::string& betik) {
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->betikler.push_back(betik);
  }
  _kaydet("betik");
}

void SahteGorunum::dongu(const DonguAyarlari&, bool gorunur, std::function<void()> basladi) {
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->ana = std::this_thread::get_id();
    _k->dongude = true;
    _k->gorunur_basladi = gorunur;
    // Goes to the front: with jobs A and B posted before the loop began, the order is `basladi`,
    // A, B.
    _k->isler.push_front(std::move(basladi));
  }
  _k->degisti.notify_all();
  for (;;) {
    std::function<void()> is;
    {
      std::unique_lock<std::mutex> k(_k->kilit);
      _k->degisti.wait(k, [&] { return _k->durdu || !_k->isler.empty(); });
      // Checked before the queue, so jobs still waiting when `dur` is called are dropped.
      if (_k->durdu) break;
      is = std::move(_k->isler.front());
      _k->isler.pop_front();
    }
    // Run without the lock, because a job may post further jobs or call methods that log. A job
    // that calls `dur` still finishes before the loop ends.
    is();
  }
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->dongude = false;
  }
  _k->degisti.notify_all();
}

void SahteGorunum::dur() {
  {
    std::lock_guard<std::mutex> k(_k->kilit);
    _k->durdu = true;
    _k->islemler.push_back("dur");
  }
  _k->degisti.notify_all();
}

namespace {

// Queues a job that looks up the handlers when it runs, not when it is posted, so an event raised
// early still finds those set by an earlier job. The job keeps a reference to the record, which
// must outlive it.
void olay(SahteGorunum::Kayit& k, std::function<void(GorunumOlaylari&)> f) {
  {
    std::lock_guard<std::mutex> l(k.kilit);
    k.isler.push_back([&k, f = std::move(f)] {
      GorunumOlaylari o;
      {
        std::lock_guard<std::mutex> l2(k.kilit);
        o = k.olaylar;
      }
      f(o);
    });
  }
  k.degisti.notify_all();
}

}  // namespace

// Returns at once; the answer reaches `sonuc` later on the loop's thread, and not at all if the
// loop stops first. Nothing here closes the window.
void SahteGorunum::kapat_dugmesi(Kayit& k, std::function<void(bool)> sonuc) {
  olay(k, [sonuc = std::move(sonuc)](GorunumOlaylari& o) {
    const bool cevap = o.kapanis();
    if (sonuc) sonuc(cevap);
  });
}

void SahteGorunum::ileti(Kayit& k, std::string adres, std::string metin) {
  olay(k, [adres = std::move(adres), metin = std::move(metin)](GorunumOlaylari& o) {
    o.ileti(adres, metin);
  });
}

void SahteGorunum::gezinme(Kayit& k, std::string adres, bool yeni,
                           std::function<void(bool)> sonuc) {
  olay(k, [adres = std::move(adres), yeni, sonuc = std::move(sonuc)](GorunumOlaylari& o) {
    const bool cevap = o.gezinme(adres, yeni);
    if (sonuc) sonuc(cevap);
  });
}

void SahteGorunum::bitis_istegi(Kayit& k, std::function<void(BitisCevabi)> sonuc) {
  olay(k, [sonuc = std::move(sonuc)](GorunumOlaylari& o) {
    const BitisCevabi cevap = o.bitis();
    if (sonuc) sonuc(cevap);
  });
}

}  // namespace telvaru::test
