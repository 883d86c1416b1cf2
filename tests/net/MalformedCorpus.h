#pragma once
// Malformed packets for the decoders: shared by the decoder test and the service test.

#include <cstdint>
#include <string>
#include <vector>

namespace dm::net::test {

struct BadPacket {
  std::string label;
  std::vector<uint8_t> bytes;
};

// Packets a client might send that the server must refuse.
std::vector<BadPacket> MalformedClientPackets();
// Packets a server might send that a client must refuse.
std::vector<BadPacket> MalformedServerPackets();

}  // namespace dm::net::test
