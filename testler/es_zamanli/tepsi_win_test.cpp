// The Windows notification-area icon against the system's own icon facility (Wine with a display
// in CI): installed with the PNG image and its menu's actions on the icon's thread, added again
// when Explorer restarts, removed from another thread or from its own quit entry, and refused
// for an image that cannot be read.
#include "telvaru/masaustu/tepsi/tepsi.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono_literals;

// What the icon's window and icon are known by: its window class and the icon's id.
const wchar_t* const SINIF = L"TelvaruTepsi";
constexpr UINT KIMLIK = 1;
constexpr WPARAM KOMUT_GOSTER = 1;
constexpr WPARAM KOMUT_CIKIS = 2;

std::filesystem::path simge() {
  const char* kaynak = std::getenv("TELVARU_KAYNAK");
  return std::filesystem::path(kaynak ? kaynak : ".") / "arayuz" / "simge" / "tepsi.png";
}

template <class F>
bool bekle(F kosul) {
  for (int i = 0; i < 1000; ++i) {
    if (kosul()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

HWND ekran() { return ::FindWindowW(SINIF, nullptr); }

// Whether the notification area holds our icon: only an icon that is there can be changed.
bool simge_var(HWND p) {
  NOTIFYICONDATAW v{};
  v.cbSize = sizeof(v);
  v.hWnd = p;
  v.uID = KIMLIK;
  v.uFlags = NIF_TIP;
  std::wcscpy(v.szTip, L"Telvaru");
  return ::Shell_NotifyIconW(NIM_MODIFY, &v) != FALSE;
}

TEST(WindowsTepsi, KurulurMenuCalisirVeBaskaIsParcacigindanKalkar) {
  std::atomic<int> gosterilen{0};
  std::atomic<std::thread::id> gosteren;
  auto t = tepsi_olustur(
      [&] {
        gosteren = std::this_thread::get_id();
        ++gosterilen;
      },
      [] {}, simge());
  ASSERT_TRUE(t->kur());
  ASSERT_TRUE(bekle([] { return ekran() != nullptr; }));
  HWND p = ekran();
  EXPECT_TRUE(simge_var(p));

  ::PostMessageW(p, WM_COMMAND, KOMUT_GOSTER, 0);
  ASSERT_TRUE(bekle([&] { return gosterilen.load() == 1; }));
  EXPECT_NE(gosteren.load(), std::this_thread::get_id()) << "menu actions run on the icon's thread";
  t->bildir("Telvaru çalışmaya devam ediyor", "Ezan vakitlerinde müzik yine duracak.");

  // Explorer restarted and forgot the icon: the broadcast brings it back.
  NOTIFYICONDATAW v{};
  v.cbSize = sizeof(v);
  v.hWnd = p;
  v.uID = KIMLIK;
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &v));
  ASSERT_FALSE(simge_var(p));
  ::SendMessageW(p, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(simge_var(p));

  t->kaldir();
  EXPECT_EQ(ekran(), nullptr);
  EXPECT_FALSE(simge_var(p));
  t->kaldir();  // a second removal changes nothing
}

TEST(WindowsTepsi, KendiCikisindanKalkar) {
  Tepsi* kendisi = nullptr;
  std::atomic<bool> cikildi{false};
  // As the lifecycle's quit does: it removes the icon from the icon's own menu action.
  auto t = tepsi_olustur([] {},
                         [&] {
                           kendisi->kaldir();
                           cikildi = true;
                         },
                         simge());
  kendisi = t.get();
  ASSERT_TRUE(t->kur());
  ASSERT_TRUE(bekle([] { return ekran() != nullptr; }));
  ::PostMessageW(ekran(), WM_COMMAND, KOMUT_CIKIS, 0);
  ASSERT_TRUE(bekle([&] { return cikildi.load(); }));
  EXPECT_TRUE(bekle([] { return ekran() == nullptr; }));
  t.reset();  // joins the ended loop
}

TEST(WindowsTepsi, OkunamayanResimleKurulmaz) {
  const auto bozuk = std::filesystem::temp_directory_path() / "telvaru_bozuk_simge.png";
  {
    std::ofstream f(bozuk, std::ios::binary);
    f << "\x89PNG\r\n\x1a\n bu bir resim değil";
  }
  for (const auto& yol : {bozuk, bozuk.parent_path() / "telvaru_olmayan_simge.png"}) {
    auto t = tepsi_olustur([] {}, [] {}, yol);
    EXPECT_FALSE(t->kur()) << yol.string();
    EXPECT_EQ(ekran(), nullptr);
    t->bildir("a", "b");  // nothing to show it on, and no failure
    t->kaldir();
  }
  std::filesystem::remove(bozuk);
}

}  // namespace
}  // namespace telvaru
