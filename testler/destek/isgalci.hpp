// A program that is not Telvaru holding a loopback port, for the single-instance tests: it binds
// the port as a squatter would and treats every connection in one of a few hostile ways.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace telvaru::test {

enum class IsgalciTuru {
  cop_yazar,  // reads the request and writes back a line of its own, keeping the connection
  susar,      // accepts and says nothing, keeping the connection open
  kapatir,    // reads the request and closes the connection in order
  dinlemez,   // binds the port but does not listen: connections are refused
};

class Isgalci {
 public:
  // Binds 127.0.0.1:`port` at once (without address reuse) and serves it on a thread of its own.
  Isgalci(int port, IsgalciTuru tur);
  ~Isgalci();
  Isgalci(const Isgalci&) = delete;
  Isgalci& operator=(const Isgalci&) = delete;

  // Whether the port is bound (and listened on, unless `dinlemez`).
  bool gecerli() const { return _soket >= 0; }
  // Connections accepted so far.
  int baglanti_sayisi() const { return _sayi.load(); }

 private:
  void _hizmet();

  const IsgalciTuru _tur;
  int _soket = -1;
  int _boru[2] = {-1, -1};  // written to end the serving thread
  std::vector<int> _acik;   // connections kept open; owned by the serving thread
  std::atomic<int> _sayi{0};
  std::thread _is;
};

}  // namespace telvaru::test
