#pragma once
// Every message of the wire protocol as a plain struct. A client sends ClientMessage values
// and receives ServerMessage values; WireCodec turns them into bytes and back.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "protocol/Protocol.h"
#include "protocol/WireTypes.h"

namespace dm::net::msg {

// ----- Client to server ---------------------------------------------------------------------

// First message of a connection. Clients with different game versions never see each other.
struct Hello {
  std::string gameVersion;
  std::string nickName;
  bool operator==(const Hello&) const = default;
};

struct JoinLobby {
  bool operator==(const JoinLobby&) const = default;
};

struct CreateRoom {
  std::string name;
  int32_t maxPlayers = 6;
  bool isOpen = true;
  bool isVisible = true;
  PropList customProperties;
  std::vector<std::string> propertiesListedInLobby;
  bool operator==(const CreateRoom&) const = default;
};

struct JoinRoom {
  std::string name;
  bool operator==(const JoinRoom&) const = default;
};

struct LeaveRoom {
  bool operator==(const LeaveRoom&) const = default;
};

struct SetNickName {
  std::string nickName;
  bool operator==(const SetNickName&) const = default;
};

struct SetRoomFlags {
  bool isOpen = true;
  bool isVisible = true;
  bool operator==(const SetRoomFlags&) const = default;
};

struct Instantiate {
  int32_t viewId = 0;
  std::string templateName;
  Vec3 position;
  Quat rotation;
  bool roomObject = false;
  bool operator==(const Instantiate&) const = default;
};

struct Destroy {
  int32_t viewId = 0;
  bool operator==(const Destroy&) const = default;
};

struct Rpc {
  int32_t viewId = 0;
  std::string method;
  RpcTarget target = RpcTarget::All;
  std::vector<NetArg> args;
  bool operator==(const Rpc&) const = default;
};

struct State {
  int32_t viewId = 0;
  StreamData values;
  bool operator==(const State&) const = default;
};

// The master client removes a player from its room: the one of this number, or (number 0)
// the one of this exact nickname (nicknames are unique within a room).
struct Kick {
  std::string nickName;
  int32_t actorNumber = 0;
  bool operator==(const Kick&) const = default;
};

// The master client asks for the room's bars (answered with BarList), or lifts one by its id.
struct ListBars {
  bool operator==(const ListBars&) const = default;
};

struct LiftBar {
  int32_t id = 0;
  bool operator==(const LiftBar&) const = default;
};

// A client whose connection dropped, connected again and greeted, asks for the place the
// token of its earlier connection holds. Answered with JoinedRoom and Rejoined, or with
// JoinRoomFailed (NotReady: the earlier connection is not known to be gone yet; try again).
struct Rejoin {
  std::string token;
  bool operator==(const Rejoin&) const = default;
};

using ClientMessage = std::variant<Hello, JoinLobby, CreateRoom, JoinRoom, LeaveRoom, SetNickName,
                                   SetRoomFlags, Instantiate, Destroy, Rpc, State, Kick, ListBars, LiftBar,
                                   Rejoin>;

// ----- Server to client ---------------------------------------------------------------------

struct Stats {
  int32_t countOfPlayers = 0;
  int32_t countOfRooms = 0;
  int32_t countOfPlayersInRooms = 0;
  bool operator==(const Stats&) const = default;
};

// `rejoinToken` is this connection's proof of its room place should the connection drop
// (random, never derived from the address); `serverStart` differs with every start of the
// server, so a client tells a restarted server (whose rooms are gone) from a dropped link.
struct Welcome {
  Stats stats;
  std::string rejoinToken;
  std::string serverStart;
  bool operator==(const Welcome&) const = default;
};

struct LobbyJoined {
  bool operator==(const LobbyJoined&) const = default;
};

struct RoomListEntry {
  std::string name;
  int32_t playerCount = 0;
  int32_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  PropList properties;  // the lobby-visible ones, in the creator's order
  bool operator==(const RoomListEntry&) const = default;
};

struct RoomList {
  std::vector<RoomListEntry> rooms;
  bool operator==(const RoomList&) const = default;
};

struct CreateRoomFailed {
  ErrorCode code = ErrorCode::None;
  std::string message;
  bool operator==(const CreateRoomFailed&) const = default;
};

struct JoinRoomFailed {
  ErrorCode code = ErrorCode::None;
  std::string message;
  bool operator==(const JoinRoomFailed&) const = default;
};

struct PlayerEntry {
  int32_t actorNumber = 0;
  std::string nickName;
  bool operator==(const PlayerEntry&) const = default;
};

struct JoinedRoom {
  bool created = false;
  std::string name;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  int32_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  PropList customProperties;
  std::vector<std::string> propertiesListedInLobby;
  std::vector<PlayerEntry> players;  // everyone in the room, this client included
  bool operator==(const JoinedRoom&) const = default;
};

struct LeftRoom {
  bool operator==(const LeftRoom&) const = default;
};

struct PlayerEntered {
  PlayerEntry player;
  bool operator==(const PlayerEntered&) const = default;
};

struct PlayerLeft {
  int32_t actorNumber = 0;
  bool operator==(const PlayerLeft&) const = default;
};

struct MasterChanged {
  int32_t actorNumber = 0;
  bool operator==(const MasterChanged&) const = default;
};

struct NickChanged {
  int32_t actorNumber = 0;
  std::string nickName;
  bool operator==(const NickChanged&) const = default;
};

struct RoomFlags {
  bool isOpen = true;
  bool isVisible = true;
  bool operator==(const RoomFlags&) const = default;
};

struct Instantiated {
  int32_t viewId = 0;
  std::string templateName;
  Vec3 position;
  Quat rotation;
  int32_t ownerActor = 0;  // 0: a room object, owned by whoever is master
  bool operator==(const Instantiated&) const = default;
};

struct Destroyed {
  int32_t viewId = 0;
  bool operator==(const Destroyed&) const = default;
};

struct RpcCall {
  int32_t viewId = 0;
  std::string method;
  std::vector<NetArg> args;
  int32_t senderActor = 0;  // stamped by the service
  bool operator==(const RpcCall&) const = default;
};

struct StateUpdate {
  int32_t viewId = 0;
  StreamData values;
  bool operator==(const StateUpdate&) const = default;
};

// The service refused an instantiation the sender has already made locally: it must undo it.
struct InstantiateRefused {
  int32_t viewId = 0;
  ErrorCode code = ErrorCode::None;
  std::string message;
  bool operator==(const InstantiateRefused&) const = default;
};

// The room asked for (to join, or to create) lives on another server of the fleet: connect
// to `address` ("host:port") and send the same request there.
struct RoomElsewhere {
  std::string name;
  std::string address;
  bool operator==(const RoomElsewhere&) const = default;
};

// The room's master removed this client from the room (what a LeftRoom would say, unasked).
struct Kicked {
  bool operator==(const Kicked&) const = default;
};

// A player the room's master removed, as the master sees him: by nickname, not by address.
struct BarEntry {
  int32_t id = 0;
  std::string nickName;
  bool operator==(const BarEntry&) const = default;
};

struct BarList {
  std::vector<BarEntry> bars;
  bool operator==(const BarList&) const = default;
};

// A line from the server's operator to every player (the admin channel's "say").
struct ServerNotice {
  std::string text;
  bool operator==(const ServerNotice&) const = default;
};

// Follows the JoinedRoom that answers a Rejoin: the room's live networked objects (what the
// client knew of that is not listed went while it was away) and the players still away. The
// objects and the calls buffered since the drop follow as for a late joiner.
struct Rejoined {
  std::vector<int32_t> liveViews;
  std::vector<int32_t> awayActors;
  bool operator==(const Rejoined&) const = default;
};

// A player's connection dropped and the room keeps his place (away), or he is back.
struct PlayerAway {
  int32_t actorNumber = 0;
  bool away = true;
  bool operator==(const PlayerAway&) const = default;
};

using ServerMessage =
    std::variant<Welcome, Stats, LobbyJoined, RoomList, CreateRoomFailed, JoinRoomFailed,
                 JoinedRoom, LeftRoom, PlayerEntered, PlayerLeft, MasterChanged, NickChanged,
                 RoomFlags, Instantiated, Destroyed, RpcCall, StateUpdate, InstantiateRefused,
                 RoomElsewhere, Kicked, BarList, ServerNotice, Rejoined, PlayerAway>;

}  // namespace dm::net::msg
