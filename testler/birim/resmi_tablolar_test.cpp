// The built-in times source against the official prayer-time tables copied into
// scripts/yerler/resmi/ (869 places, 14 days): each table's times come from the district it names,
// or for a province's own table from the districts without a table of their own that share its
// point. Prints the share of exact times, the share within a minute and the largest difference.
#include "destek/ortam.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/vakit/vakit_hesabi.hpp"
#include "telvaru/vakit/yerel_kaynak.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace telvaru {
namespace {

using namespace std::chrono;

// Turkish-aware folding to ASCII lower case letters and digits.
std::string katla(std::string_view ad) {
  // The letters are UTF-8 sequences of more than one byte, hence string views as keys. Only small
  // letters are listed, so the name has to pass through kucuk first.
  static const std::array<std::pair<std::string_view, char>, 9> HARFLER{{{"ç", 'c'},
                                                                         {"ğ", 'g'},
                                                                         {"ı", 'i'},
                                                                         {"ö", 'o'},
                                                                         {"ş", 's'},
                                                                         {"ü", 'u'},
                                                                         {"â", 'a'},
                                                                         {"î", 'i'},
                                                                         {"û", 'u'}}};
  const std::string k = kucuk(ad);
  std::string sonuc;
  // The step depends on what is found, a whole letter or a single byte, so i advances in the body.
  for (std::size_t i = 0; i < k.size();) {
    bool bulundu = false;
    for (const auto& [harf, yerine] : HARFLER) {
      if (k.compare(i, harf.size(), harf) == 0) {
        sonuc += yerine;
        i += harf.size();
        bulundu = true;
        break;
      }
    }
    if (bulundu) continue;
    const char c = k[i++];
    // Spaces, brackets, punctuation and bytes of unlisted letters fall away, so "Marmara Ereğlisi"
    // becomes "marmaraereglisi".
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) sonuc += c;
  }
  return sonuc;
}

// An official district name folded as the place data's: a disambiguating "(B)" dropped, the
// spellings that differ mapped.
std::string resmi_ad(std::string ad) {
  // Only a bracket that closes the name is cut. back() is reached only after '(' was found, so the
  // string is not empty there. A space left before the bracket disappears in katla.
  if (const auto ac = ad.rfind('('); ac != std::string::npos && ad.back() == ')') ad.erase(ac);
  const std::string k = katla(ad);
  // Keys and values are both in folded form, since the lookup happens after katla and the result
  // is compared with folded names.
  static const std::map<std::string, std::string> ES_ADLAR{{"dogubeyazit", "dogubayazit"},
                                                           {"mereglisi", "marmaraereglisi"},
                                                           {"karadenizeregli", "eregli"}};
  const auto es = ES_ADLAR.find(k);
  return es == ES_ADLAR.end() ? k : es->second;
}

Json tablolari_oku() {
  const auto kok = test::ortam_oku("TELVARU_KAYNAK");
  // The tables are found only through this variable; without it the exception ends the test as
  // failed.
  if (!kok) throw std::runtime_error("TELVARU_KAYNAK tanımlı değil");
  const std::string yol = *kok + "/scripts/yerler/resmi/imsakiye-2026-ilk-14-gun.json";
  std::ifstream dosya(yol, std::ios::binary);
  if (!dosya) throw std::runtime_error("okunamadı: " + yol);
  std::stringstream s;
  s << dosya.rdbuf();
  return Json::parse(s.str());
}

Gun tarih_coz(const std::string& metin) {
  // Reads fixed positions of a date such as 2026-01-08. stoi works in base ten, so the leading
  // zero in "08" does no harm.
  return year{std::stoi(metin.substr(0, 4))} / std::stoi(metin.substr(5, 2)) /
         std::stoi(metin.substr(8, 2));
}

int dakika(const std::string& saat) {
  // Minutes since midnight: "05:40" gives 340.
  return std::stoi(saat.substr(0, 2)) * 60 + std::stoi(saat.substr(3, 2));
}

