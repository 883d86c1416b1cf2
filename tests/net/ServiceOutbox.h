#pragma once
// A ServiceOutput that keeps every packet the room service sends, decoded, per peer, and
// every connection it closes with the reason: what a test of the service alone looks at.

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <vector>

#include "protocol/WireCodec.h"
#include "server/ServiceOutput.h"

namespace dm::net::test {

class ServiceOutbox : public ServiceOutput {
 public:
  std::map<PeerId, std::vector<msg::ServerMessage>> sent;
  std::map<PeerId, DropReason> dropped;

  void Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool) override {
    auto m = DecodeServerMessage(packet);
    ASSERT_TRUE(m.has_value());
    for (PeerId p : peers) sent[p].push_back(*m);
  }
  void Drop(PeerId peer, DropReason reason) override { dropped[peer] = reason; }

  template <class M>
  std::vector<M> Of(PeerId peer) const {
    std::vector<M> out;
    if (auto it = sent.find(peer); it != sent.end())
      for (const auto& m : it->second)
        if (const M* x = std::get_if<M>(&m)) out.push_back(*x);
    return out;
  }
};

}  // namespace dm::net::test
