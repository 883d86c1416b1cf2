#pragma once
// A UDP relay on loopback that loses a share of the datagrams each way, for tests of the
// transport under a bad network. Clients send to Port(); each client gets its own socket
// towards the server, so the server sees them as different peers. Runs on its own thread.

#include <atomic>
#include <cstdint>
#include <thread>

namespace dm::net::test {

class LossyProxy {
 public:
  // Relays to 127.0.0.1:serverPort; `seed` makes a run's losses repeatable.
  LossyProxy(uint16_t serverPort, double lossRate, uint32_t seed = 1);
  ~LossyProxy();
  LossyProxy(const LossyProxy&) = delete;
  LossyProxy& operator=(const LossyProxy&) = delete;

  uint16_t Port() const { return port_; }
  // 0 passes everything, 1 cuts the link.
  void SetLossRate(double rate) { lossPerMillion_ = static_cast<uint32_t>(rate * 1e6); }
  uint64_t Dropped() const { return dropped_; }
  uint64_t Passed() const { return passed_; }

 private:
  void Run(uint32_t seed);

  int listen_ = -1;
  uint16_t port_ = 0;
  uint16_t serverPort_;
  std::atomic<uint32_t> lossPerMillion_;
  std::atomic<uint64_t> dropped_{0}, passed_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace dm::net::test
