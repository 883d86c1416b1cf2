/*
 * Connects a client to a game server over ENet and turns what arrives into TransportEvents.
 * Connect opens the peer straight away for a numeric address; for a name it starts a lookup, which
 * later Poll calls carry on to OpenPeer. Send works only once Poll has seen ENet's connect event,
 * so the caller has to keep polling. Close resets the lookup, host, peer and connected flag
 * together, which keeps them consistent however a connection ends.
 */
#include "engine/net/EnetTransport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netdb.h>
#include <signal.h>

#include <charconv>
#include <mutex>
#include <thread>

#include "protocol/Protocol.h"

namespace dm::net {

EnetTransport::EnetTransport(std::string host, uint16_t port, uint32_t connectTimeoutMs)
    : host_(std::move(host)), port_(port), connectTimeoutMs_(connectTimeoutMs) {}

EnetTransport::~EnetTransport() { Disconnect(); }

bool EnetTransport::ParseAddress(const std::string& text, std::string& host, uint16_t& port) {
  // The last colon splits the text, so "a:b:80" gives host "a:b" and port 80.
  size_t colon = text.rfind(':');
  std::string name = colon == std::string::npos ? text : text.substr(0, colon);
  uint16_t number = kDefaultPort;
  if (colon != std::string::npos) {
    std::string digits = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first non-digit, so the end check refuses "80x", and the empty check
    // refuses "HOST:". Parsing into a wider type lets 65536 be seen as too large instead of
    // wrapping to 0.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 ||
        value > 65535) {
      return false;
    }
    number = static_cast<uint16_t>(value);
  }
  if (name.empty()) return false;
  // The outputs are written only after every check has passed, so a failed parse leaves the
  // caller's values alone.
  host = name;
  port = number;
  return true;
}

// A name lookup on a detached thread. The transport may give up on it (a deadline, a
// disconnect) while getaddrinfo still runs; the thread then finishes alone, holding the
// only other reference to this record.
struct EnetTransport::Lookup {
  std::mutex mutex;
  bool done = false;
  bool found = false;
  uint32_t address = 0;  // network byte order
  std::string error;

  static std::shared_ptr<Lookup> Start(const std::string& host) {
    auto lookup = std::make_shared<Lookup>();
    // The host is captured by value because the thread may outlive the transport that owns the
    // string.
    std::thread([lookup, host] { lookup->Run(host); }).detach();
    return lookup;
  }

  void Run(const std::string& host) {
    // Stop signals belong to the frame loop's thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    addrinfo hints{};
    hints.ai_family = AF_INET;  // the ENet of this build speaks IPv4
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &results);
    // The lock is taken only after getaddrinfo has returned, so PollLookup never waits on the
    // resolver. All result fields are set under it, so a reader that sees done also sees the
    // matching address or error.
    std::lock_guard lock(mutex);
    done = true;
    if (status != 0 || !results) {
      error = status != 0 ? gai_strerror(status) : "no IPv4 address";
    } else {
      found = true;
      address = reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr.s_addr;
    }
    if (results) freeaddrinfo(results);
  }
};

bool EnetTransport::Connect() {
  Close();
  if (enet_initialize() != 0) return false;
  in_addr numeric{};
  if (inet_pton(AF_INET, host_.c_str(), &numeric) == 1) return OpenPeer(numeric.s_addr);
  lookup_ = Lookup::Start(host_);
  lookupDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(connectTimeoutMs_);
  return true;
}

bool EnetTransport::OpenPeer(uint32_t hostAddress) {
  ENetAddress address;
  address.host = hostAddress;
  address.port = port_;
  // A null address makes a client-only host; it has room for one peer, and the two zeros set no
  // bandwidth limit.
  enetHost_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!enetHost_) return false;
  enetHost_->maximumPacketSize = kMaxServerPacketBytes;
  peer_ = enet_host_connect(enetHost_, &address, kChannelCount, 0);
  if (!peer_) {
    Close();
    return false;
  }
  // With the default of 5000 the bounds are 5000 and 8000 ms; the 0 keeps ENet's own retry limit.
  // They cover the handshake, and link_ is applied once connected.
  enet_peer_timeout(peer_, 0, connectTimeoutMs_, connectTimeoutMs_ + 3000);
  return true;
}

