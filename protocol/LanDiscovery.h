#pragma once
// Finding room services on the local network. A game sends a small query datagram to the room
// service's UDP port (as a broadcast, and to loopback); a service that answers LAN queries (a
// server started with --lan, a game started with --host) replies from the same port with its
// name, its player count and its visible rooms. The datagrams share the socket with ENet's and
// are told apart by their magic; a query has a fixed size, so a malformed one is easy to refuse.
// The same query sent to one address measures that server's round trip (the lobby's
// favourites).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dm::net {

inline constexpr uint8_t kLanVersion = 1;
inline constexpr size_t kLanQueryBytes = 16;
// An answer fits one datagram that no network fragments: as many rooms as fit are listed.
inline constexpr size_t kMaxLanAnswerBytes = 1200;

struct LanRoom {
  std::string name;
  std::string gameVersion;
  int playerCount = 0;
  int maxPlayers = 0;
  std::string gameMode, ambience, map;  // the room's lobby properties, empty when not given
  bool operator==(const LanRoom&) const = default;
};

struct LanAnswer {
  uint32_t nonce = 0;  // the query's, so an answer is matched to what asked for it
  std::string serverName;
  int players = 0;     // connected players, in rooms or not
  int roomCount = 0;   // all its rooms, also those that did not fit in `rooms`
  std::vector<LanRoom> rooms;
  bool operator==(const LanAnswer&) const = default;
};

// Whether a datagram carries discovery's magic (a query or an answer, well-formed or not).
bool IsLanDatagram(std::span<const uint8_t> datagram);
std::vector<uint8_t> EncodeLanQuery(uint32_t nonce);
// The query's nonce; nothing when the datagram is no well-formed query of this version.
std::optional<uint32_t> DecodeLanQuery(std::span<const uint8_t> datagram);
std::vector<uint8_t> EncodeLanAnswer(const LanAnswer& answer);
std::optional<LanAnswer> DecodeLanAnswer(std::span<const uint8_t> datagram);

}  // namespace dm::net
