#pragma once
// One room of the service: its settings, its players with the master client, its networked
// objects and its buffered calls. Everything a late joiner must learn is kept here in the
// order it was sent, so the join snapshot replays instantiations and buffered calls exactly
// as the other clients saw them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "protocol/Messages.h"
#include "server/BufferBudget.h"

namespace dm::net {

using PeerId = uint32_t;

struct RoomPlayer {
  int32_t actorNumber = 0;
  PeerId peer = 0;  // 0 while away
  std::string nickName;
  // His connection dropped and the room keeps his place, objects and name for a while.
  bool away = false;
};

// A player the master removed: he may not come back while the room lives, neither from his
// address nor under his nickname.
struct RoomBar {
  int32_t id = 0;
  std::string nickName;
  std::string host;  // his address without the port; empty for a peer without one
};

// How much a room keeps of buffered calls: a cap for the room, a share of it for each player
// (by the calls he sent), and the server's budget over all rooms (may be null).
struct BufferLimits {
  size_t roomBytes = 8 * 1024 * 1024;
  size_t playerBytes = 2 * 1024 * 1024;
  BufferBudget* server = nullptr;
};

enum class BufferResult { Kept, RoomFull, PlayerShareUsed, ServerFull };

class Room {
 public:
  // `budget` (may be null) is charged for the room's buffered calls and repaid when they go,
  // the room's end included; it must outlive the room.
  Room(std::string gameVersion, uint64_t sequence, const msg::CreateRoom& request, BufferBudget* budget = nullptr);
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  // ----- Settings -----
  const std::string& Name() const { return name_; }
  const std::string& GameVersion() const { return gameVersion_; }
  uint64_t Sequence() const { return sequence_; }
  int32_t MaxPlayers() const { return maxPlayers_; }
  bool IsOpen() const { return isOpen_; }
  bool IsVisible() const { return isVisible_; }
  void SetFlags(bool isOpen, bool isVisible);
  const PropList& Properties() const { return properties_; }
  const std::vector<std::string>& LobbyKeys() const { return lobbyKeys_; }
  // The lobby-visible properties in the order the creator listed them.
  PropList LobbyProperties() const;
  msg::RoomListEntry ListEntry() const;

  // ----- Players -----
  bool IsFull() const { return players_.size() >= static_cast<size_t>(maxPlayers_); }
  bool ActorsExhausted() const { return nextActor_ > kMaxActorNumber; }
  int32_t AddPlayer(PeerId peer, const std::string& nickName);  // returns the actor number
  void RemovePlayer(int32_t actorNumber);
  RoomPlayer* FindPlayer(int32_t actorNumber);
  const std::vector<RoomPlayer>& Players() const { return players_; }
  bool Empty() const { return players_.empty(); }
  // The connections of the players who are here (not away).
  std::vector<PeerId> Peers(int32_t exceptActor = 0) const;
  int32_t MasterActor() const { return masterActor_; }
  // Picks the lowest remaining actor number among the players who are here as master (among
  // the away ones when no one is here); returns it (0 when empty).
  int32_t HandMasterOver();
  // A player's connection dropped (his place is kept, with peer 0), or he is back on `peer`.
  void SetAway(int32_t actorNumber);
  void SetBack(int32_t actorNumber, PeerId peer);
  bool MasterAway() const;
  std::vector<int32_t> AwayActors() const;
  // `wanted`, or it with a suffix (" (2)", " (3)"...) when another player of the room has it.
  std::string UniqueNickName(const std::string& wanted, int32_t exceptActor = 0) const;

  // ----- Bars -----
  void Bar(const std::string& nickName, const std::string& host);
  bool IsBarred(const std::string& nickName, const std::string& host) const;
  bool LiftBar(int32_t id);
  const std::vector<RoomBar>& Bars() const { return bars_; }

  // ----- Networked objects -----
  // The actor who may stream and destroy a view now: its owner, or the master for room
  // objects and scene objects; 0 when the view is unknown.
  int32_t ControllerOf(int32_t viewId) const;
  bool HasObject(int32_t viewId) const { return objects_.count(viewId) != 0; }
  // A view that exists now: a live instantiated object or a scene object not yet destroyed.
  bool ViewExists(int32_t viewId) const { return ControllerOf(viewId) != 0 || HasObject(viewId); }
  void AddObject(const msg::Instantiated& record);
  // Removes an object (or marks a scene object destroyed) with all its buffered calls.
  void RemoveObject(int32_t viewId);
  std::vector<int32_t> ObjectsOwnedBy(int32_t actorNumber) const;
  // The view ids of every live instantiated object.
  std::vector<int32_t> LiveViews() const;
  size_t ObjectCount() const { return objects_.size(); }
  // Live objects whose view id is from this actor's range (room objects it made included).
  size_t ObjectsMadeBy(int32_t actorNumber) const;

  // ----- Buffered calls -----
  // Anything but Kept: a limit is reached, and the call is then relayed but not kept.
  BufferResult BufferCall(const msg::RpcCall& call, const BufferLimits& limits);
  size_t BufferedBytes() const { return bufferedBytes_; }
  size_t BufferedBytesOf(int32_t senderActor) const;
  size_t BufferedCallCount() const { return calls_.size(); }

  // What a joining client must receive after its JoinedRoom, in sending order: objects that
  // still exist, destroyed scene objects, and buffered calls (those kept after `callsAfter`
  // only: a returning player has the earlier ones).
  std::vector<msg::ServerMessage> JoinSnapshot(uint64_t callsAfter = 0) const;
  // The send sequence of the last thing kept: what a player has seen when he was last heard.
  uint64_t LastSequence() const { return nextSeq_ - 1; }

 private:
  struct Call {
    msg::RpcCall call;
    size_t bytes = 0;
  };

  static size_t CallBytes(const msg::RpcCall& call);
  void DropCallsOf(int32_t viewId);

  std::string gameVersion_;
  std::string name_;
  uint64_t sequence_;
  int32_t maxPlayers_;
  bool isOpen_;
  bool isVisible_;
  PropList properties_;
  std::vector<std::string> lobbyKeys_;

  std::vector<RoomPlayer> players_;  // in actor order
  std::vector<RoomBar> bars_;
  int32_t nextBar_ = 1;
  int32_t nextActor_ = 1;
  int32_t masterActor_ = 0;

  // Everything below is keyed by a per-room send sequence so the snapshot keeps the order.
  uint64_t nextSeq_ = 1;
  std::map<int32_t, uint64_t> objects_;            // view id -> sequence of its instantiation
  std::map<uint64_t, msg::Instantiated> objectLog_;
  std::map<int32_t, uint64_t> destroyedScene_;     // scene view id -> sequence of its destroy
  std::map<int32_t, size_t> madeBy_;               // actor -> live objects from its range
  std::map<uint64_t, Call> calls_;
  std::map<int32_t, std::vector<uint64_t>> callsByView_;
  std::map<int32_t, size_t> bufferedBySender_;
  size_t bufferedBytes_ = 0;
  BufferBudget* budget_;
};

}  // namespace dm::net
