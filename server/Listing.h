#pragma once
// A server's rooms as one blob for the fleet directory: grouped by game version and the
// address that holds them, each group a RoomList packet of the wire format. Decoding is as
// strict as the wire codec's: a blob written by anything else is refused whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/Directory.h"

namespace dm::net {

std::vector<uint8_t> EncodeListing(const std::vector<ListedRoom>& rooms);
std::optional<std::vector<ListedRoom>> DecodeListing(std::span<const uint8_t> blob, std::string* error = nullptr);

}  // namespace dm::net
