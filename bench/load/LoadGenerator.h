#pragma once
// Many ENet client connections on one local host, speaking the wire format directly so the
// generator stays light next to the server it measures. Each room has one creator and
// players-1 joiners; once every client is in its room, each streams its avatar's state at
// the stream rate and sends calls to all, both stamped with their send time, and every
// delivery's relay latency is measured on the same clock.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Messages.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace dm::load {

namespace msg = dm::net::msg;

struct LoadOptions {
  int rooms = 300;
  int playersPerRoom = 6;
  double seconds = 10.0;
  double warmupSeconds = 2.0;
  double streamRate = 20.0;   // state packets per player per second
  double callRate = 2.0;      // calls to all per player per second
  double setupTimeout = 60.0; // connecting and filling the rooms
  uint16_t port = 0;
};

struct LoadResult {
  bool ok = false;
  std::string error;
  double measuredSeconds = 0.0;
  uint64_t sent = 0;       // streams and calls sent by the clients
  uint64_t delivered = 0;  // relayed copies received by the clients
  double medianMs = 0.0, p99Ms = 0.0, maxMs = 0.0;
};

class LoadGenerator {
 public:
  explicit LoadGenerator(LoadOptions options);
  ~LoadGenerator();

  // Connects and fills the rooms. False (with result.error) on a timeout.
  bool Setup(LoadResult& result);
  // Warm-up, then the measured window. The callbacks mark the window's edges (for the
  // server's CPU time).
  void Measure(LoadResult& result, void (*edge)(void*, bool start), void* context);

 private:
  enum class Phase { Connecting, Greeted, Joining, InRoom };
  struct Client {
    ENetPeer* peer = nullptr;
    int room = 0;
    bool creator = false;
    Phase phase = Phase::Connecting;
    int32_t actor = 0;
    double nextState = 0.0;
    double nextCall = 0.0;
  };

  double Now() const;
  int32_t NowMicros() const;
  void Pump(uint32_t timeoutMs);
  void Handle(Client& client, const uint8_t* data, size_t size);
  void Send(Client& client, const msg::ClientMessage& message, bool reliable);
  void Traffic(double now, bool measuring);

  LoadOptions options_;
  ENetHost* host_ = nullptr;
  std::vector<Client> clients_;
  std::vector<bool> roomReady_;
  int inRoom_ = 0;
  bool measuring_ = false;
  uint64_t sent_ = 0;
  uint64_t delivered_ = 0;
  std::vector<float> latenciesMs_;
  int64_t startNanos_ = 0;
};

}  // namespace dm::load
