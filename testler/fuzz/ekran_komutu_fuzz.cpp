// Fuzz target of the window process's reader of the program's lines: any text gives a message or
// a refusal with its reason, never a crash, and an accepted window fits within the size limit.
#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  telvaru::Satir satir;
  satir.metin.assign(reinterpret_cast<const char*>(veri), boy);
  auto okunan = telvaru::program_iletisi_coz(satir);
  if (auto* neden = std::get_if<std::string>(&okunan)) {
    if (neden->empty()) __builtin_trap();
  } else {
    const auto& ileti = std::get<telvaru::ProgramIletisi>(okunan);
    if (ileti.tur == telvaru::ProgramIletisi::Tur::AC) {
      if (ileti.ac.genislik <= 0 || ileti.ac.genislik > telvaru::EKRAN_BOYUT_SINIRI ||
          ileti.ac.yukseklik <= 0 || ileti.ac.yukseklik > telvaru::EKRAN_BOYUT_SINIRI)
        __builtin_trap();
    }
  }
  return 0;
}
