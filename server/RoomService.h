#pragma once
// The room service: lobby, room list, rooms, master client, networked objects, buffered calls
// and relaying. It knows no transport: packets come in through PacketReceived and go out
// through a ServiceOutput, so the same logic runs in the in-process hub and in
// `dreadmoor-server`.
//
// Trust: a client's identity is its connection. Every relayed call carries the actor number
// the service assigned to that connection; instantiations must use the sender's view-id range;
// only an object's controller (its owner, or the master for room and scene objects) may
// stream or destroy it. A packet that cannot be decoded, is too large or is out of place (a
// second hello, anything before the hello, a server message) drops that peer with a log line;
// other rooms never notice. So does a connection that has not said hello by its deadline. A
// room's objects are bounded per room and per player, so no client can grow a room (and every
// joiner's snapshot) without end.
//
// With a directory (the other shards of the process, the other servers of a fleet) the lobby
// lists their rooms too, and a create or join that belongs elsewhere is answered with
// RoomElsewhere, which the client follows.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>

#include "protocol/Messages.h"
#include "protocol/PlainText.h"
#include "server/BanList.h"
#include "server/BufferBudget.h"
#include "server/Directory.h"
#include "server/RejoinToken.h"
#include "server/Room.h"
#include "server/RoomRules.h"
#include "server/ServiceOutput.h"

namespace dm::net {

struct RoomServiceOptions {
  size_t maxRooms = 1000;
  // Chat lines are the remote call of this name. The service relays them as plain text of at
  // most kMaxChatChars characters, and each player may send a burst of chatBurst lines, then
  // one every 1/chatLinesPerSecond seconds; lines past that are dropped.
  std::string chatMethod = "SendMessage";
  double chatBurst = kChatBurst;
  double chatLinesPerSecond = kChatLinesPerSecond;
  // Seconds on a steady clock; tests give their own.
  std::function<double()> clock;
  // Memory a room may spend on buffered calls, the share of it one player's calls may take,
  // and what every room of the server may spend together (`bufferBudget`, shared by the
  // shards of a process; when null the service makes its own of maxBufferedBytes). Past any
  // of them a call is still relayed but no longer kept for late joiners.
  size_t maxBufferedBytesPerRoom = 8 * 1024 * 1024;
  size_t maxBufferedBytesPerPlayer = 2 * 1024 * 1024;
  size_t maxBufferedBytes = 512 * 1024 * 1024;
  std::shared_ptr<BufferBudget> bufferBudget;
  // Which templates a non-master makes and which calls anyone may make (RoomRules.h).
  RoomRules rules;
  // Connections: those that have said hello (0: no limit; a hello past it is refused), those
  // still waiting to (a new one past it pushes the oldest out), and those from one address
  // (pending and greeted together; a new one past it is refused at once).
  size_t maxPeers = 0;
  size_t maxPendingPeers = 64;
  size_t maxPeersPerAddress = 16;
  // Addresses that get no connection (shared by the shards; may be null). A peer already
  // connected from an address a new list bans is dropped at the next tick.
  std::shared_ptr<BanBook> bans;
  // Refused messages are logged at most once per peer in this many seconds (with a count of
  // the rest), and a summary of refusals and refused connections goes to `notice` (else the
  // log) as often.
  double refusalLogSeconds = 10.0;
  std::function<void(const std::string&)> notice;
  // Networked objects a room holds at most, and those one player may have made in it
  // (counted by the view ids of the player's range, room objects included). An instantiation
  // past either is refused with InstantiateRefused.
  size_t maxObjectsPerRoom = 2000;
  size_t maxObjectsPerPlayer = 500;
  // A connection that has not said hello this long after connecting is dropped (0: never).
  // Counted on the clock handed to Tick.
  uint64_t helloDeadlineMs = 5000;
  // How often the rooms are published to a directory even when nothing changed.
  uint64_t publishIntervalMs = 1000;
  // A player whose connection drops (not one who leaves or closes it) keeps his place, his
  // objects and his name this long, for a connection that proves it is his (0: never kept).
  uint64_t rejoinGraceMs = 60000;
  // Tells this start of the server from any other (a client that finds another one after a
  // drop knows its room is gone). Shared by the shards of a process; empty: a random one.
  std::string serverStart;
};

struct RoomServiceCounters {
  uint64_t packetsReceived = 0;
  uint64_t messagesRelayed = 0;  // deliveries of calls, streams and instantiations
  uint64_t peersDropped = 0;
  uint64_t messagesRefused = 0;     // ignored or refused for authority, rate or limits
  uint64_t connectionsRefused = 0;  // refused or pushed out before they said hello
};

class RoomService {
 public:
  using LogSink = std::function<void(const std::string&)>;

