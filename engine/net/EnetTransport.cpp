#include "engine/net/EnetTransport.h"

#include <enet/enet.h>

#include <charconv>

#include "protocol/EnetLink.h"
#include "protocol/Protocol.h"

namespace dm::net {

EnetTransport::EnetTransport(std::string host, uint16_t port, uint32_t connectTimeoutMs)
    : host_(std::move(host)), port_(port), connectTimeoutMs_(connectTimeoutMs) {}

EnetTransport::~EnetTransport() { Disconnect(); }

bool EnetTransport::ParseAddress(const std::string& text, std::string& host, uint16_t& port) {
  size_t colon = text.rfind(':');
  std::string name = colon == std::string::npos ? text : text.substr(0, colon);
  uint16_t number = kDefaultPort;
  if (colon != std::string::npos) {
    std::string digits = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 ||
        value > 65535) {
      return false;
    }
    number = static_cast<uint16_t>(value);
  }
  if (name.empty()) return false;
  host = name;
  port = number;
  return true;
}

bool EnetTransport::Connect() {
  Close();
  if (enet_initialize() != 0) return false;
  ENetAddress address;
  if (enet_address_set_host(&address, host_.c_str()) != 0) return false;
  address.port = port_;
  enetHost_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!enetHost_) return false;
  enetHost_->maximumPacketSize = kMaxServerPacketBytes;
  peer_ = enet_host_connect(enetHost_, &address, kChannelCount, 0);
  if (!peer_) {
    Close();
    return false;
  }
  enet_peer_timeout(peer_, 0, connectTimeoutMs_, connectTimeoutMs_ + 3000);
  return true;
}

void EnetTransport::Disconnect() {
  if (peer_ && connected_) {
    // Tell the server at once; it would otherwise notice only by timeout.
    enet_peer_disconnect_now(peer_, 0);
  }
  Close();
}

void EnetTransport::Close() {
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
  if (enet_peer_send(peer_, reliable ? kReliableChannel : kStreamChannel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

std::vector<TransportEvent> EnetTransport::Poll() {
  std::vector<TransportEvent> events;
  if (!enetHost_) return events;
  ENetEvent event;
  bool closed = false;
  while (!closed && enet_host_service(enetHost_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected_ = true;
        TuneLink(peer_, LinkTimeouts{});
        events.push_back({TransportEvent::Kind::Connected, {}, {}});
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        events.push_back({TransportEvent::Kind::Packet,
                          std::vector<uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength),
                          {}});
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        std::string reason;
        if (!connected_) {
          reason = "Cannot reach the server " + host_ + ":" + std::to_string(port_);
        } else if (event.data != 0) {
          reason = DropReasonText(static_cast<DropReason>(event.data));
        } else {
          reason = "Lost the connection to the server";
        }
        events.push_back({TransportEvent::Kind::Disconnected, {}, reason});
        closed = true;
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  if (closed) Close();
  return events;
}

void EnetTransport::Flush() {
  if (!enetHost_) return;
  enet_host_flush(enetHost_);
  CapRetransmission(enetHost_, LinkTimeouts{});
}

}  // namespace dm::net
