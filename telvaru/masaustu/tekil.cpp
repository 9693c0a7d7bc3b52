// The single-instance lock: taking and releasing the port, the listener thread "tekil" and the
// show request of a later copy.
#include "telvaru/masaustu/tekil.hpp"

#include "telvaru/ortak/hata.hpp"
#include "telvaru/platform/is_adi.hpp"
#include "telvaru/platform/soket.hpp"

#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

namespace telvaru {

namespace {

using namespace std::chrono_literals;

constexpr int KUYRUK = 4;
constexpr std::size_t EN_COK_OKUMA = 64;
// How long an accepted connection may take to send its request, counted from its accept.
constexpr auto BAGLANTI_SURESI = 2s;
// How often waiting connections are looked at: the most a request waits once it has arrived.
constexpr auto YOKLAMA = 20ms;
// Connections that wait to speak at one time; more push out the oldest.
constexpr std::size_t EN_COK_BEKLEYEN = 32;

using Saat = std::chrono::steady_clock;
// After running out of descriptors or memory the listener pauses this long before accepting again.
constexpr auto KAYNAK_BEKLEMESI = 100ms;

// The request without its line feed: a read that begins with it asks for the window.
constexpr std::string_view ISTEK = MESAJ.substr(0, MESAJ.size() - 1);
// How long sending the answer may take on the listener thread (it fits any socket buffer).
constexpr auto YANIT_GONDERME = 200ms;

bool gecerli_port(int port) { return port > 0 && port <= 65535; }

}  // namespace

GosterCagrisi& GosterCagrisi::operator=(std::function<void()> geri) {
  std::lock_guard kilit(_kilit);
  _geri = std::move(geri);
  return *this;
}

GosterCagrisi::operator bool() const {
  std::lock_guard kilit(_kilit);
  return static_cast<bool>(_geri);
}

bool GosterCagrisi::operator()() const {
  std::function<void()> kopya;
  {
    std::lock_guard kilit(_kilit);
    kopya = _geri;
  }
  if (!kopya) return false;
  kopya();
  return true;
}

Kilit::Kilit(int port_, std::function<void(std::string_view)> log)
    : port(port_), _log(std::move(log)) {}

Kilit::~Kilit() { birak(); }

void Kilit::_kaydet(const std::string& mesaj) const noexcept {
  if (!_log) return;
  try {
    _log(mesaj);
  } catch (...) {
    // The log is the last place a listener error can go.
  }
}

bool Kilit::tutuluyor() const { return _soket != nullptr && !_bitiyor; }

bool Kilit::al() {
  if (_soket && !_bitiyor) return true;
  // A listener told to end from inside its own callback is joined and its socket closed first.
  if (_soket) birak();
  if (!gecerli_port(port)) return false;
  auto dinleyen =
      std::make_unique<soket::Soket>(soket::dinle(static_cast<std::uint16_t>(port), KUYRUK));
  if (!dinleyen->gecerli()) return false;
  try {
    _uyandirici = std::make_unique<soket::Uyandirici>();
    _soket = std::move(dinleyen);
    _dinleyici = std::thread([this] { _dinle(); });
  } catch (const std::system_error&) {
    // No pipe or thread to be had: the lock cannot be held, and the port is let go at once.
    _soket.reset();
    _uyandirici.reset();
    return false;
  }
  return true;
}

IstekSonucu Kilit::digerini_goster() const {
  if (!gecerli_port(port)) return IstekSonucu::ulasilamadi;
  auto kalan = [](Saat::time_point son) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now());
    return ms < 0ms ? 0ms : ms;
  };
  const auto son = Saat::now() + BAGLANTI_SURESI;
  soket::Soket baglanti = soket::baglan(static_cast<std::uint16_t>(port), BAGLANTI_SURESI);
  if (!baglanti.gecerli()) return IstekSonucu::ulasilamadi;
  if (!soket::gonder(baglanti, MESAJ, kalan(son))) return IstekSonucu::ulasilamadi;
  // The answer: one line, read until its line feed, the listener's close or the time-out. The
  // connection is closed here first, so the running copy's abortive close cannot drop the answer.
  const auto yanit_sonu = Saat::now() + YANIT_SURESI;
  std::string gelen;
  bool kapandi = false;  // the other side closed (or reset) the connection
  while (gelen.size() < EN_COK_OKUMA && gelen.find('\n') == std::string::npos) {
    if (soket::bekle(baglanti, nullptr, kalan(yanit_sonu)) != soket::Bekleme::hazir) break;
    std::optional<std::string> parca = soket::oku(baglanti, EN_COK_OKUMA - gelen.size());
    if (!parca || parca->empty()) {
      kapandi = true;
      break;
    }
    gelen += *parca;
  }
  if (gelen.starts_with(YANIT)) return IstekSonucu::iletildi;
  // A copy of an earlier version reads the request and closes without a word: a close with
  // nothing said is such a copy. A listener that says something else, or holds the connection
  // open past the time-out, is not Telvaru.
  return gelen.empty() && kapandi ? IstekSonucu::iletildi : IstekSonucu::yabanci;
}

