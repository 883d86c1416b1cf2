#include "bench/load/LoadGenerator.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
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

}  // namespace

LoadGenerator::LoadGenerator(LoadOptions options) : options_(options), startNanos_(SteadyNanos()) {}

LoadGenerator::~LoadGenerator() {
  if (!host_) return;
  for (auto& c : clients_) {
    if (c.peer) enet_peer_disconnect_now(c.peer, 0);
  }
  enet_host_flush(host_);
  enet_host_destroy(host_);
}

double LoadGenerator::Now() const { return (SteadyNanos() - startNanos_) * 1e-9; }

int32_t LoadGenerator::NowMicros() const {
  return static_cast<int32_t>((SteadyNanos() - startNanos_) / 1000);
}

bool LoadGenerator::Setup(LoadResult& result) {
  size_t total = static_cast<size_t>(options_.rooms) * options_.playersPerRoom;
  if (total == 0 || total > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
    result.error = "rooms x players must be between 1 and " + std::to_string(ENET_PROTOCOL_MAXIMUM_PEER_ID);
    return false;
  }
  if (enet_initialize() != 0) {
    result.error = "ENet could not be initialised";
    return false;
  }
  host_ = enet_host_create(nullptr, total, net::kChannelCount, 0, 0);
  if (!host_) {
    result.error = "cannot create the client host";
    return false;
  }
  clients_.resize(total);
  roomReady_.assign(options_.rooms, false);
  ENetAddress address;
  enet_address_set_host(&address, "127.0.0.1");
  address.port = options_.port;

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
      c.room = static_cast<int>(started) / options_.playersPerRoom;
      c.creator = started % options_.playersPerRoom == 0;
      c.peer = enet_host_connect(host_, &address, net::kChannelCount, 0);
      if (!c.peer) {
        result.error = "cannot start connection " + std::to_string(started);
        return false;
      }
      c.peer->data = &c;
      enet_peer_timeout(c.peer, 0, 10000, 20000);
    }
    Pump(1);
    // Joiners go once their room exists.
    for (auto& c : clients_) {
      if (c.phase == Phase::Greeted && !c.creator && roomReady_[c.room]) {
        Send(c, msg::JoinRoom{RoomName(c.room)}, true);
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
  enet_peer_send(client.peer, reliable ? net::kReliableChannel : net::kStreamChannel, packet);
}

void LoadGenerator::Pump(uint32_t timeoutMs) {
  ENetEvent event;
  int result = enet_host_service(host_, &event, timeoutMs);
  while (result > 0) {
    Client* c = static_cast<Client*>(event.peer->data);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        Send(*c, msg::Hello{"load", "Load " + std::to_string(c - clients_.data())}, true);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (c) Handle(*c, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (c) c->peer = nullptr;
        event.peer->data = nullptr;
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    result = enet_host_check_events(host_, &event);
  }
}

void LoadGenerator::Handle(Client& client, const uint8_t* data, size_t size) {
  auto message = net::DecodeServerMessage(std::span<const uint8_t>(data, size));
  if (!message) return;
  if (auto* state = std::get_if<msg::StateUpdate>(&*message)) {
    if (!measuring_ || state->values.empty()) return;
    ++delivered_;
    if (const auto* sentAt = std::get_if<int32_t>(&state->values[0])) {
      latenciesMs_.push_back((NowMicros() - *sentAt) / 1000.0f);
    }
  } else if (auto* call = std::get_if<msg::RpcCall>(&*message)) {
    if (!measuring_ || call->args.empty()) return;
    ++delivered_;
    if (const auto* sentAt = std::get_if<int32_t>(&call->args[0])) {
      latenciesMs_.push_back((NowMicros() - *sentAt) / 1000.0f);
    }
  } else if (std::holds_alternative<msg::Welcome>(*message)) {
    client.phase = Phase::Greeted;
    if (client.creator) {
      Send(client, msg::CreateRoom{RoomName(client.room), options_.playersPerRoom, true, true,
                                   {{"GameMode", std::string("Classic")}}, {"GameMode"}},
           true);
      client.phase = Phase::Joining;
    }
  } else if (auto* joined = std::get_if<msg::JoinedRoom>(&*message)) {
    client.actor = joined->localActor;
    client.phase = Phase::InRoom;
    ++inRoom_;
    if (client.creator) roomReady_[client.room] = true;
    Send(client, msg::Instantiate{client.actor * net::kViewIdsPerActor + 1, "Player", {}, {}, false}, true);
  }
}

void LoadGenerator::Traffic(double now, bool measuring) {
  const double stateInterval = 1.0 / options_.streamRate;
  const double callInterval = options_.callRate > 0 ? 1.0 / options_.callRate : 1e9;
  for (auto& c : clients_) {
    if (c.phase != Phase::InRoom || !c.peer) continue;
    int32_t view = c.actor * net::kViewIdsPerActor + 1;
    if (now >= c.nextState) {
      c.nextState = std::max(c.nextState + stateInterval, now);
      float x = static_cast<float>(now);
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

void LoadGenerator::Measure(LoadResult& result, void (*edge)(void*, bool), void* context) {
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
  edge(context, true);
  measuring_ = true;
  double start = Now();
  double end = start + options_.seconds;
  while ((now = Now()) < end) {
    Traffic(now, true);
    Pump(1);
  }
  measuring_ = false;
  edge(context, false);
  result.measuredSeconds = Now() - start;
  result.sent = sent_;
  result.delivered = delivered_;
  if (!latenciesMs_.empty()) {
    std::sort(latenciesMs_.begin(), latenciesMs_.end());
    result.medianMs = latenciesMs_[latenciesMs_.size() / 2];
    result.p99Ms = latenciesMs_[std::min(latenciesMs_.size() - 1, latenciesMs_.size() * 99 / 100)];
    result.maxMs = latenciesMs_.back();
  }
  result.ok = true;
}

}  // namespace dm::load
