// The protocol between the program and its window process (telvaru-pencere): one compact JSON
// object per line in each direction, with its kind in "tur". The page's bridge calls travel as
// the console's call arrays, each with the id that its answer carries back:
//
//   window -> program   {"tur":"hazir","oturum":N,"monitorler":[[w,h],...]}   window made, loop
//   runs
//                       {"tur":"cagri","id":N,"cagri":["durum"]}            a bridge call
//                       {"tur":"kapat_istendi"}                             the close button
//                       {"tur":"sayfa_coktu","vazgecildi":false}            the page's process
//                                     ended: reloaded, or (true) given up until the next show
//                       {"tur":"monitorler","monitorler":[[w,h],...]}           answer of
//                       --monitorler
//   program -> window   {"tur":"ac","oturum":N, ...window and loop parameters...}
//                       {"tur":"goster"} {"tur":"gizle"} {"tur":"kucult"} {"tur":"onar"}
//                       {"tur":"kapat"}                                     end the process
//                       {"tur":"cevap","id":N,"cevap":{...}}                a call's answer
//
// Lines are split and limited exactly as the console's (SatirBolucu, SATIR_SINIRI). Each side reads
// the other's lines here, every field checked by type and range, nesting limited before parsing:
// a line that does not fit is refused with its reason and the reader goes on.
#pragma once

#include "telvaru/kopru/konsol.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/ortak/json.hpp"

#include <string>
#include <variant>
#include <vector>

namespace telvaru {

// A message of the window process, read and checked.
struct EkranIletisi {
  enum class Tur { HAZIR, CAGRI, KAPAT_ISTENDI, MONITORLER, SAYFA_COKTU };
  Tur tur = Tur::HAZIR;
  long long oturum = 0;             // HAZIR
  long long id = 0;                 // CAGRI
  Json cagri;                       // CAGRI: the call array, checked by the console's reading
  std::vector<Monitor> monitorler;  // HAZIR, MONITORLER
  bool vazgecildi = false;          // SAYFA_COKTU: the window gave up reloading the page
};

// Reads one line of the window process; a refused line gives the reason (for the log).
std::variant<EkranIletisi, std::string> ekran_iletisi_coz(const Satir& satir);

// What the window is created with (the "ac" line). A field left out keeps its default here; a field
// of the wrong type refuses the line; sizes are clamped to 1..PENCERE_BOYUT_SINIRI.
inline constexpr int PENCERE_BOYUT_SINIRI = 16384;
struct AcIletisi {
  long long oturum = 0;
  std::string baslik = "Telvaru";
  std::string sayfa;  // the page file
  std::string kopru;  // the bridge script's file
  int genislik = 1080;
  int yukseklik = 760;
  int en_az_genislik = 360;
  int en_az_yukseklik = 560;
  std::string arka_renk = "#0E1F1B";
  bool metin_secimi = true;
  bool gizli_mod = false;
  std::string depo;
  bool hata_ayiklama = false;
  std::string simge;
};

// A message of the program to the window process, read and checked.
struct ProgramIletisi {
  enum class Tur { AC, GOSTER, GIZLE, KUCULT, ONAR, KAPAT, CEVAP };
  Tur tur = Tur::KAPAT;
  AcIletisi ac;      // AC
  long long id = 0;  // CEVAP
  Json cevap;        // CEVAP: the answer object for the page
};

// Reads one line of the program (in the window process); a refused line gives the reason (for the
// log). Built apart from the program's side (ekran_komutu.cpp), so that the window process links
// no more of the library than it reads with.
std::variant<ProgramIletisi, std::string> program_iletisi_coz(const Satir& satir);

// The window process's line for the answer `cevap` to call `id`. An answer whose line would be
// longer than the window process reads (SATIR_SINIRI) is replaced by the bridge's failure answer.
std::string cevap_satiri(long long id, const Json& cevap);
// A control line without parameters: "goster", "gizle", "kucult", "onar", "kapat".
std::string komut_satiri(std::string_view tur);
// The first line to a new window process: its session number and everything it creates the
// window and runs its loop with. `kopru_betigi`: the bridge script injected into the page.
std::string ac_satiri(long long oturum, const EkranAyarlari& ekran, const DonguAyarlari& dongu,
                      const std::filesystem::path& kopru_betigi);

}  // namespace telvaru
