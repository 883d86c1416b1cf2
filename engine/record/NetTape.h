#pragma once
// The network as a recording sees it. A recorded run reads its real transport through a
// RecordingTransport, which hands every reading (each Poll, and each Connect that could not
// start) to the recording; a replay reads a ReplayTransport, which gives the same readings
// back in the same order and sends nothing anywhere. The game's network client cannot tell
// the difference, so a room plays again as this client received it.

#include <functional>
#include <memory>

#include "engine/net/Transport.h"

namespace dm::record {

// What one reading of a transport gave: events, or (for a Connect) whether it could start.
struct NetReading {
  std::vector<net::TransportEvent> events;
  bool connectFailed = false;
};

class RecordingTransport : public net::Transport {
 public:
  using Sink = std::function<void(const NetReading&)>;
  RecordingTransport(std::unique_ptr<net::Transport> inner, Sink sink);
  bool Connect() override;
  void Disconnect() override { inner_->Disconnect(); }
  bool Send(std::span<const uint8_t> bytes, bool reliable) override { return inner_->Send(bytes, reliable); }
  std::vector<net::TransportEvent> Poll() override;
  void Flush() override { inner_->Flush(); }

 private:
  std::unique_ptr<net::Transport> inner_;
  Sink sink_;
};

class ReplayTransport : public net::Transport {
 public:
  using Source = std::function<NetReading()>;  // the next reading of the recording
  explicit ReplayTransport(Source source) : source_(std::move(source)) {}
  bool Connect() override { return !source_().connectFailed; }
  void Disconnect() override {}
  bool Send(std::span<const uint8_t>, bool) override { return true; }
  std::vector<net::TransportEvent> Poll() override { return source_().events; }

 private:
  Source source_;
};

}  // namespace dm::record
