#pragma once
// Constants of the room service's wire protocol, shared by the server, the client and the
// tools. Every limit below is enforced by the decoders, so a client that keeps to them is
// never dropped, and one that does not cannot make the service allocate without bound.

#include <cstddef>
#include <cstdint>

namespace dm::net {

// UDP port of `dreadmoor-server` and of a game that hosts the service itself.
inline constexpr uint16_t kDefaultPort = 27015;

// First byte of every packet. A peer speaking another version is dropped at its first packet.
// Raise it whenever a message is added or changes its layout: a peer of the old version would
// otherwise take a message it does not know for a malformed packet. Version 2 added the
// refusal, redirect and kick messages (InstantiateRefused, RoomElsewhere, Kick, Kicked);
// version 3 kicks by player number and lets the master list and lift a room's bars;
// version 4 lets a dropped player take his place again (the welcome's rejoin token and the
// server's start id, Rejoin, Rejoined, PlayerAway).
inline constexpr uint8_t kProtocolVersion = 4;

// ENet channels: room events, calls and instantiations travel reliable and ordered; state
// streams unreliable but sequenced (a late stream packet never overtakes a newer one).
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kStreamChannel = 1;
inline constexpr uint8_t kChannelCount = 2;

// Packet size limits. Client packets are small (one call, one stream): a client that sends a
// larger one is dropped. Server packets may carry a whole room list.
inline constexpr size_t kMaxClientPacketBytes = 16 * 1024;
inline constexpr size_t kMaxServerPacketBytes = 1024 * 1024;

// Field limits (bytes of UTF-8 text, element counts).
inline constexpr size_t kMaxVersionBytes = 32;
inline constexpr size_t kMaxNameBytes = 64;          // room names, nicknames, templates, methods, keys
inline constexpr size_t kMaxTextBytes = 4096;        // a string argument of a call (chat text)
inline constexpr size_t kMaxPropertyTextBytes = 256; // a string room property
inline constexpr size_t kMaxProperties = 16;
inline constexpr size_t kMaxCallArgs = 16;
inline constexpr size_t kMaxStreamValues = 32;
inline constexpr size_t kMaxListedRooms = 2000;
inline constexpr size_t kMaxRoomPlayers = 64;        // the largest player limit a room may ask for
inline constexpr int32_t kMaxPlayersLimit = 64;
inline constexpr size_t kMaxAddressBytes = 255;      // "host:port" of another server
inline constexpr size_t kMaxListedBars = 256;        // bars one room lists
inline constexpr size_t kMaxTokenBytes = 64;         // a rejoin token, a server's start id
inline constexpr size_t kMaxListedViews = 65535;     // live objects a Rejoined lists

// View ids. A networked object's id tells who made it: ids 1..kViewIdsPerActor-1 belong to
// objects placed in a map scene (room objects every client numbers the same way, by scene
// order); actor N allocates from N*kViewIdsPerActor+1 upwards. So no two clients can ever
// pick the same id, and the service can check that an instantiation uses the sender's range.
inline constexpr int32_t kViewIdsPerActor = 100000;
inline constexpr int32_t kMaxActorNumber = INT32_MAX / kViewIdsPerActor - 1;

constexpr bool IsSceneViewId(int32_t viewId) { return viewId > 0 && viewId < kViewIdsPerActor; }
constexpr int32_t ViewIdActor(int32_t viewId) { return viewId / kViewIdsPerActor; }

// Codes of a failed create or join.
enum class ErrorCode : int32_t {
  None = 0,
  RoomFull = 1,
  RoomClosed = 2,
  RoomNotFound = 3,
  RoomNameTaken = 4,
  NotReady = 5,        // the client is not in a state where the operation makes sense
  InvalidArgument = 6, // empty or oversize name, bad player limit, too many properties
  ServiceFull = 7,     // the service holds as many rooms as it allows
  Disconnected = 8,    // the connection was lost before an answer came
  TooManyObjects = 9,  // an instantiation past the room's or the player's object limit
  NotAllowed = 10,     // an instantiation only the room's master may make
  Barred = 11,         // the room's master removed this player; he may not come back
};

// Reason codes given when the server drops or refuses a connection (ENet disconnect data).
enum class DropReason : uint32_t {
  None = 0,
  ProtocolError = 1,    // malformed, oversize or unexpected packet
  VersionMismatch = 2,  // a different wire protocol version
  ServerShutdown = 3,
  ServerFull = 4,
  HelloTimeout = 5,     // connected but never said hello in time
  TooManyFromAddress = 6,
  Banned = 7,           // the address is on the server's ban list
  // Sent by a client that closes its connection on purpose: its room place goes at once.
  // Any other end of a connection (a timeout) keeps the place for the rejoin grace.
  ClientLeft = 8,
};

const char* DropReasonText(DropReason reason);

}  // namespace dm::net
