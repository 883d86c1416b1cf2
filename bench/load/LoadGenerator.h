#pragma once
// Many ENet client connections in one process, speaking the wire format directly so the
// generator stays light next to the server it measures. Each room has one creator and
// players-1 joiners; a client sent to another shard or server (RoomElsewhere) moves there.
// Once every client is in its room, each streams its avatar's state at the stream rate and
// sends calls to all, both stamped with their send time, and every delivery's relay latency
// goes into a histogram on the same clock (a room's clients all live in one process).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Messages.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace dm::load {

namespace msg = dm::net::msg;

struct LoadOptions {
  int firstRoom = 0;  // this process's rooms: firstRoom .. firstRoom + rooms - 1
  int rooms = 300;
  int playersPerRoom = 6;
  double seconds = 10.0;
  double warmupSeconds = 2.0;
  double streamRate = 20.0;    // state packets per player per second
  double callRate = 2.0;       // calls to all per player per second
  double setupTimeout = 120.0; // connecting and filling the rooms
  uint16_t port = 0;
  // Each client on a socket of its own, as players are (and as the kernel's cost per
  // datagram to many sockets is); else the clients of a process share a few sockets.
  bool socketPerClient = true;
};

// Relay latencies in 10 µs steps up to 200 ms; the last bucket holds everything slower.
struct LatencyHistogram {
  static constexpr size_t kBuckets = 20001;
  static constexpr double kStepMs = 0.01;
  std::array<uint64_t, kBuckets> counts{};
  void Add(double ms);
  void Merge(const LatencyHistogram& other);
  uint64_t Total() const;
  double Percentile(double fraction) const;  // in ms; 0 when empty
  double MaxMs() const;
};

struct LoadResult {
  bool ok = false;
  std::string error;
  double measuredSeconds = 0.0;
  uint64_t sent = 0;       // streams and calls sent by the clients
  uint64_t delivered = 0;  // relayed copies received by the clients
  // UDP datagrams the clients sent (the server read) and received (the server sent) in the
  // measured window, by ENet's counts.
  uint64_t datagramsToServer = 0;
  uint64_t datagramsFromServer = 0;
  LatencyHistogram latency;
};

class LoadGenerator {
 public:
  explicit LoadGenerator(LoadOptions options);
  ~LoadGenerator();

  // Connects and fills the rooms. False (with result.error) on a timeout.
  bool Setup(LoadResult& result);
  // Warm-up, then the measured window.
  void Measure(LoadResult& result);

 private:
  enum class Phase { Connecting, Greeted, Joining, InRoom };
  struct Client {
    ENetPeer* peer = nullptr;
    ENetHost* host = nullptr;
    int room = 0;
    bool creator = false;
    Phase phase = Phase::Connecting;
    int32_t actor = 0;
    int hops = 0;
    double retryAt = 0.0;
    double nextState = 0.0;
    double nextCall = 0.0;
  };

  double Now() const;
  int32_t NowMicros() const;
  bool ConnectTo(Client& client, uint16_t port);
  void Pump(uint32_t timeoutMs);
  void PumpHost(ENetHost* host, uint32_t timeoutMs);
  void Handle(Client& client, const uint8_t* data, size_t size);
  void Send(Client& client, const msg::ClientMessage& message, bool reliable);
  void Traffic(double now, bool measuring);
  void CountDatagrams(uint64_t& sent, uint64_t& received) const;

  LoadOptions options_;
  std::vector<ENetHost*> hosts_;
  int epoll_ = -1;  // every host's socket, when each client has its own
  double nextSweep_ = 0.0;
  std::vector<Client> clients_;
  std::vector<bool> roomReady_;
  int inRoom_ = 0;
  bool measuring_ = false;
  uint64_t sent_ = 0;
  uint64_t delivered_ = 0;
  LatencyHistogram latency_;
  int64_t startNanos_ = 0;
};

}  // namespace dm::load
