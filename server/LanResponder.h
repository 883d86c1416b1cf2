#pragma once
// Answers LAN discovery queries (protocol/LanDiscovery.h) that reach a room service's port:
// with the server's name, its players and its visible rooms. A datagram with discovery's magic
// is always taken away from ENet; one that is no well-formed query gets no answer, and answers
// are rate-limited (over all senders, and per sender address), so a spoofed flood cannot use
// the server to bounce larger datagrams at someone.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/LanDiscovery.h"

namespace dm::net {

struct LanResponderOptions {
  std::string serverName;
  // Answers in all: a burst, then so many a second; per sender address the same, smaller.
  double burst = 20.0, perSecond = 10.0;
  double burstPerAddress = 4.0, perSecondPerAddress = 2.0;
};

// The name to answer with: `wanted`, else the machine's host name, as plain text that fits.
std::string LanServerName(const std::string& wanted);

class LanResponder {
 public:
  explicit LanResponder(LanResponderOptions options);

  // What the server is showing now, asked for only when an answer goes out.
  struct Snapshot {
    int players = 0;
    std::vector<LanRoom> rooms;
  };

  // Whether `datagram` is discovery's (then ENet must not see it). `answer` gets the bytes to
  // send back to `fromHost` when it is a well-formed query the rate allows, else stays empty.
  template <class SnapshotFn>
  bool Handle(std::span<const uint8_t> datagram, uint32_t fromHost, double nowSeconds, SnapshotFn&& snapshot,
              std::vector<uint8_t>& answer) {
    answer.clear();
    if (!IsLanDatagram(datagram)) return false;
    const auto nonce = DecodeLanQuery(datagram);
    if (nonce && Allowed(fromHost, nowSeconds)) answer = Answer(*nonce, snapshot());
    return true;
  }

  uint64_t Answered() const { return answered_; }
  uint64_t Refused() const { return refused_; }

 private:
  struct Bucket {
    double tokens = 0.0;
    double at = 0.0;
  };
  bool Allowed(uint32_t fromHost, double now);
  static bool Take(Bucket& bucket, double burst, double perSecond, double now);
  std::vector<uint8_t> Answer(uint32_t nonce, const Snapshot& now);

  LanResponderOptions options_;
  Bucket all_;
  std::unordered_map<uint32_t, Bucket> byAddress_;
  uint64_t answered_ = 0;
  uint64_t refused_ = 0;
};

}  // namespace dm::net
