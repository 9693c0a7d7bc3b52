// The transport made on its first exchange: not made before, made once, tried again after a
// failure, and cancelled whether the cancel comes before, during or after it is made.
#include "telvaru/vakit/gecikmeli_tasima.hpp"

#include "destek/sahte_tasima.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

// A real transport that also counts the cancels it was given.
class SayanTasima : public test::SahteTasima {
 public:
  SayanTasima() : SahteTasima([](const Istek& i) { return Yanit{200, i.adres}; }) {}
  void iptal() override { ++iptaller; }
  int iptaller = 0;
};

struct Duzenek {
  int yapilan = 0;
  bool basarisiz = false;
  std::shared_ptr<SayanTasima> gercek = std::make_shared<SayanTasima>();
  std::function<void()> yaparken;  // runs inside the making, before it returns
  GecikmeliTasima tasima{[this]() -> std::shared_ptr<Tasima> {
    ++yapilan;
    if (yaparken) yaparken();
    if (basarisiz) throw AgHatasi("Ağ bileşeni yüklenemedi (yok)");
    return gercek;
  }};

  Yanit gonder(const std::string& adres) { return tasima.gonder("GET", adres, {}, {}, 5); }
};

std::string hata_metni(Duzenek& d) {
  try {
    d.gonder("https://ornek/x");
  } catch (const AgHatasi& hata) {
    return hata.what();
  }
  return "hata yok";
}

TEST(GecikmeliTasima, IlkAlisveristeBirKezYapilirVeAktarir) {
  Duzenek d;
  EXPECT_EQ(d.yapilan, 0);
  EXPECT_EQ(d.gonder("https://ornek/a").govde, "https://ornek/a");
  EXPECT_EQ(d.gonder("https://ornek/b").govde, "https://ornek/b");
  EXPECT_EQ(d.yapilan, 1);
  EXPECT_EQ(d.gercek->istekler().size(), 2u);

  d.tasima.iptal();
  EXPECT_EQ(d.gercek->iptaller, 1);
  EXPECT_EQ(hata_metni(d), "İstek iptal edildi");
  EXPECT_EQ(d.gercek->istekler().size(), 2u);
}

TEST(GecikmeliTasima, YapilamayincaHataVerirSonrakindeYineDener) {
  Duzenek d;
  d.basarisiz = true;
  EXPECT_EQ(hata_metni(d), "Ağ bileşeni yüklenemedi (yok)");
  d.basarisiz = false;
  EXPECT_EQ(d.gonder("https://ornek/a").durum, 200);
  EXPECT_EQ(d.yapilan, 2);
}

TEST(GecikmeliTasima, OnceIptalEdilmisseHicYapilmaz) {
  Duzenek d;
  d.tasima.iptal();
  EXPECT_EQ(hata_metni(d), "İstek iptal edildi");
  EXPECT_EQ(d.yapilan, 0);
}

// A cancel from another thread while the transport is being made reaches the transport, and the
// exchange that was making it fails.
TEST(GecikmeliTasima, YapilirkenGelenIptalGercegeUlasir) {
  Duzenek d;
  d.yaparken = [&] { d.tasima.iptal(); };
  EXPECT_EQ(hata_metni(d), "İstek iptal edildi");
  EXPECT_EQ(d.gercek->iptaller, 1);
  EXPECT_TRUE(d.gercek->istekler().empty());
}

}  // namespace
}  // namespace telvaru