  RoomService(ServiceOutput& output, RoomServiceOptions options = {}, LogSink log = {});
  ~RoomService();
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;

  void PeerConnected(PeerId peer, const std::string& address = {});
  // `lost`: the link timed out (or the client did not say it was leaving): a player in a
  // room keeps his place for the rejoin grace.
  void PeerDisconnected(PeerId peer, bool lost = false);
  void PacketReceived(PeerId peer, std::span<const uint8_t> bytes);
  // Sends lobby members the room lists and statistics that changed since the last call.
  // The hub calls it after every pump; the ENet server a few times a second.
  void FlushLobbyUpdates();
  // Drops one peer for what the transport saw of it (an oversize packet, say).
  void Expel(PeerId peer, DropReason reason, const std::string& why);
  // Drops every peer (server shutdown).
  void DropAll(DropReason reason);
  // The transport's clock in milliseconds: drops connections past their hello deadline and
  // publishes the rooms to the directory when due.
  void Tick(uint64_t nowMs);

  // Shares the lobby with other services: this one publishes its rooms there and lists and
  // redirects to theirs. `address` is how clients reach this service. The directory must
  // outlive the service.
  void UseDirectory(Directory* directory, std::string address);
  // A draining service makes no new rooms (creates are refused, or sent to another service
  // of the directory); its rooms play on until their players leave. Safe from any thread.
  void SetDraining(bool draining) { draining_ = draining; }

  size_t PeerCount() const { return peers_.size(); }
  size_t RoomCount() const { return roomCount_; }
  size_t PlayersInRooms() const { return playersInRooms_; }  // away ones included
  size_t PlacesKept() const { return held_.size(); }
  const std::string& ServerStart() const { return options_.serverStart; }
  const RoomServiceCounters& Counters() const { return counters_; }
  // ----- For the operator's channel -----
  // One line per room: name, version, players, flags, master.
  std::string DescribeRooms() const;
  // One line per greeted connection: number, nickname, address, where it is.
  std::string DescribePlayers() const;
  // Removes player `actor` from room `room` (any version) and bars him as a master's kick
  // does; false with *why when there is no such player.
  bool KickByOperator(const std::string& room, int32_t actor, std::string* why);
  // A line from the operator to every greeted connection; returns how many.
  size_t Notice(const std::string& text);

  // Every visible room this service lists (its own and, with a directory, the others'), of
  // every game version, for LAN discovery's answers.
  std::vector<ListedRoom> VisibleRooms() const;

  // A room by version and name, for tests and tools; nullptr when absent.
  const Room* FindRoom(const std::string& gameVersion, const std::string& name) const;

 private:
  struct Peer {
    PeerId id = 0;
    std::string address;
    std::string host;             // the address without its port; empty: not a network peer
    bool addressCounted = false;  // counted in peersByAddress_
    bool greeted = false;
    std::string gameVersion;
    std::string nickName;
    bool inLobby = false;
    Room* room = nullptr;
    int32_t actor = 0;
    double chatAllowance = 0.0;  // lines this peer may still send at once
    double chatCheckedAt = 0.0;
    uint64_t connectedAtMs = 0;
    double refusalLoggedAt = -1e300;  // when a refusal of this peer was last logged
    uint64_t refusalsUnlogged = 0;    // refusals since, counted but not logged
    std::string rejoinToken;          // given at hello: proves a dropped place is his
    uint64_t heardSeq = 0;            // the room's send sequence when he was last heard from
    int rejoinAsks = 0;
  };
  // The place of a player whose connection dropped, until `untilMs` or his return.
  struct HeldPlace {
    std::string token;
    std::string gameVersion;
    Room* room = nullptr;
    int32_t actor = 0;
    std::string host;
    uint64_t untilMs = 0;
    uint64_t heardSeq = 0;
  };
  // Everything of one game version: clients of different versions share nothing.
  struct VersionSpace {
    std::map<uint64_t, std::unique_ptr<Room>> rooms;  // creation order
    std::unordered_map<std::string, Room*> byName;
    std::set<PeerId> lobby;
    bool listDirty = false;
  };

