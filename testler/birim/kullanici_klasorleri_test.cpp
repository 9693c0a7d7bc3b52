// The home folder and $XDG_CONFIG_HOME by the XDG Base Directory rule, as every reader (the data
// folder, the start-at-login entry) finds them: a table of the variables' values.
#include "telvaru/platform/kullanici_klasorleri.hpp"

#include "destek/ortam_degiskeni.hpp"
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/platform/dosya_sistemi.hpp"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace telvaru {
namespace {

namespace fs = std::filesystem;

// The home folder of the password database, where the rule falls back when $HOME is unset.
fs::path parola_evi() {
  const passwd* kayit = ::getpwuid(::getuid());
  return kayit && kayit->pw_dir && *kayit->pw_dir ? fs::path{kayit->pw_dir} : fs::path{};
}
// Its .config, or nothing for a user without a home folder there.
fs::path parola_ayari() {
  const auto ev = parola_evi();
  return ev.empty() ? fs::path{} : ev / ".config";
}

TEST(KullaniciKlasorleri, XdgKurali) {
  struct Durum {
    const char* ev;   // $HOME; null: unset
    const char* xdg;  // $XDG_CONFIG_HOME; null: unset
    fs::path beklenen;
  };
  const Durum durumlar[] = {
      {"/ev/ali", nullptr, "/ev/ali/.config"},
      {"/ev/ali", "", "/ev/ali/.config"},
      {"/ev/ali", "ayarlar", "/ev/ali/.config"},    // relative: ignored
      {"/ev/ali", "./ayarlar", "/ev/ali/.config"},  // relative: ignored
      {"/ev/ali", "/ayar/ali", "/ayar/ali"},        // absolute: taken as it is
      {"", "/ayar/ali", "/ayar/ali"},               // the home folder is not needed then
      {nullptr, "/ayar/ali", "/ayar/ali"},
      {nullptr, nullptr, parola_ayari()},  // $HOME unset: the password database's
      {"", "ayarlar", parola_ayari()},
  };
  for (const auto& d : durumlar) {
    test::OrtamDegiskeni ev("HOME", d.ev);
    test::OrtamDegiskeni xdg("XDG_CONFIG_HOME", d.xdg);
    const std::string satir = std::string("HOME=") + (d.ev ? d.ev : "(yok)") +
                              " XDG_CONFIG_HOME=" + (d.xdg ? d.xdg : "(yok)");
    EXPECT_EQ(platform::xdg_ayar_klasoru(), d.beklenen) << satir;
    // Every reader follows the same rule: the data folder's base and, on freedesktop.org
    // desktops, the folder of the start-at-login entry.
#ifndef __APPLE__
    // Without any home folder the data goes below the working folder, and there is no entry.
    EXPECT_EQ(platform::veri_tabani(),
              d.beklenen.empty() ? fs::current_path() / ".config" : d.beklenen)
        << satir;
    EXPECT_EQ(masaustu_yolu(gercek_ortam()),
              d.beklenen.empty() ? fs::path{} : d.beklenen / "autostart" / MASAUSTU_DOSYASI)
        << satir;
#endif
  }
}

TEST(KullaniciKlasorleri, CalismaKlasoruVarsayilansiz) {
  struct Durum {
    const char* deger;
    fs::path beklenen;
  };
  const Durum durumlar[] = {
      {nullptr, {}}, {"", {}}, {"run/user/1000", {}}, {"/run/user/1000", "/run/user/1000"}};
  for (const auto& d : durumlar) {
    test::OrtamDegiskeni calisma("XDG_RUNTIME_DIR", d.deger);
    EXPECT_EQ(platform::xdg_calisma_klasoru(), d.beklenen) << (d.deger ? d.deger : "(yok)");
  }
}

TEST(KullaniciKlasorleri, EvsizKuralBosVerir) {
  EXPECT_EQ(platform::xdg_klasoru(nullptr, "", ".config"), fs::path{});
  EXPECT_EQ(platform::xdg_klasoru("goreli", "", ".config"), fs::path{});
  EXPECT_EQ(platform::xdg_klasoru("/mutlak", "", ".config"), fs::path{"/mutlak"});
  EXPECT_EQ(platform::xdg_klasoru(nullptr, "/ev", ".local/share"), fs::path{"/ev/.local/share"});
}

TEST(KullaniciKlasorleri, EvDegiskeniOnce) {
  {
    test::OrtamDegiskeni ev("HOME", "/ev/ayse");
    EXPECT_EQ(platform::ev_klasoru(), fs::path{"/ev/ayse"});
  }
  test::OrtamDegiskeni ev("HOME", "");
  EXPECT_EQ(platform::ev_klasoru(), parola_evi());
}

}  // namespace
}  // namespace telvaru
