// The protocol between the program and its window process (telvaru-pencere): one compact JSON
// object per line in each direction, with its kind in "tur". The page's bridge calls travel as
// the console's call arrays, each with the id that its answer carries back:
//
//   window -> program   {"tur":"hazir","oturum":N,"ekranlar":[[w,h],...]}   window made, loop runs
//                       {"tur":"cagri","id":N,"cagri":["durum"]}            a bridge call
//                       {"tur":"kapat_istendi"}                             the close button
//                       {"tur":"sayfa_coktu","vazgecildi":false}            the page's process
//                                     ended: reloaded, or (true) given up until the next show
//                       {"tur":"ekranlar","ekranlar":[[w,h],...]}           answer of --ekranlar
//   program -> window   {"tur":"ac","oturum":N, ...window and loop parameters...,
//                        "durum":{...}}               the status record the page draws first
//                       {"tur":"goster"} {"tur":"gizle"} {"tur":"kucult"} {"tur":"onar"}
//                       {"tur":"kapat"}                                     end the process
//                       {"tur":"cevap","id":N,"cevap":{...}}                a call's answer
//
// Lines are split and limited exactly as the console's (SatirBolucu, SATIR_SINIRI). Each side reads
// the other's lines here, every field checked by type and range, nesting limited before parsing:
// a line that does not fit is refused with its reason and the reader goes on. Each side writes its
// lines here too: the program's in ekran_protokolu.cpp, the window's in ekran_komutu.cpp.
#pragma once

#include "telvaru/kopru/konsol.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/masaustu/ekran/ekran_varsayilanlari.hpp"
#include "telvaru/ortak/json.hpp"

#include <string>
#include <variant>
#include <vector>

namespace telvaru {

// Deepest nesting of a line of the window protocol, in either direction (the line's object counts
// as 1): a page call or an answer, each as deep as a console line, sits one level below the line's
// object.
inline constexpr int EKRAN_DERINLIK_SINIRI = DERINLIK_SINIRI + 1;

// A line of the window protocol read up to its type, the same in either direction: its object and
// the text of its "tur", or the reason it is refused (for the log).
struct EkranSatiri {
  Json nesne;
  std::string tur;
};
std::variant<EkranSatiri, std::string> ekran_satiri_oku(const Satir& satir);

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

// What the window is created with (the "ac" line), and the one record of the window program's
// settings. A field left out keeps its default here; a field of the wrong type refuses the line;
// sizes are clamped to 1..EKRAN_BOYUT_SINIRI.
struct AcIletisi {
  long long oturum = 0;
  std::string baslik{BASLIK};
  std::string sayfa;  // the page file; empty in automation (the driver navigates)
  std::string kopru;  // the bridge script's file
  int genislik = VARSAYILAN_GENISLIK;
  int yukseklik = VARSAYILAN_YUKSEKLIK;
  int en_az_genislik = EN_AZ_GENISLIK;
  int en_az_yukseklik = EN_AZ_YUKSEKLIK;
  std::string arka_renk{ARKA_RENK};
  bool metin_secimi = true;
  bool gizli_mod = false;
  std::string depo;  // the web view's storage folder; unused with gizli_mod
  bool hata_ayiklama = false;
  std::string simge;  // the window's icon file
  // The status record ("durum" answer) at the window's start, drawn by the page before its first
  // call is answered; null when there is none. Anything but an object or null refuses the line.
  Json durum;
};

// The window's size fitted to the screens: no side larger than the largest screen's, the least
// size no larger than the size. Without screens the size stays as asked.
void boyutu_sigdir(AcIletisi& ac, const std::vector<Monitor>& monitorler);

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

// The script that hands the status record `durum` to the page at document start, before the
// page's own scripts: a read-only window.__telvaru_ilk_durum that the page draws before its first
// "durum" answer. Empty when `durum` is no object (ekran_komutu.cpp).
std::string ilk_durum_betigi(const Json& durum);

// The window process's lines to the program (ekran_komutu.cpp), each a whole line ending in "\n".
std::string hazir_satiri(long long oturum, const std::vector<Monitor>& monitorler);
std::string cagri_satiri(long long id, const Json& cagri);
std::string kapat_istendi_satiri();
std::string sayfa_coktu_satiri(bool vazgecildi);
std::string monitorler_satiri(const std::vector<Monitor>& monitorler);

// The window process's line for the answer `cevap` to call `id`. An answer whose line would be
// longer than the window process reads (SATIR_SINIRI) is replaced by the bridge's failure answer.
std::string cevap_satiri(long long id, const Json& cevap);
// A control line without parameters: "goster", "gizle", "kucult", "onar", "kapat".
std::string komut_satiri(std::string_view tur);
// The first line to a new window process: its session number and everything it creates the
// window and runs its loop with. `kopru_betigi`: the bridge script injected into the page;
// `durum`: the status record the page draws first (an object, or null for none). A record that
// would make the line longer than the window process reads (SATIR_SINIRI) is left out.
std::string ac_satiri(long long oturum, const EkranAyarlari& ekran, const DonguAyarlari& dongu,
                      const std::filesystem::path& kopru_betigi, const Json& durum = nullptr);

}  // namespace telvaru
