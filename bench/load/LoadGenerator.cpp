/*
 * Runs all clients on the caller's thread, as small state machines fed by ENet events and timed
 * sends. Setup opens the hosts and starts the connections, Handle moves each client through its
 * phases as replies arrive, and Setup loops until inRoom_ reaches the total. Measure needs a Setup
 * that returned true; it alternates Traffic, which sends what is due, with Pump, which reads the
 * sockets and passes deliveries to Handle. Deliveries count only while measuring_ is set. ENet
 * peers hold raw pointers into clients_, so that vector must not be resized once connecting has
 * begun.
 */
#include "bench/load/LoadGenerator.h"

#include <enet/enet.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "protocol/WireCodec.h"

namespace dm::load {
namespace {

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string RoomName(int room) { return "load-" + std::to_string(room); }

// Clients per ENet host: a host holds at most 4095 peers.
constexpr size_t kClientsPerHost = 4000;

}  // namespace

// Rounds down to a 0.01 ms step: 0.237 ms gives 23.7 and so bucket 23. Zero and negative values go
// to bucket 0, since a negative number has no usable size_t index.
void LatencyHistogram::Add(double ms) {
  size_t bucket = ms <= 0 ? 0 : static_cast<size_t>(ms / kStepMs);
  ++counts[std::min(bucket, kBuckets - 1)];
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
  for (size_t i = 0; i < kBuckets; ++i) counts[i] += other.counts[i];
}

uint64_t LatencyHistogram::Total() const {
  uint64_t total = 0;
  for (uint64_t c : counts) total += c;
  return total;
}

// Walks the running sum to the sample of the wanted rank. With 4 samples and a fraction of 0.5,
// wanted is 1 (1.5 cut down), so the walk stops in the bucket of the second smallest sample. The
// result is that bucket's upper edge: bucket 23 reports 0.24 ms.
double LatencyHistogram::Percentile(double fraction) const {
  uint64_t total = Total();
  if (total == 0) return 0.0;
  uint64_t wanted = static_cast<uint64_t>(fraction * static_cast<double>(total - 1)), seen = 0;
  for (size_t i = 0; i < kBuckets; ++i) {
    seen += counts[i];
    if (seen > wanted) return (i + 1) * kStepMs;
  }
  return kBuckets * kStepMs;
}

// A sample in the last bucket reads as 200.01 ms however slow it was. The loop tests i before
// lowering it, which lets an unsigned index visit 0 and then stop.
double LatencyHistogram::MaxMs() const {
  for (size_t i = kBuckets; i-- > 0;) {
    if (counts[i]) return (i + 1) * kStepMs;
  }
  return 0.0;
}

LoadGenerator::LoadGenerator(LoadOptions options) : options_(options), startNanos_(SteadyNanos()) {}

// Also runs after a Setup that stopped halfway, so it ends whatever peers and hosts exist. Peers
// come first, because destroying a host frees the memory of its peers.
LoadGenerator::~LoadGenerator() {
  for (auto& c : clients_) {
    if (c.peer) enet_peer_disconnect_now(c.peer, 0);
  }
  for (ENetHost* host : hosts_) {
    enet_host_flush(host);
    enet_host_destroy(host);
  }
  if (epoll_ >= 0) close(epoll_);
}

// Only starts the handshake; the Hello follows when PumpHost sees the connect event. First
// connections, retries and moves to another port all come through here, and the phase goes back to
// Connecting each time. False means ENet gave no peer, for instance because the host has no free
// slot.
bool LoadGenerator::ConnectTo(Client& c, uint16_t port) {
  ENetAddress address;
  enet_address_set_host(&address, "127.0.0.1");
  address.port = port;
  c.peer = enet_host_connect(c.host, &address, net::kChannelCount, 0);
  if (!c.peer) return false;
  c.peer->data = &c;
  c.phase = Phase::Connecting;
  // The 0 keeps ENet's default retry limit; the other two bound the wait for a silent server to
  // between 10 and 20 seconds.
  enet_peer_timeout(c.peer, 0, 10000, 20000);
  return true;
}

double LoadGenerator::Now() const { return (SteadyNanos() - startNanos_) * 1e-9; }

// The clock for the send stamps. It counts from this object's construction, so a stamp can be
// compared only within the generator that made it.
int32_t LoadGenerator::NowMicros() const {
  return static_cast<int32_t>((SteadyNanos() - startNanos_) / 1000);
}

bool LoadGenerator::Setup(LoadResult& result) {
  size_t total = static_cast<size_t>(options_.rooms) * options_.playersPerRoom;
  if (total == 0) {
    result.error = "no clients to run";
    return false;
  }
  if (enet_initialize() != 0) {
    result.error = "ENet could not be initialised";
    return false;
  }
  // A host per client, or per few thousand clients; each client keeps its host when it moves.
  const size_t perHost = options_.socketPerClient ? 1 : kClientsPerHost;
  if (options_.socketPerClient) epoll_ = epoll_create1(0);
  // With shared hosts, 9000 clients get three, with 4000, 4000 and 1000 peer slots. With a socket
  // each, a host has a single slot.
  for (size_t first = 0; first < total; first += perHost) {
    ENetHost* host = enet_host_create(nullptr, std::min(perHost, total - first), net::kChannelCount, 0, 0);
    if (!host) {
      result.error = "cannot create a client host (too few file descriptors?)";
      return false;
    }
    if (!options_.socketPerClient) {
      enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
      enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
    } else {
      epoll_event e{EPOLLIN, {}};
      // The index this host is about to get in hosts_, so it is taken before the push_back below.
      // Pump uses it to find the host of a ready socket.
      e.data.u64 = hosts_.size();
      epoll_ctl(epoll_, EPOLL_CTL_ADD, host->socket, &e);
    }
    hosts_.push_back(host);
  }
  clients_.resize(total);
  roomReady_.assign(options_.rooms, false);

  double deadline = Now() + options_.setupTimeout;
  size_t started = 0;
  while (inRoom_ < static_cast<int>(total)) {
    if (Now() > deadline) {
      result.error = "only " + std::to_string(inRoom_) + " of " + std::to_string(total) +
                     " clients reached their rooms in time";
      return false;
    }
    // Connect in batches so the server's accept path is not flooded at once.
    for (int batch = 0; batch < 100 && started < total; ++batch, ++started) {
      Client& c = clients_[started];
      // With 6 players per room, client 12 creates room 2 and clients 13 to 17 join it. The number
      // is local to this process; firstRoom is added when the name is made.
      c.room = static_cast<int>(started) / options_.playersPerRoom;
      c.creator = started % options_.playersPerRoom == 0;
      c.host = hosts_[started / perHost];
      if (!ConnectTo(c, options_.port)) {
        result.error = "cannot start connection " + std::to_string(started);
        return false;
      }
    }
    // Replies are handled inside this call, and only there do roomReady_ and inRoom_ advance.
    Pump(1);
    // Joiners go once their room exists (and again a moment after a refusal).
    double now = Now();
    for (auto& c : clients_) {
      // Moving to Joining makes a client ask once and then wait; a refusal puts it back to Greeted
      // with a later retryAt.
      if (c.phase == Phase::Greeted && !c.creator && roomReady_[c.room] && now >= c.retryAt) {
        Send(c, msg::JoinRoom{RoomName(options_.firstRoom + c.room)}, true);
        c.phase = Phase::Joining;
      }
    }
  }
  return true;
}

void LoadGenerator::Send(Client& client, const msg::ClientMessage& message, bool reliable) {
  std::vector<uint8_t> bytes = net::Encode(message);
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet orders packets per channel, so a lost call being resent does not hold up newer state.
  enet_peer_send(client.peer, reliable ? net::kReliableChannel : net::kStreamChannel, packet);
  // A player's client sends what it has at once; a shared host sends when it is serviced.
  if (options_.socketPerClient) enet_host_flush(client.host);
}

void LoadGenerator::Pump(uint32_t timeoutMs) {
  if (!options_.socketPerClient) {
    // Only the first host may wait; otherwise the timeouts of several hosts would add up.
    for (size_t h = 0; h < hosts_.size(); ++h) PumpHost(hosts_[h], h == 0 ? timeoutMs : 0);
    return;
  }
  // Only the sockets that have something to read, and every host now and then for ENet's
  // own timers (resends, pings, acknowledgements of a quiet link).
  epoll_event ready[512];
  // Takes up to 512 ready sockets. The registration is level-triggered, so unread ones are
  // reported again by the next call. On failure n is -1 and the loop does nothing.
  int n = epoll_wait(epoll_, ready, 512, static_cast<int>(timeoutMs));
  for (int i = 0; i < n; ++i) PumpHost(hosts_[ready[i].data.u64], 0);
  double now = Now();
  if (now >= nextSweep_) {
    nextSweep_ = now + 0.02;
    for (ENetHost* host : hosts_) PumpHost(host, 0);
  }
}

// ENet counts from each host's creation, so Measure reads the totals before and after its window
// and subtracts.
void LoadGenerator::CountDatagrams(uint64_t& sent, uint64_t& received) const {
  sent = received = 0;
  for (const ENetHost* host : hosts_) {
    sent += host->totalSentPackets;
    received += host->totalReceivedPackets;
  }
}

void LoadGenerator::PumpHost(ENetHost* host, uint32_t timeoutMs) {
  ENetEvent event;
  int result = enet_host_service(host, &event, timeoutMs);
  while (result > 0) {
    Client* c = static_cast<Client*>(event.peer->data);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (c) Send(*c, msg::Hello{"load", "Load " + std::to_string(c - clients_.data())}, true);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (c) Handle(*c, event.packet->data, event.packet->dataLength);
        // A received packet belongs to the caller, even when Handle has just dropped the peer it
        // came from.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // Cleared before ConnectTo, which may get this same slot again and store its own pointer
        // there.
        event.peer->data = nullptr;
        if (!c) break;
        c->peer = nullptr;
        // A connection the server had no room for yet (a burst at its first shard): again.
        if (c->phase != Phase::InRoom) ConnectTo(*c, options_.port);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    result = enet_host_check_events(host, &event);
  }
}

void LoadGenerator::Handle(Client& client, const uint8_t* data, size_t size) {
  auto message = net::DecodeServerMessage(std::span<const uint8_t>(data, size));
  if (!message) return;
  if (auto* state = std::get_if<msg::StateUpdate>(&*message)) {
    if (!measuring_ || state->values.empty()) return;
    ++delivered_;
    // The first value is the sender's NowMicros stamp, so a difference of 2350 is recorded as 2.35
    // ms.
    if (const auto* sentAt = std::get_if<int32_t>(&state->values[0])) latency_.Add((NowMicros() - *sentAt) / 1000.0);
  } else if (auto* call = std::get_if<msg::RpcCall>(&*message)) {
    if (!measuring_ || call->args.empty()) return;
    ++delivered_;
    if (const auto* sentAt = std::get_if<int32_t>(&call->args[0])) latency_.Add((NowMicros() - *sentAt) / 1000.0);
  } else if (auto* elsewhere = std::get_if<msg::RoomElsewhere>(&*message)) {
    // Another shard holds the room (or will make it): connect there and ask again.
    size_t colon = elsewhere->address.rfind(':');
    // Only the port matters, as ConnectTo always uses loopback: "host:7001" gives 7001. Without a
    // colon, npos + 1 wraps to 0 and the whole text is parsed.
    uint16_t port = static_cast<uint16_t>(std::atoi(elsewhere->address.c_str() + colon + 1));
    enet_peer_disconnect_now(client.peer, 0);
    // ENet raises no disconnect event after an immediate disconnect, so the link to the client is
    // cut here.
    client.peer->data = nullptr;
    ++client.hops;
    ConnectTo(client, port);
  } else if (std::holds_alternative<msg::JoinRoomFailed>(*message)) {
    client.phase = Phase::Greeted;  // the room's shard has not published it yet
    client.retryAt = Now() + 0.2;
  } else if (std::holds_alternative<msg::Welcome>(*message)) {
    // Reached again after every move, since a new connection starts with Hello. A creator asks for
    // its room at once, while a joiner waits for Setup's loop.
    client.phase = Phase::Greeted;
    if (client.creator) {
      Send(client, msg::CreateRoom{RoomName(options_.firstRoom + client.room), options_.playersPerRoom, true, true,
                                   {{"GameMode", std::string("Classic")}}, {"GameMode"}},
           true);
      client.phase = Phase::Joining;
    }
  } else if (auto* joined = std::get_if<msg::JoinedRoom>(&*message)) {
    client.actor = joined->localActor;
    client.phase = Phase::InRoom;
    ++inRoom_;
    if (client.creator) roomReady_[client.room] = true;
    // Traffic works out the same view id from the actor number, so the two formulas must change
    // together.
    Send(client, msg::Instantiate{client.actor * net::kViewIdsPerActor + 1, "Player", {}, {}, false}, true);
  }
}

void LoadGenerator::Traffic(double now, bool measuring) {
  const double stateInterval = 1.0 / options_.streamRate;
  // A call rate of 0 puts the next call 1e9 seconds away, which turns calls off. The stream rate
  // has no such case and must be above 0.
  const double callInterval = options_.callRate > 0 ? 1.0 / options_.callRate : 1e9;
  for (auto& c : clients_) {
    if (c.phase != Phase::InRoom || !c.peer) continue;
    int32_t view = c.actor * net::kViewIdsPerActor + 1;
    if (now >= c.nextState) {
      // Keeps the rhythm without a burst after a stall. At 20 per second, a send due at 1.00 and
      // made at 1.01 sets the next to 1.05; made at 1.20 it sets 1.20, and the missed ones are
      // skipped.
      c.nextState = std::max(c.nextState + stateInterval, now);
      float x = static_cast<float>(now);
      // The stamp must stay the first value and an int32, because Handle looks for it there.
      Send(c, msg::State{view, {NowMicros(), x, 0.0f, x, 0.0f, 0.0f, 0.0f, 1.0f}}, false);
      if (measuring) ++sent_;
    }
    if (now >= c.nextCall) {
      c.nextCall = std::max(c.nextCall + callInterval, now);
      Send(c, msg::Rpc{view, "AddDamage", net::RpcTarget::All, {NowMicros()}}, true);
      if (measuring) ++sent_;
    }
  }
}

void LoadGenerator::Measure(LoadResult& result) {
  // Spread the clients' send moments over one interval, as real players are.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> phase(0.0, 1.0);
  double now = Now();
  for (auto& c : clients_) {
    c.nextState = now + phase(random) / options_.streamRate;
    c.nextCall = now + (options_.callRate > 0 ? phase(random) / options_.callRate : 1e9);
  }
  double warmupEnd = now + options_.warmupSeconds;
  while ((now = Now()) < warmupEnd) {
    Traffic(now, false);
    Pump(1);
  }
  measuring_ = true;
  uint64_t sentBefore = 0, receivedBefore = 0;
  CountDatagrams(sentBefore, receivedBefore);
  double start = Now();
  double end = start + options_.seconds;
  while ((now = Now()) < end) {
    Traffic(now, true);
    Pump(1);
  }
  measuring_ = false;
  // The real length is reported, as the last pass can run past the planned end.
  result.measuredSeconds = Now() - start;
  CountDatagrams(result.datagramsToServer, result.datagramsFromServer);
  result.datagramsToServer -= sentBefore;
  result.datagramsFromServer -= receivedBefore;
  result.sent = sent_;
  result.delivered = delivered_;
  result.latency = latency_;
  result.ok = true;
}

}  // namespace dm::load
