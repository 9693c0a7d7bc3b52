// The end request on Windows: the shutdown arrives through the window's close notice instead, so
// nothing is caught here.
#include "telvaru/platform/sonlandirma.hpp"

namespace telvaru {

struct Sonlandirma::Ic {};

Sonlandirma::Sonlandirma(std::function<void()>) {}
Sonlandirma::~Sonlandirma() = default;

}  // namespace telvaru