void Kilit::birak() noexcept {
  if (!_dinleyici.joinable()) {
    _soket.reset();
    _uyandirici.reset();
    return;
  }
  _uyandirici->uyandir();
  if (_dinleyici.get_id() == std::this_thread::get_id()) {
    // Called from inside `goster`: the listener ends right after the callback returns, and
    // the next birak or al from the owner's thread (or the destructor) joins it and closes the
    // socket.
    _bitiyor = true;
    return;
  }
  _dinleyici.join();
  // Only now, with the listener gone, is the listening socket closed: nothing can use it after.
  _soket.reset();
  _uyandirici.reset();
  _bitiyor = false;
}

void Kilit::_dinle() noexcept {
  // Runs on the listener thread "tekil". It owns the accepted connections while they wait to
  // speak and only reads the listening socket and the wake-up signal, which outlive it.
  is_adi_ver("tekil");
  const soket::Soket& dinleyen = *_soket;
  const soket::Uyandirici& uyandirici = *_uyandirici;
  // Connections accepted but not yet read, oldest first, each with its deadline counted from its
  // accept. They are read together, so a client that says nothing delays no other one.
  // A connection that was answered waits (until its new deadline) for the client to close first,
  // so that the abortive close of the accepted socket cannot drop the answer before it is read.
  struct Bekleyen {
    soket::Soket baglanti;
    Saat::time_point son;
    bool cevaplandi = false;
  };
  std::deque<Bekleyen> bekleyenler;
  for (;;) {
    try {
      // While connections wait, the listener looks at them every YOKLAMA; else it sleeps until a
      // client or the wake-up signal comes.
      const auto sure = bekleyenler.empty() ? -1ms : YOKLAMA;
      soket::Bekleme durum = soket::bekle(dinleyen, &uyandirici, sure);
      if (durum == soket::Bekleme::uyandirildi) return;
      if (durum == soket::Bekleme::hata) {
        if (uyandirici.bekle(KAYNAK_BEKLEMESI)) return;
        continue;
      }
      if (durum == soket::Bekleme::hazir) {
        soket::Kabul kabul = soket::kabul_et(dinleyen);
        if (kabul.hata == soket::KabulHatasi::kalici) return;
        if (kabul.hata == soket::KabulHatasi::kaynak) {
          if (uyandirici.bekle(KAYNAK_BEKLEMESI)) return;
        } else if (kabul.hata == soket::KabulHatasi::yok) {
          // Past the limit the oldest waiting connection gives way to the newest.
          if (bekleyenler.size() >= EN_COK_BEKLEYEN) bekleyenler.pop_front();
          bekleyenler.push_back({std::move(kabul.baglanti), Saat::now() + BAGLANTI_SURESI, false});
        }
      }
      const auto simdi = Saat::now();
      for (auto it = bekleyenler.begin(); it != bekleyenler.end();) {
        // One read decides: the request, anything else, or a closed connection; nothing there yet
        // (or an error) waits until the connection's deadline. After the answer, whatever the
        // client does next (it closes) ends the connection.
        std::optional<std::string> gelen = soket::oku(it->baglanti, EN_COK_OKUMA);
        if (!gelen && simdi < it->son) {
          ++it;
          continue;
        }
        if (!it->cevaplandi && gelen && gelen->starts_with(ISTEK)) {
          // The answer goes first, so that a slow callback does not keep the later copy waiting;
          // a client that has gone already (an older copy closes at once) simply misses it.
          soket::gonder(it->baglanti, YANIT, YANIT_GONDERME);
          it->cevaplandi = true;
          it->son = Saat::now() + BAGLANTI_SURESI;
          // The connection stays open while the callback runs and is closed afterwards.
          try {
            goster();
          } catch (...) {
            _kaydet("Pencere gösterilemedi: " + hata_metni(std::current_exception()));
          }
          ++it;
          continue;
        }
        it = bekleyenler.erase(it);
      }
    } catch (...) {
      // Out of memory for a buffer and the like: the waiting connections are lost, the listener
      // goes on.
      _kaydet("Tekil dinleyici hatası: " + hata_metni(std::current_exception()));
      bekleyenler.clear();
      if (uyandirici.bekle(KAYNAK_BEKLEMESI)) return;
    }
  }
}

}  // namespace telvaru
