#pragma once
// Plain values of the networking layer's client API. Vec3, Quat, NetArg, PropValue,
// StreamValue, StreamData, PropList, RpcTarget and FindProperty come from the wire types the
// server shares.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "protocol/Protocol.h"
#include "protocol/WireTypes.h"

namespace dm::net {

struct PlayerInfo {
  int32_t actorNumber = 0;
  std::string nickName;
  bool isMasterClient = false;
  bool isLocal = false;
  bool isAway = false;  // his connection dropped; the room keeps his place while he reconnects
};

// A player the room's master removed and barred from the room, as the master sees him.
struct RoomBarInfo {
  int32_t id = 0;
  std::string nickName;
};

// One row of the lobby's room list: only the lobby-visible properties, in the order the
// creator listed them.
struct RoomInfo {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  std::vector<std::pair<std::string, PropValue>> customProperties;
};

struct RoomOptions {
  int maxPlayers = 6;
  bool isOpen = true;
  bool isVisible = true;
  std::vector<std::pair<std::string, PropValue>> customProperties;
  std::vector<std::string> propertiesListedInLobby;
};

// The room this client is in: all its custom properties and its players.
struct CurrentRoomInfo {
  std::string name;
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  std::vector<std::pair<std::string, PropValue>> customProperties;
  std::vector<std::string> propertiesListedInLobby;
  std::vector<PlayerInfo> players;  // in actor-number order
};

struct SpawnInfo {
  int32_t viewId = 0;
  std::string templateName;
  Vec3 position;
  Quat rotation;
  int32_t ownerActor = 0;  // 0 = room object, owned by the current master
};

// Connection states, for code that must not start a second connection while one is on its
// way (the lobby retries each frame while Disconnected).
enum class ConnectionState {
  Disconnected,
  Connecting,        // transport connecting, or waiting for the service's welcome
  ConnectedToMaster, // connected, not in the lobby nor a room
  JoiningLobby,
  InLobby,
  Joining,           // a create or join is on its way
  InRoom,
  Reconnecting,      // the link to the room dropped; trying to take the place again
  Leaving,
  Disconnecting,
};

const char* ConnectionStateName(ConnectionState state);

}  // namespace dm::net