std::vector<TransportEvent> EnetTransport::PollLookup() {
  bool done = false, found = false;
  uint32_t address = 0;
  std::string error;
  {
    // The result is copied out in its own scope, so the mutex is released before lookup_.reset()
    // can destroy the record holding it.
    std::lock_guard lock(lookup_->mutex);
    done = lookup_->done;
    found = lookup_->found;
    address = lookup_->address;
    error = lookup_->error;
  }
  // A finished lookup is used even when the deadline has passed, because done is tested first.
  if (!done && std::chrono::steady_clock::now() < lookupDeadline_) return {};
  // Clearing the lookup before acting on it reports its outcome once and sends the next Poll on to
  // the ENet host.
  lookup_.reset();
  const std::string where = host_ + ":" + std::to_string(port_);
  if (!done) return {{TransportEvent::Kind::Disconnected, {}, "Cannot find the server " + where + ": the name lookup timed out"}};
  if (!found) return {{TransportEvent::Kind::Disconnected, {}, "Cannot find the server " + where + ": " + error}};
  if (!OpenPeer(address)) return {{TransportEvent::Kind::Disconnected, {}, "Cannot reach the server " + where}};
  return {};
}

void EnetTransport::Disconnect() {
  // The immediate form of disconnect is needed because Close destroys the host right afterwards,
  // leaving no later service call to send a queued notice.
  if (peer_ && connected_) {
    // Tell the server at once; it would otherwise notice only by timeout, and keep this
    // player's room place for a connection that is not coming back.
    enet_peer_disconnect_now(peer_, static_cast<uint32_t>(DropReason::ClientLeft));
  }
  Close();
}

// Destroying the host also frees its peer, so peer_ is only set to null. A running lookup just
// loses this reference. Calling it again is harmless, since every field is already reset.
void EnetTransport::Close() {
  lookup_.reset();
  if (enetHost_) enet_host_destroy(enetHost_);
  enetHost_ = nullptr;
  peer_ = nullptr;
  connected_ = false;
}

bool EnetTransport::Send(std::span<const uint8_t> bytes, bool reliable) {
  if (!peer_ || !connected_) return false;
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return false;
  // ENet owns the packet once it is queued; on failure it is still ours and has to be destroyed
  // here.
  if (enet_peer_send(peer_, reliable ? kReliableChannel : kStreamChannel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

std::vector<TransportEvent> EnetTransport::Poll() {
  if (lookup_) return PollLookup();
  std::vector<TransportEvent> events;
  if (!enetHost_) return events;
  ENetEvent event;
  bool closed = false;
  // A timeout of 0 returns at once when nothing is waiting. Both 0 (no event) and a negative
  // result (an error) end the loop.
  while (!closed && enet_host_service(enetHost_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected_ = true;
        TuneLink(peer_, link_);
        events.push_back({TransportEvent::Kind::Connected, {}, {}});
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        // The bytes are copied because the packet is destroyed on the next step.
        events.push_back({TransportEvent::Kind::Packet,
                          std::vector<uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength),
                          {}});
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        std::string reason;
        // A disconnect before any connect event means the handshake failed. Afterwards, nonzero
        // data carries the server's DropReason, and zero means no reason was given, as on a
        // timeout.
        if (!connected_) {
          reason = "Cannot reach the server " + host_ + ":" + std::to_string(port_);
        } else if (event.data != 0) {
          reason = DropReasonText(static_cast<DropReason>(event.data));
        } else {
          reason = "Lost the connection to the server";
        }
        events.push_back({TransportEvent::Kind::Disconnected, {}, reason, connected_ ? event.data : 0});
        closed = true;
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  // The host is destroyed only after the loop has stopped using it; the events gathered before the
  // disconnect are still returned.
  if (closed) Close();
  return events;
}

void EnetTransport::Flush() {
  if (!enetHost_) return;
  // Sends queued packets now instead of at the next Poll.
  enet_host_flush(enetHost_);
  CapRetransmission(enetHost_, link_);
}

int EnetTransport::RoundTripMs() const {
  // ENet's smoothed round trip of the live link, from its pings and acknowledgements.
  return connected_ && peer_ ? static_cast<int>(peer_->roundTripTime) : -1;
}

}  // namespace dm::net