TEST(ResmiTablolar, YerlesikKaynakDakikasiDakikasinaTutar) {
  // This has to be a copy: at() returns a reference into the temporary from tablolari_oku, which
  // is gone after this statement.
  const Json tablolar = tablolari_oku().at("yerler");
  ASSERT_EQ(tablolar.size(), 869u);
  const YerVerisi& veri = yer_verisi();
  std::map<std::string, const YerIl*> iller;
  // The map points into veri, keyed by folded name, so the tables' spelling of a province need not
  // match in case or accents.
  for (const YerIl& il : veri.iller) iller[katla(il.ad)] = &il;

  // The districts named by a table of their own.
  std::set<int> tablolu;
  // A complete pass of its own, because the second loop asks whether a district is named by any
  // table, including ones further down the list.
  for (const Json& t : tablolar) {
    // at throws for a province missing from the place data, so an unknown name fails the test
    // instead of being skipped.
    const YerIl* il = iller.at(katla(t.at("il").get<std::string>()));
    const std::string ad = resmi_ad(t.at("ilce").get<std::string>());
    for (const YerIlce& ilce : il->ilceler) {
      if (katla(ilce.ad) == ad) tablolu.insert(ilce.id);
    }
  }

  long toplam = 0, tutan = 0, bir_dakika = 0, tam_gun = 0, gun_sayisi = 0, denenen_ilce = 0;
  int en_buyuk = 0;
  // Exact matches for each prayer, indexed like HESAP_KODLARI.
  std::array<long, 6> vakit_tutan{};
  std::vector<std::string> tablosuz;
  std::vector<std::string> ornekler;
  for (const Json& t : tablolar) {
    const std::string il_adi = t.at("il").get<std::string>();
    const std::string ilce_adi = t.at("ilce").get<std::string>();
    const YerIl* il = iller.at(katla(il_adi));
    const std::string ad = resmi_ad(ilce_adi);
    // The districts whose times this table gives.
    std::vector<const YerIlce*> ilceler;
    if (katla(ilce_adi) == katla(il_adi)) {
      // The province's own table: the most common point among the districts without a table.
      std::map<std::pair<double, double>, std::vector<const YerIlce*>> noktalar;
      for (const YerIlce& ilce : il->ilceler) {
        if (!tablolu.contains(ilce.id)) noktalar[{ilce.enlem, ilce.boylam}].push_back(&ilce);
      }
      // The comparison is strict, so among equally large groups the first in map order stays, the
      // one with the lowest latitude and then longitude. The choice is therefore the same on each
      // run.
      for (const auto& [nokta, grup] : noktalar) {
        if (grup.size() > ilceler.size()) ilceler = grup;
      }
    } else {
      for (const YerIlce& ilce : il->ilceler) {
        if (katla(ilce.ad) == ad) ilceler.push_back(&ilce);
      }
      // No match means a spelling that resmi_ad does not map; two would leave it open which
      // district the table describes.
      ASSERT_EQ(ilceler.size(), 1u) << il_adi << " / " << ilce_adi;
    }
    // With every district of the province covered by its own table, nothing is left to compare;
    // the province is only named in the report.
    if (ilceler.empty()) {
      tablosuz.push_back(il_adi);
      continue;
    }
    const Json& gunler = t.at("gunler");
    // Each day is a row with the date first and the six times after it. The first row's date and
    // the number of rows define the span that is calculated.
    const Gun ilk = tarih_coz(gunler.at(0).at(0).get<std::string>());
    for (std::size_t n = 0; n < ilceler.size(); ++n) {
      ++denenen_ilce;
      const Json yanit =
          Json::parse(vakitler_govdesi(*ilceler[n], ilk, static_cast<int>(gunler.size())));
      for (const Json& gun : gunler) {
        const std::string tarih = gun.at(0).get<std::string>();
        const Json& bizim = yanit.at("gunler").at(tarih);
        bool hepsi = true;
        for (std::size_t k = 0; k < HESAP_KODLARI.size(); ++k) {
          // The table's column is k + 1 because column 0 holds the date.
          int fark = dakika(bizim.at(std::string{HESAP_KODLARI[k]}).get<std::string>()) -
                     dakika(gun.at(k + 1).get<std::string>());
          // Brings the difference into -720 to 719, so times on either side of midnight stay
          // close: 00:01 against 23:59 is 1 - 1439 = -1438, which becomes 2. Adding 1440 keeps the
          // left side of % positive, as its result takes the sign of that side.
          fark = (fark + 720 + 1440) % 1440 - 720;
          // Only the first district feeds the totals, so a point shared by many districts weighs
          // no more than any other table.
          if (n > 0) {
            // Further districts sharing the point only have to agree with the first.
            EXPECT_EQ(fark, 0) << ilceler[n]->ad << " " << tarih;
            continue;
          }
          ++toplam;
          if (fark == 0) {
            ++tutan;
            ++vakit_tutan[k];
          } else {
            hepsi = false;
            // Ten examples are kept, so a broad mismatch does not flood the report.
            if (ornekler.size() < 10) {
              ornekler.push_back(il_adi + " / " + ilce_adi + " " + tarih + " " +
                                 std::string{HESAP_KODLARI[k]} + ": " + std::to_string(fark));
            }
          }
          // Includes the exact matches, so this share is never below the exact one.
          if (std::abs(fark) <= 1) ++bir_dakika;
          en_buyuk = std::max(en_buyuk, std::abs(fark));
        }
        // Counted once per table and day. This is also the divisor for each prayer's share, as
        // each prayer occurs once a day.
        if (n == 0) {
          ++gun_sayisi;
          if (hepsi) ++tam_gun;
        }
      }
    }
  }
  // Guards the divisions below against a run in which no table was compared.
  ASSERT_GT(toplam, 0);
  const double tam_orani = 100.0 * static_cast<double>(tutan) / static_cast<double>(toplam);
  std::ostringstream rapor;
  rapor.setf(std::ios::fixed);
  rapor.precision(2);
  rapor << tablolar.size() - tablosuz.size() << " tablo, " << denenen_ilce << " ilçe, " << toplam
        << " vakit: %" << tam_orani << " tam, %"
        << 100.0 * static_cast<double>(bir_dakika) / static_cast<double>(toplam)
        << " bir dakika içinde, en büyük fark " << en_buyuk << " dk; altı vakti tam gün %"
        << 100.0 * static_cast<double>(tam_gun) / static_cast<double>(gun_sayisi)
        << "\n  vakit vakit:";
  for (std::size_t k = 0; k < HESAP_KODLARI.size(); ++k) {
    rapor << " " << HESAP_KODLARI[k] << " %"
          << 100.0 * static_cast<double>(vakit_tutan[k]) / static_cast<double>(gun_sayisi);
  }
  if (!tablosuz.empty()) {
    rapor << "\n  ilçesi olmayan il tabloları:";
    for (const std::string& il : tablosuz) rapor << " " << il;
  }
  for (const std::string& o : ornekler) rapor << "\n  " << o;
  // Printed on success too, so a slow loss of accuracy shows before the limits are crossed.
  std::cout << rapor.str() << std::endl;
  // Both limits must hold: up to one percent of the times may be off, but a single difference of
  // two minutes is enough to fail.
  EXPECT_GE(tam_orani, 99.0) << rapor.str();
  EXPECT_LE(en_buyuk, 1) << rapor.str();
}

}  // namespace
}  // namespace telvaru
