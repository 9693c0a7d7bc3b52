// telvaru: the desktop program. "--gizli" starts it with its window hidden (as the start-at-login
// entry does). It links no GUI library: on Linux the window is the separate telvaru-pencere.
#include "telvaru/masaustu/uygulama.hpp"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  try {
    return telvaru::main(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "Telvaru bir hata ile durdu: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "Telvaru bilinmeyen bir hata ile durdu.\n";
  }
  return 1;
}