  void Handle(Peer& peer, msg::ClientMessage& message);
  void On(Peer& peer, msg::Hello& m);
  void On(Peer& peer, msg::JoinLobby& m);
  void On(Peer& peer, msg::CreateRoom& m);
  void On(Peer& peer, msg::JoinRoom& m);
  void On(Peer& peer, msg::LeaveRoom& m);
  void On(Peer& peer, msg::SetNickName& m);
  void On(Peer& peer, msg::SetRoomFlags& m);
  void On(Peer& peer, msg::Instantiate& m);
  void On(Peer& peer, msg::Destroy& m);
  void On(Peer& peer, msg::Rpc& m);
  void On(Peer& peer, msg::State& m);
  void On(Peer& peer, msg::Kick& m);
  void On(Peer& peer, msg::ListBars& m);
  void On(Peer& peer, msg::LiftBar& m);
  void On(Peer& peer, msg::Rejoin& m);
  // Whether the master client sent it; logs the refusal otherwise.
  bool FromMaster(Peer& peer, const std::string& what);
  // Counts a refused message and logs it, at most once per peer in refusalLogSeconds.
  void Refuse(Peer& peer, const std::string& why);
  void SummariseRefusals();
  // Connection limits at connect and at hello; false when the peer was dropped.
  bool AdmitConnection(Peer& peer);
  bool AdmitGreeting(Peer& peer);
  void ForgetAddress(const Peer& peer);
  // Drops the connected peers a list read since the last tick bans.
  void ApplyNewBans();
  // Chat lines travel as plain text at a bounded rate; false when this one is dropped.
  bool ChatLineAllowed(Peer& peer, msg::Rpc& m);
  // The name tag's call carries the sender's nickname as the room has it.
  void NameAsTheRoomKnowsHim(Peer& peer, msg::Rpc& m);
  bool RefuseInstantiation(Peer& peer, const msg::Instantiate& m);
  bool RedirectIfElsewhere(Peer& peer, const std::string& name, bool create);
  void PublishRooms();
  void ExpireUngreeted();

  ErrorCode CheckCreate(const Peer& peer, const msg::CreateRoom& m, std::string& why) const;
  void EnterRoom(Peer& peer, Room& room, bool created);
  // Takes the peer out of its room: its objects go for everyone, the master moves on, an
  // empty room closes.
  void ExitRoom(Peer& peer);
  void RemoveFromRoom(Room& room, int32_t actor);
  msg::JoinedRoom MakeJoined(const Room& room, int32_t actor, bool created) const;
  // A dropped player's place: kept (he is away), taken again, let go.
  void HoldPlace(Peer& peer);
  void TakePlace(Peer& peer, HeldPlace held);
  void ReleasePlace(size_t index, const std::string& why);
  size_t FindHeld(Room* room, int32_t actor) const;
  size_t FindHeld(const std::string& gameVersion, const std::string& token) const;
  void ExpireHeldPlaces();
  // The master's or the operator's kick of a player who is away: barred, his place let go.
  void KickAway(Room& room, int32_t actor, const std::string& by);
  void CloseRoom(Room& room);
  void Forget(PeerId peer);
  void DropPeer(Peer& peer, DropReason reason, const std::string& why);
  bool InRoomOrIgnore(Peer& peer, const char* what);

  void SendTo(PeerId peer, const msg::ServerMessage& message);
  void SendTo(std::span<const PeerId> peers, const msg::ServerMessage& message, bool reliable = true);
  msg::Stats MakeStats() const;
  void SendRoomList(const std::string& gameVersion, const VersionSpace& space,
                    std::span<const PeerId> peers);
  void MarkListDirty(const std::string& gameVersion);
  void Log(const std::string& line) const;
  static std::string Describe(const Peer& peer);

  ServiceOutput& output_;
  RoomServiceOptions options_;
  LogSink log_;
  std::map<PeerId, Peer> peers_;
  std::map<std::string, VersionSpace> versions_;
  size_t roomCount_ = 0;
  size_t greetedPeers_ = 0;
  size_t playersInRooms_ = 0;
  uint64_t nextRoomSequence_ = 1;
  bool statsDirty_ = false;
  RoomServiceCounters counters_;
  uint64_t nowMs_ = 0;
  std::vector<HeldPlace> held_;
  std::deque<std::pair<uint64_t, PeerId>> awaitingHello_;  // connection time order
  size_t pendingPeers_ = 0;                                // connected, not yet greeted
  std::unordered_map<std::string, size_t> peersByAddress_;  // by host, without the port
  double summaryAt_ = 0.0;
  uint64_t bansSeen_ = 0;
  uint64_t refusedInWindow_ = 0, connectionsRefusedInWindow_ = 0;
  std::set<PeerId> refusedPeersInWindow_;

  Directory* directory_ = nullptr;
  std::string address_;
  std::shared_ptr<const DirectoryView> view_;
  bool roomsChanged_ = false;
  std::atomic<bool> draining_{false};
  uint64_t lastPublishMs_ = 0;
};

}  // namespace dm::net
