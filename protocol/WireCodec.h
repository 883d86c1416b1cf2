#pragma once
// The versioned wire format. A packet is [protocol version][message type][fields...], all
// little-endian; strings and lists carry a 16-bit length. Message types are the positions of
// the alternatives in ClientMessage (1..) and ServerMessage (101..): append new messages at
// the end and raise kProtocolVersion when a layout changes.
//
// Encoding refuses (returns an empty packet) whatever breaks a protocol limit; decoding
// refuses anything malformed: a wrong version, an unknown type, a truncated or oversize
// packet, a field over its limit, an invalid enum or bool, or bytes left over.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/Messages.h"

namespace dm::net {

inline constexpr uint8_t kFirstClientType = 1;
inline constexpr uint8_t kFirstServerType = 101;

std::vector<uint8_t> Encode(const msg::ClientMessage& message);
std::vector<uint8_t> Encode(const msg::ServerMessage& message);

// On failure the optional is empty and *error (when given) says why.
std::optional<msg::ClientMessage> DecodeClientMessage(std::span<const uint8_t> bytes,
                                                      std::string* error = nullptr);
std::optional<msg::ServerMessage> DecodeServerMessage(std::span<const uint8_t> bytes,
                                                      std::string* error = nullptr);

}  // namespace dm::net
