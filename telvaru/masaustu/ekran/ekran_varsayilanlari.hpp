// The program's window as it is made when nothing else is said: its size, its least size, its
// background colour, and the largest size any side of the protocol accepts. The one place of these
// numbers, for the lifecycle, the window protocol and the window programs.
#pragma once

#include <string_view>

namespace telvaru {

inline constexpr std::string_view BASLIK = "Telvaru";
inline constexpr std::string_view ARKA_RENK = "#0E1F1B";
inline constexpr int VARSAYILAN_GENISLIK = 1080;
inline constexpr int VARSAYILAN_YUKSEKLIK = 760;
inline constexpr int EN_AZ_GENISLIK = 360;
inline constexpr int EN_AZ_YUKSEKLIK = 560;
// No side of the window is larger than this many pixels, whatever a line asks for.
inline constexpr int EKRAN_BOYUT_SINIRI = 16384;

}  // namespace telvaru
