/*
 * Hands each reading to the sink before returning it; a successful Connect is reported too,
 * because ReplayTransport::Connect also takes one reading from its source.
 */
#include "engine/record/NetTape.h"

namespace dm::record {

RecordingTransport::RecordingTransport(std::unique_ptr<net::Transport> inner, Sink sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {}

bool RecordingTransport::Connect() {
  const bool started = inner_->Connect();
  sink_(NetReading{{}, !started});
  return started;
}

std::vector<net::TransportEvent> RecordingTransport::Poll() {
  std::vector<net::TransportEvent> events = inner_->Poll();
  sink_(NetReading{events, false});
  return events;
}

}  // namespace dm::record
