/*
 * Runs the lobby and the rooms for connected peers: a packet is decoded in PacketReceived, gated
 * by Handle and passed to the On overload for its type, which checks rights, changes the Room and
 * sends the result through output_. Tick sets the service's time and runs the deadlines, while
 * FlushLobbyUpdates sends the lobby changes that handlers have only marked. Peers live in peers_
 * and rooms in versions_, one space per game version; peers and held places point at rooms, so
 * those pointers are cleared before a room is destroyed. Forget and DropPeer destroy the Peer they
 * are given, so a caller must return without touching it again.
 */
#include "server/RoomService.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "protocol/PlainText.h"

#include "protocol/WireCodec.h"

namespace dm::net {

RoomService::RoomService(ServiceOutput& output, RoomServiceOptions options, LogSink log)
    : output_(output), options_(std::move(options)), log_(std::move(log)) {
  if (!options_.clock) {
    // Seconds from a steady clock, so setting the machine's time cannot disturb the chat allowance
    // or the log intervals. Deadlines use nowMs_ from Tick instead.
    options_.clock = [] {
      using namespace std::chrono;
      return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
  }
  // A budget given in the options is used as it is, which lets several services draw on one;
  // otherwise this service makes its own.
  if (!options_.bufferBudget) options_.bufferBudget = std::make_shared<BufferBudget>(options_.maxBufferedBytes);
  // Eight random bytes, so 16 hex characters, chosen once per service object and sent in every
  // Welcome.
  if (options_.serverStart.empty()) options_.serverStart = RandomToken(8);
  summaryAt_ = options_.clock();
}

namespace {

// "10.0.0.7:51234" -> "10.0.0.7"; empty for what is no network address (the in-process hub).
std::string AddressHost(const std::string& address) {
  // The last colon is the one before the port, so "[::1]:5000" gives "[::1]".
  size_t colon = address.rfind(':');
  return colon == std::string::npos ? std::string() : address.substr(0, colon);
}

// A closed room may leave megabytes of freed buffers in the allocator's arenas; past this
// much, the allocator is asked to hand free memory back to the system.
constexpr size_t kTrimAfterBytes = 1024 * 1024;

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed memory in its arenas; without this a server stays at its peak long
  // after the rooms that reached it are gone.
  malloc_trim(0);
#endif
}

}  // namespace

RoomService::~RoomService() = default;

// ----- Connections ------------------------------------------------------------------------

void RoomService::PeerConnected(PeerId peer, const std::string& address) {
  Peer& p = peers_[peer];
  p.id = peer;
  p.address = address;
  p.connectedAtMs = nowMs_;
  // The peer is registered and counted as pending before it is admitted, because a refusal goes
  // through Forget, which looks it up and takes it off pendingPeers_ again. The queue entry
  // repeats the connect time so that it can be told from a later connection with the same id.
  awaitingHello_.emplace_back(nowMs_, peer);
  ++pendingPeers_;
  // On false the peer has been erased and p no longer refers to anything.
  if (!AdmitConnection(p)) return;
  Log("Peer " + std::to_string(peer) + " connected" + (address.empty() ? "" : " from " + address));
}

// Checks bans, then the address's share, then the cap on peers that have not greeted. False means
// that this peer has been dropped and forgotten; the last check may drop other peers and still
// return true.
bool RoomService::AdmitConnection(Peer& peer) {
  // Refused connections are counted into the summary, not logged one by one: a flood of them
  // is exactly what must not fill the log.
  auto refuse = [this](Peer& p, DropReason reason) {
    ++counters_.connectionsRefused;
    ++connectionsRefusedInWindow_;
    output_.Drop(p.id, reason);
    Forget(p.id);
  };
  peer.host = AddressHost(peer.address);
  if (options_.bans && !peer.host.empty() && options_.bans->Current()->Find(peer.host, std::time(nullptr))) {
    refuse(peer, DropReason::Banned);
    return false;
  }
  if (!peer.host.empty()) {
    size_t& count = peersByAddress_[peer.host];
    // With a limit of 3 the fourth connection from one host is dropped. It is refused before being
    // counted, and since addressCounted is still false, ForgetAddress takes nothing off for it.
    if (count >= options_.maxPeersPerAddress) {
      refuse(peer, DropReason::TooManyFromAddress);
      return false;
    }
    ++count;
    peer.addressCounted = true;
  }
  // Connections that never say hello, reconnecting as soon as they are dropped, must not keep
  // newcomers out: past the cap the longest waiting goes. An honest client says hello within
  // a round trip, long before that many newer connections arrive.
  while (options_.maxPendingPeers != 0 && pendingPeers_ > options_.maxPendingPeers && !awaitingHello_.empty()) {
    auto [since, id] = awaitingHello_.front();
    awaitingHello_.pop_front();
    auto it = peers_.find(id);
    // Entries are not removed from the queue when a peer greets or leaves, so stale ones are
    // skipped here. The connect time rejects an entry whose id now belongs to another connection.
    if (it == peers_.end() || it->second.greeted || it->second.connectedAtMs != since) continue;
    // When its own entry comes up, the new peer is the one refused, and the caller must learn that
    // it is gone.
    if (id == peer.id) {
      refuse(peer, DropReason::HelloTimeout);
      return false;
    }
    refuse(it->second, DropReason::HelloTimeout);
  }
  return true;
}

// Checked at hello and not at connect, so silent connections do not use up the places of maxPeers.
// A limit of 0 means none. It runs before greeted is set, so on refusal Forget lowers
// pendingPeers_ and not greetedPeers_.
bool RoomService::AdmitGreeting(Peer& peer) {
  if (options_.maxPeers == 0 || greetedPeers_ < options_.maxPeers) return true;
  ++counters_.connectionsRefused;
  ++connectionsRefusedInWindow_;
  output_.Drop(peer.id, DropReason::ServerFull);
  Forget(peer.id);
  return false;
}

void RoomService::ForgetAddress(const Peer& peer) {
  if (!peer.addressCounted) return;
  auto it = peersByAddress_.find(peer.host);
  // The entry goes with its last connection, so the map holds only hosts that are connected now.
  if (it != peersByAddress_.end() && --it->second == 0) peersByAddress_.erase(it);
}

void RoomService::PeerDisconnected(PeerId peer, bool lost) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;  // already dropped
  Log(Describe(it->second) + (lost ? " lost its connection" : " disconnected"));
  // HoldPlace must run before Forget: it clears peer.room, and Forget would otherwise take the
  // player out of the room. When it holds nothing, Forget does just that.
  if (lost) HoldPlace(it->second);
  Forget(peer);
}

// Every way a peer ends comes through here, so the lobby set, the counts and the address share are
// undone in one place. An unknown id is ignored.
void RoomService::Forget(PeerId id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& peer = it->second;
  // Leaving the room comes first, while the peer is still in the map; it may close the room.
  if (peer.room) ExitRoom(peer);
  if (peer.inLobby) versions_[peer.gameVersion].lobby.erase(peer.id);
  if (peer.greeted) {
    --greetedPeers_;
    statsDirty_ = true;
  } else {
    --pendingPeers_;
  }
  ForgetAddress(peer);
  peers_.erase(it);
}

void RoomService::DropPeer(Peer& peer, DropReason reason, const std::string& why) {
  // The id is copied because Forget destroys the peer. The log line comes first for the same
  // reason: Describe reads the peer's name.
  PeerId id = peer.id;
  Log("Dropping " + Describe(peer) + ": " + why);
  ++counters_.peersDropped;
  output_.Drop(id, reason);
  Forget(id);
}

void RoomService::Expel(PeerId id, DropReason reason, const std::string& why) {
  auto it = peers_.find(id);
  if (it != peers_.end()) DropPeer(it->second, reason, why);
}

void RoomService::DropAll(DropReason reason) {
  // Forget erases from peers_, so each round starts again from begin() and keeps no iterator.
  while (!peers_.empty()) {
    PeerId id = peers_.begin()->first;
    output_.Drop(id, reason);
    Forget(id);
  }
}

void RoomService::Tick(uint64_t nowMs) {
  // Set before anything else, since the expiries below compare against it and events until the
  // next Tick are stamped with it.
  nowMs_ = nowMs;
  ExpireUngreeted();
  ExpireHeldPlaces();
  if (options_.bans && options_.bans->Generation() != bansSeen_) ApplyNewBans();
  if (directory_) {
    // Changes go out within a tenth of a second, without rebuilding the list every tick of a
    // busy join burst; an idle service still renews what it published.
    uint64_t since = nowMs_ - lastPublishMs_;
    // A change made 40 ms after the last publish waits until 100 ms have passed; further changes
    // in between go out with it.
    if ((roomsChanged_ && since >= 100) || since >= options_.publishIntervalMs) PublishRooms();
  }
}

void RoomService::ApplyNewBans() {
  // Noted before the list is fetched, so that a change between the two calls still shows as a new
  // generation at the next Tick.
  bansSeen_ = options_.bans->Generation();
  std::shared_ptr<const BanList> bans = options_.bans->Current();
  const std::time_t now = std::time(nullptr);
  // Collected first and dropped afterwards, because DropPeer erases from peers_ and would break
  // the loop over it.
  std::vector<PeerId> banned;
  for (const auto& [id, peer] : peers_) {
    if (!peer.host.empty() && bans->Find(peer.host, now)) banned.push_back(id);
  }
  for (PeerId id : banned) {
    auto it = peers_.find(id);
    if (it == peers_.end()) continue;
    const Ban* ban = bans->Find(it->second.host, now);
    // The log line gives the ban's reason, or its address when it has no reason.
    DropPeer(it->second, DropReason::Banned, "banned (" + (ban && !ban->reason.empty() ? ban->reason : ban ? ban->address : "") + ")");
  }
}

void RoomService::ExpireUngreeted() {
  // A connection costs a slot of the transport until it goes: one that never says hello
  // must not keep it (enough of them would lock honest players out).
  while (!awaitingHello_.empty()) {
    auto [since, id] = awaitingHello_.front();
    // The queue is in connect order, so the first entry that is not yet due ends the work. With a
    // deadline of 5000, a peer that connected at 1000 is dropped by the first Tick at 6000 or
    // later; 0 turns the deadline off.
    if (options_.helloDeadlineMs == 0 || nowMs_ - since < options_.helloDeadlineMs) break;
    awaitingHello_.pop_front();
    auto it = peers_.find(id);
    // The entry counts only if it still means the same silent connection: the peer exists, has not
    // greeted, and connected at that time.
    if (it != peers_.end() && !it->second.greeted && it->second.connectedAtMs == since) {
      // Counted, not logged one by one: silent connections come in floods.
      ++counters_.peersDropped;
      ++counters_.connectionsRefused;
      ++connectionsRefusedInWindow_;
      output_.Drop(id, DropReason::HelloTimeout);
      Forget(id);
    }
  }
}

void RoomService::PacketReceived(PeerId id, std::span<const uint8_t> bytes) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& peer = it->second;
  ++counters_.packetsReceived;
  // Compared before decoding, so a client with another protocol is told VersionMismatch and not
  // ProtocolError. An empty packet has no version byte and is left to the decoder.
  if (!bytes.empty() && bytes[0] != kProtocolVersion) {
    DropPeer(peer, DropReason::VersionMismatch,
             "protocol version " + std::to_string(bytes[0]) + " instead of " +
                 std::to_string(kProtocolVersion));
    return;
  }
  std::string error;
  auto message = DecodeClientMessage(bytes, &error);
  if (!message) {
    DropPeer(peer, DropReason::ProtocolError, "malformed packet (" + error + ")");
    return;
  }
  // Handling may drop the peer and destroy it, which is why it is looked up again below and the
  // old reference is not used.
  Handle(peer, *message);
  // Whatever the room kept until now reached him, should his link drop (his own calls too).
  if (auto again = peers_.find(id); again != peers_.end() && again->second.room) {
    again->second.heardSeq = again->second.room->LastSequence();
  }
}

void RoomService::Handle(Peer& peer, msg::ClientMessage& message) {
  bool isHello = std::holds_alternative<msg::Hello>(message);
  // Hello must come first and only once. The handlers can therefore rely on a game version, a name
  // and a token being set.
  if (!peer.greeted && !isHello) {
    DropPeer(peer, DropReason::ProtocolError, "message before hello");
    return;
  }
  if (peer.greeted && isHello) {
    DropPeer(peer, DropReason::ProtocolError, "second hello");
    return;
  }
  // Picks the On overload by message type. The message is passed as non-const so that handlers can
  // move its texts out.
  std::visit([&](auto& m) { On(peer, m); }, message);
}

// ----- Master server and lobby --------------------------------------------------------------

void RoomService::On(Peer& peer, msg::Hello& m) {
  // On refusal the peer no longer exists, so nothing below may run.
  if (!AdmitGreeting(peer)) return;
  peer.greeted = true;
  // Together with ++greetedPeers_ below, this moves the peer from one count to the other; Forget
  // later lowers the one that greeted points to.
  --pendingPeers_;
  peer.chatAllowance = options_.chatBurst;
  peer.chatCheckedAt = options_.clock();
  peer.gameVersion = std::move(m.gameVersion);
  peer.nickName = std::move(m.nickName);
  // Each connection gets its own token. HoldPlace stores it with the place, and a later connection
  // must show it to get that place back.
  peer.rejoinToken = RandomToken();
  ++greetedPeers_;
  statsDirty_ = true;
  Log(Describe(peer) + " greeted with game version '" + peer.gameVersion + "'");
  // Sent after greetedPeers_ has grown, so the numbers include the newcomer himself.
  SendTo(peer.id, msg::Welcome{MakeStats(), peer.rejoinToken, options_.serverStart});
}

void RoomService::On(Peer& peer, msg::JoinLobby&) {
  if (peer.room) {
    Refuse(peer, "asked for the lobby while in a room; ignored");
    return;
  }
  VersionSpace& space = versions_[peer.gameVersion];
  peer.inLobby = true;
  space.lobby.insert(peer.id);
  SendTo(peer.id, msg::LobbyJoined{});
  PeerId one[] = {peer.id};
  // He gets the list at once and not at the next flush, which would send nothing if no room had
  // changed.
  SendRoomList(peer.gameVersion, space, one);
  SendTo(peer.id, MakeStats());
}

void RoomService::SendRoomList(const std::string& gameVersion, const VersionSpace& space,
                               std::span<const PeerId> peers) {
  msg::RoomList list;
  for (const auto& [seq, room] : space.rooms) {
    if (!room->IsVisible()) continue;
    // The cap covers local and remote rooms together. Local ones are added first, so remote rooms
    // only get what is left.
    if (list.rooms.size() == kMaxListedRooms) break;
    list.rooms.push_back(room->ListEntry());
  }
  if (view_) {
    for (const ListedRoom& listed : view_->Rooms()) {
      if (list.rooms.size() == kMaxListedRooms) break;
      if (listed.gameVersion == gameVersion && listed.entry.isVisible) list.rooms.push_back(listed.entry);
    }
  }
  // Rooms with long properties may not all fit in one packet: list as many as fit.
  std::vector<uint8_t> packet = Encode(msg::ServerMessage(list));
  // An empty packet means the list did not encode. Halving finds a size that fits, not the largest
  // one: if 60 of 100 rooms would fit, 50 are sent.
  while (packet.empty() && !list.rooms.empty()) {
    list.rooms.resize(list.rooms.size() / 2);
    packet = Encode(msg::ServerMessage(list));
  }
  output_.Send(peers, packet, true);
}

// Sends at most one list per game version and one statistics message per call, however many
// changes were marked since the last one.
void RoomService::FlushLobbyUpdates() {
  SummariseRefusals();
  if (directory_) {
    std::shared_ptr<const DirectoryView> view = directory_->View();
    if (view && (!view_ || view->Generation() != view_->Generation())) {
      view_ = std::move(view);
      // A new view does not say which versions changed, so every list is marked.
      for (auto& [version, space] : versions_) space.listDirty = true;
      statsDirty_ = true;
    }
  }
  for (auto& [version, space] : versions_) {
    if (!space.listDirty) continue;
    // Cleared even when the lobby is empty, because a peer who enters it later is sent a fresh
    // list by JoinLobby.
    space.listDirty = false;
    if (space.lobby.empty()) continue;
    std::vector<PeerId> lobby(space.lobby.begin(), space.lobby.end());
    SendRoomList(version, space, lobby);
  }
  if (statsDirty_) {
    statsDirty_ = false;
    // The numbers are the same for all versions, so all lobbies are joined into one send.
    std::vector<PeerId> lobby;
    for (const auto& [version, space] : versions_) lobby.insert(lobby.end(), space.lobby.begin(), space.lobby.end());
    if (!lobby.empty()) SendTo(lobby, MakeStats());
  }
  // A version nobody uses any more holds nothing worth keeping.
  std::erase_if(versions_, [](const auto& entry) {
    return entry.second.rooms.empty() && entry.second.lobby.empty();
  });
}

msg::Stats RoomService::MakeStats() const {
  // Players of other servers count once they are in a room (their lobbies are not shared).
  int32_t remoteRooms = view_ ? static_cast<int32_t>(view_->Rooms().size()) : 0;
  int32_t remotePlayers = view_ ? view_->PlayersInRooms() : 0;
  // With 10 greeted peers, 1 room and 4 players in it here, and 2 rooms with 6 players elsewhere,
  // this gives 16, 3 and 10. Players who are away still count in playersInRooms_ until their place
  // is released.
  return {static_cast<int32_t>(greetedPeers_) + remotePlayers,
          static_cast<int32_t>(roomCount_) + remoteRooms,
          static_cast<int32_t>(playersInRooms_) + remotePlayers};
}

void RoomService::MarkListDirty(const std::string& gameVersion) {
  // Three things follow from a room change: the version's lobby list, the statistics, and the next
  // publish to the directory.
  versions_[gameVersion].listDirty = true;
  statsDirty_ = true;
  roomsChanged_ = true;
}

void RoomService::UseDirectory(Directory* directory, std::string address) {
  // The pointer is kept without taking ownership, so the directory must live as long as it is in
  // use here. Dropping the old view makes the next flush adopt the new directory's.
  directory_ = directory;
  address_ = std::move(address);
  view_.reset();
  roomsChanged_ = true;
}

std::vector<ListedRoom> RoomService::VisibleRooms() const {
  std::vector<ListedRoom> rooms;
  for (const auto& [version, space] : versions_)
    for (const auto& [seq, room] : space.rooms)
      if (room->IsVisible()) rooms.push_back({version, room->ListEntry(), address_});
  if (view_)
    for (const ListedRoom& listed : view_->Rooms())
      if (listed.entry.isVisible) rooms.push_back(listed);
  return rooms;
}

void RoomService::PublishRooms() {
  std::vector<ListedRoom> rooms;
  rooms.reserve(roomCount_);
  for (const auto& [version, space] : versions_) {
    // Hidden rooms are published too, so that other servers can find them by name for a join and
    // see that the name is taken. The lists shown to players filter them out.
    for (const auto& [seq, room] : space.rooms) rooms.push_back({version, room->ListEntry(), address_});
  }
  directory_->Publish(std::move(rooms));
  roomsChanged_ = false;
  lastPublishMs_ = nowMs_;
}

// True means that the client has been sent to another server and the caller must do nothing more.
// With no directory, no address found, or this server's own address, the request is handled here.
bool RoomService::RedirectIfElsewhere(Peer& peer, const std::string& name, bool create) {
  if (!directory_) return false;
  std::string address;
  if (create) {
    address = directory_->PlaceNewRoom();
  } else {
    // The freshest view, not the lobby's: a room made a moment ago on another shard is found.
    std::shared_ptr<const DirectoryView> view = directory_->View();
    if (const ListedRoom* listed = view ? view->Find(peer.gameVersion, name) : nullptr) address = listed->address;
  }
  if (address.empty() || address == address_) return false;
  Log(Describe(peer) + " sent to " + address + " for room '" + name + "'");
  SendTo(peer.id, msg::RoomElsewhere{name, address});
  return true;
}

// ----- Rooms --------------------------------------------------------------------------------

ErrorCode RoomService::CheckCreate(const Peer& peer, const msg::CreateRoom& m,
                                   std::string& why) const {
  if (peer.room) {
    why = "Already in a room";
    return ErrorCode::NotReady;
  }
  if (m.name.empty()) {
    why = "The room name is empty";
    return ErrorCode::InvalidArgument;
  }
  if (m.maxPlayers < 1 || m.maxPlayers > kMaxPlayersLimit) {
    why = "The player limit must be between 1 and " + std::to_string(kMaxPlayersLimit);
    return ErrorCode::InvalidArgument;
  }
  auto space = versions_.find(peer.gameVersion);
  bool takenElsewhere = view_ && view_->Find(peer.gameVersion, m.name);
  // Names are unique within a game version only: two versions may each have a room of the same
  // name.
  if ((space != versions_.end() && space->second.byName.count(m.name)) || takenElsewhere) {
    why = "A room with this name already exists";
    return ErrorCode::RoomNameTaken;
  }
  // With a directory the request goes on, because RedirectIfElsewhere may still place the room on
  // another server. On(CreateRoom) refuses it if that fails.
  if (draining_ && !directory_) {
    why = "The server is closing for an update";
    return ErrorCode::ServiceFull;
  }
  if (roomCount_ >= options_.maxRooms) {
    why = "The service holds as many rooms as it allows";
    return ErrorCode::ServiceFull;
  }
  return ErrorCode::None;
}

void RoomService::On(Peer& peer, msg::CreateRoom& m) {
  std::string why;
  ErrorCode code = CheckCreate(peer, m, why);
  if (code != ErrorCode::None) {
    Refuse(peer, "could not create room '" + m.name + "': " + why);
    SendTo(peer.id, msg::CreateRoomFailed{code, why});
    return;
  }
  if (RedirectIfElsewhere(peer, m.name, true)) return;
  if (draining_) {
    // The directory had nowhere else to put it.
    SendTo(peer.id, msg::CreateRoomFailed{ErrorCode::ServiceFull, "The server is closing for an update"});
    return;
  }
  VersionSpace& space = versions_[peer.gameVersion];
  uint64_t seq = nextRoomSequence_++;
  auto room = std::make_unique<Room>(peer.gameVersion, seq, m, options_.bufferBudget.get());
  // Taken before the unique_ptr is moved into the map; the Room itself does not move, so the
  // reference stays good.
  Room& ref = *room;
  space.rooms.emplace(seq, std::move(room));
  // byName holds a plain pointer to the room that rooms owns, so both entries must be added and
  // removed together, as CloseRoom does.
  space.byName.emplace(ref.Name(), &ref);
  ++roomCount_;
  Log(Describe(peer) + " created room '" + ref.Name() + "' (version '" + peer.gameVersion +
      "', up to " + std::to_string(ref.MaxPlayers()) + " players)");
  EnterRoom(peer, ref, true);
}

void RoomService::On(Peer& peer, msg::JoinRoom& m) {
  auto fail = [&](ErrorCode code, const std::string& why) {
    Refuse(peer, "could not join room '" + m.name + "': " + why);
    SendTo(peer.id, msg::JoinRoomFailed{code, why});
  };
  if (peer.room) return fail(ErrorCode::NotReady, "Already in a room");
  auto& byName = versions_[peer.gameVersion].byName;
  auto it = byName.find(m.name);
  // Local rooms are looked up first; only a name unknown here is asked of the directory.
  if (it == byName.end()) {
    if (RedirectIfElsewhere(peer, m.name, false)) return;
    return fail(ErrorCode::RoomNotFound, "The room does not exist");
  }
  Room& room = *it->second;
  if (!room.IsOpen()) return fail(ErrorCode::RoomClosed, "The room is closed");
  if (room.IsBarred(peer.nickName, peer.host)) {
    return fail(ErrorCode::Barred, "The room's master removed you from this room");
  }
  // Players who are away still take up seats. A room with free seats is also refused as full once
  // its actor numbers have run out, since they are not used again.
  if (room.IsFull() || room.ActorsExhausted()) return fail(ErrorCode::RoomFull, "The room is full");
  EnterRoom(peer, room, false);
}

void RoomService::EnterRoom(Peer& peer, Room& room, bool created) {
  if (peer.inLobby) {
    versions_[peer.gameVersion].lobby.erase(peer.id);
    peer.inLobby = false;
  }
  // The room may add a suffix to the name. peer.nickName keeps what the player asked for, so the
  // two can differ.
  peer.actor = room.AddPlayer(peer.id, room.UniqueNickName(peer.nickName));
  const std::string& nickName = room.FindPlayer(peer.actor)->nickName;
  peer.room = &room;
  // The snapshot sent below covers everything kept so far, so this is what he has seen if his link
  // drops before his first packet.
  peer.heardSeq = room.LastSequence();
  ++playersInRooms_;

  // The newcomer gets JoinedRoom before anything that refers to the room, then who is away, then
  // the objects and calls in their original order.
  SendTo(peer.id, MakeJoined(room, peer.actor, created));
  for (int32_t away : room.AwayActors()) SendTo(peer.id, msg::PlayerAway{away, true});
  std::vector<PeerId> others = room.Peers(peer.actor);
  SendTo(others, msg::PlayerEntered{{peer.actor, nickName}});
  for (const auto& message : room.JoinSnapshot()) SendTo(peer.id, message);
  MarkListDirty(room.GameVersion());
  Log(Describe(peer) + " joined room '" + room.Name() + "' as actor " + std::to_string(peer.actor) +
      " (" + std::to_string(room.Players().size()) + "/" + std::to_string(room.MaxPlayers()) + ")");
}

void RoomService::On(Peer& peer, msg::LeaveRoom&) {
  if (!InRoomOrIgnore(peer, "leave")) return;
  ExitRoom(peer);
  SendTo(peer.id, msg::LeftRoom{});
}

msg::JoinedRoom RoomService::MakeJoined(const Room& room, int32_t actor, bool created) const {
  msg::JoinedRoom joined{created,          room.Name(),       actor,
                         room.MasterActor(), room.MaxPlayers(), room.IsOpen(),
                         room.IsVisible(),   room.Properties(), room.LobbyKeys(),
                         {}};
  for (const auto& p : room.Players()) joined.players.push_back({p.actorNumber, p.nickName});
  return joined;
}

// The peer's link to the room is cut first, because RemoveFromRoom may destroy the room and the
// peer must not keep a pointer to it.
void RoomService::ExitRoom(Peer& peer) {
  Room& room = *peer.room;
  const int32_t actor = peer.actor;
  peer.room = nullptr;
  peer.actor = 0;
  Log(Describe(peer) + " left room '" + room.Name() + "'");
  RemoveFromRoom(room, actor);
}

// Takes a player out for good, whether he is connected or only held. The room reference may be
// dead afterwards, as the last player's leaving closes the room.
void RoomService::RemoveFromRoom(Room& room, int32_t actor) {
  bool wasMaster = room.MasterActor() == actor;
  std::vector<int32_t> owned = room.ObjectsOwnedBy(actor);
  // Measured before the objects go. If 3 MiB were buffered and 1.5 MiB remain, the difference
  // passes the 1 MiB mark and memory is handed back; a last player leaving counts the whole 3 MiB.
  const size_t held = room.BufferedBytes();
  // Only objects he owns go. Room objects have owner 0 and stay for whoever is master.
  for (int32_t viewId : owned) room.RemoveObject(viewId);
  // What went with the player's objects, or goes with the room, is handed back below.
  const bool freesMuch = held - room.BufferedBytes() >= kTrimAfterBytes || (room.Players().size() == 1 && held >= kTrimAfterBytes);
  room.RemovePlayer(actor);
  --playersInRooms_;
  if (room.Empty()) {
    CloseRoom(room);
    if (freesMuch) ReturnFreedMemory();
    return;
  }
  if (freesMuch) ReturnFreedMemory();
  // Asked after RemovePlayer, so the one who left is not among them. The others hear of his
  // objects first, then of his leaving, then of a new master.
  std::vector<PeerId> others = room.Peers();
  for (int32_t viewId : owned) SendTo(others, msg::Destroyed{viewId});
  SendTo(others, msg::PlayerLeft{actor});
  if (wasMaster) {
    int32_t master = room.HandMasterOver();
    SendTo(others, msg::MasterChanged{master});
    Log("Room '" + room.Name() + "' has a new master client: actor " + std::to_string(master));
  }
  MarkListDirty(room.GameVersion());
}

// ----- A dropped player's place ---------------------------------------------------------------

namespace {
// Rejoin asks one connection may make: enough to wait out an old connection's time-out, far
// too few to guess a token.
constexpr int kMaxRejoinAsks = 120;
}  // namespace

void RoomService::HoldPlace(Peer& peer) {
  // With no room, no hello or a grace of 0 nothing is held, and the Forget that follows removes
  // him as an ordinary leaver.
  if (!peer.room || !peer.greeted || options_.rejoinGraceMs == 0) return;
  Room& room = *peer.room;
  const int32_t actor = peer.actor;
  // The raw room pointer stays valid because an away player still counts as a player, so the room
  // cannot become empty and close while the place is held. With a grace of 30000 at time 100000
  // the place lasts until 130000.
  held_.push_back({peer.rejoinToken, peer.gameVersion, &room, actor, peer.host, nowMs_ + options_.rejoinGraceMs, peer.heardSeq});
  // Must come before Peers() and HandMasterOver, which both pass over players who are away.
  room.SetAway(actor);
  peer.room = nullptr;
  peer.actor = 0;
  Log(Describe(peer) + " is away: room '" + room.Name() + "' keeps player " + std::to_string(actor) + "'s place for " +
      std::to_string(options_.rejoinGraceMs / 1000) + " s");
  std::vector<PeerId> others = room.Peers();
  SendTo(others, msg::PlayerAway{actor, true});
  // The room plays on with a master who is here; the returning player does not take it back
  // (the new master's copies of the room objects lead now, and a second switch would jolt them).
  if (room.MasterActor() == actor) {
    int32_t master = room.HandMasterOver();
    if (master != actor) {
      SendTo(others, msg::MasterChanged{master});
      Log("Room '" + room.Name() + "' has a new master client: actor " + std::to_string(master));
    }
  }
}

size_t RoomService::FindHeld(const std::string& gameVersion, const std::string& token) const {
  // Every place is compared, the match or not, so the time taken tells nothing.
  size_t found = held_.size();
  // held_.size() as the result means that no place matched. The game version must match as well as
  // the token.
  for (size_t i = 0; i < held_.size(); ++i) {
    if (SameToken(held_[i].token, token) && held_[i].gameVersion == gameVersion) found = i;
  }
  return found;
}

size_t RoomService::FindHeld(Room* room, int32_t actor) const {
  for (size_t i = 0; i < held_.size(); ++i)
    if (held_[i].room == room && held_[i].actor == actor) return i;
  return held_.size();
}

void RoomService::On(Peer& peer, msg::Rejoin& m) {
  auto fail = [&](ErrorCode code, const std::string& why) {
    Refuse(peer, "could not take a room place again: " + why);
    SendTo(peer.id, msg::JoinRoomFailed{code, why});
  };
  if (peer.room) return fail(ErrorCode::NotReady, "Already in a room");
  // Every ask counts, and the count lasts as long as the connection: 120 are answered and the
  // 121st drops the peer.
  if (++peer.rejoinAsks > kMaxRejoinAsks) {
    DropPeer(peer, DropReason::ProtocolError, "asked for a room place again too often");
    return;
  }
  const size_t index = FindHeld(peer.gameVersion, m.token);
  if (index == held_.size()) {
    // The old connection may still look alive here (its time-out has not run out yet): the
    // client asks again, but a live player's place is never taken from him.
    bool live = false;
    // Looks for a peer still in a room under this token. NotReady tells the client to ask again,
    // while RoomNotFound below means that waiting will not help.
    for (const auto& [id, other] : peers_) live |= other.room != nullptr && SameToken(other.rejoinToken, m.token);
    if (live) return fail(ErrorCode::NotReady, "Your earlier connection is not closed yet");
    return fail(ErrorCode::RoomNotFound, "Your place in the room is no longer kept");
  }
  HeldPlace& held = held_[index];
  const RoomPlayer* player = held.room->FindPlayer(held.actor);
  // The new connection's address is checked, which may differ from the one he left with. A refusal
  // leaves the place held until it runs out.
  if (!player || held.room->IsBarred(player->nickName, peer.host)) {
    return fail(ErrorCode::Barred, "The room's master removed you from this room");
  }
  // Taken out of held_ before use. If the entry stayed, ExpireHeldPlaces would later remove a
  // player who is back.
  HeldPlace taken = std::move(held);
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
  TakePlace(peer, std::move(taken));
}

void RoomService::TakePlace(Peer& peer, HeldPlace held) {
  Room& room = *held.room;
  if (peer.inLobby) {
    versions_[peer.gameVersion].lobby.erase(peer.id);
    peer.inLobby = false;
  }
  room.SetBack(held.actor, peer.id);
  peer.room = &room;
  peer.actor = held.actor;
  // Takes over the name the room knows him by, suffix included, in place of the one sent in this
  // connection's hello.
  peer.nickName = room.FindPlayer(held.actor)->nickName;
  peer.heardSeq = room.LastSequence();
  // Everyone was away: the room needs a master who is here.
  const bool takesMaster = room.MasterAway();
  if (takesMaster) room.HandMasterOver();
  SendTo(peer.id, MakeJoined(room, peer.actor, false));
  SendTo(peer.id, msg::Rejoined{room.LiveViews(), room.AwayActors()});
  // Objects are sent in full, calls only from where he was last heard: with heardSeq 40 and the
  // last sequence at 45, calls numbered 41 to 45.
  for (const auto& message : room.JoinSnapshot(held.heardSeq)) SendTo(peer.id, message);
  std::vector<PeerId> others = room.Peers(peer.actor);
  SendTo(others, msg::PlayerAway{peer.actor, false});
  if (takesMaster) SendTo(others, msg::MasterChanged{peer.actor});
  Log(Describe(peer) + " took player " + std::to_string(peer.actor) + "'s place in room '" + room.Name() + "' again");
}

void RoomService::ReleasePlace(size_t index, const std::string& why) {
  // The entry is copied out and erased first, because RemoveFromRoom may destroy the room it
  // points to.
  HeldPlace held = std::move(held_[index]);
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
  Log("Room '" + held.room->Name() + "' lets player " + std::to_string(held.actor) + "'s place go: " + why);
  RemoveFromRoom(*held.room, held.actor);
}

void RoomService::ExpireHeldPlaces() {
  for (size_t i = 0; i < held_.size();) {
    if (nowMs_ >= held_[i].untilMs) {
      // Erasing moves the next place into slot i, so i only advances when nothing was released.
      ReleasePlace(i, "he did not come back in time");
    } else {
      ++i;
    }
  }
}

void RoomService::KickAway(Room& room, int32_t actor, const std::string& by) {
  const size_t index = FindHeld(&room, actor);
  if (index == held_.size()) return;
  Log(by + " removed player " + std::to_string(actor) + ", who is away, from room '" + room.Name() + "'");
  // The bar is set while the player is still in the room, because his name is read from there.
  // ReleasePlace may then close the room.
  room.Bar(room.FindPlayer(actor)->nickName, held_[index].host);
  ReleasePlace(index, "removed");
}

void RoomService::CloseRoom(Room& room) {
  VersionSpace& space = versions_[room.GameVersion()];
  Log("Room '" + room.Name() + "' closed (empty)");
  // Copied because the room's own string dies with the room two lines further on, and
  // MarkListDirty still needs it.
  std::string version = room.GameVersion();
  space.byName.erase(room.Name());
  space.rooms.erase(room.Sequence());  // destroys the room
  --roomCount_;
  MarkListDirty(version);
}

bool RoomService::InRoomOrIgnore(Peer& peer, const char* what) {
  if (peer.room) return true;
  Refuse(peer, std::string("sent ") + what + " while not in a room; ignored");
  return false;
}

// Counts every refusal but limits the log to one line per peer and interval; the client is told
// nothing here. With an interval of 10 s and a line at 100, refusals at 103 and 107 are only
// counted, and one at 112 is logged with "and 2 more".
void RoomService::Refuse(Peer& peer, const std::string& why) {
  ++counters_.messagesRefused;
  ++refusedInWindow_;
  refusedPeersInWindow_.insert(peer.id);
  const double now = options_.clock();
  if (now - peer.refusalLoggedAt < options_.refusalLogSeconds) {
    ++peer.refusalsUnlogged;
    return;
  }
  std::string line = Describe(peer) + ": " + why;
  if (peer.refusalsUnlogged != 0) {
    line += " (and " + std::to_string(peer.refusalsUnlogged) + " more refused since the last line)";
  }
  Log(line);
  peer.refusalLoggedAt = now;
  peer.refusalsUnlogged = 0;
}

void RoomService::SummariseRefusals() {
  const double now = options_.clock();
  if (now - summaryAt_ < options_.refusalLogSeconds) return;
  if (refusedInWindow_ != 0 || connectionsRefusedInWindow_ != 0) {
    std::string line = "In the last " + std::to_string(static_cast<long>(now - summaryAt_)) + " s: " +
                       std::to_string(refusedInWindow_) + " messages refused from " +
                       std::to_string(refusedPeersInWindow_.size()) + " peers, " +
                       std::to_string(connectionsRefusedInWindow_) + " connections refused or dropped before hello";
    if (options_.notice) {
      options_.notice(line);
    } else {
      Log(line);
    }
  }
  // The window starts again even when there was nothing to report, so the next summary covers one
  // interval and not all the quiet time before it.
  summaryAt_ = now;
  refusedInWindow_ = connectionsRefusedInWindow_ = 0;
  refusedPeersInWindow_.clear();
}

void RoomService::On(Peer& peer, msg::SetNickName& m) {
  peer.nickName = std::move(m.nickName);
  if (!peer.room) return;
  RoomPlayer* p = peer.room->FindPlayer(peer.actor);
  if (!p) return;
  // Unique within the room, so a kick by name reaches one player; the renamed player learns
  // the suffix too.
  p->nickName = peer.room->UniqueNickName(peer.nickName, peer.actor);
  // If "Ann" became "Ann (2)", everyone is told, himself included, because he does not know the
  // suffix. If his wish was granted unchanged, only the others are.
  std::vector<PeerId> told = p->nickName == peer.nickName ? peer.room->Peers(peer.actor) : peer.room->Peers();
  SendTo(told, msg::NickChanged{peer.actor, p->nickName});
}

bool RoomService::FromMaster(Peer& peer, const std::string& what) {
  // Needs peer.room to be set, so callers ask InRoomOrIgnore first.
  if (peer.room->MasterActor() == peer.actor) return true;
  Refuse(peer, "is not the master client of room '" + peer.room->Name() + "'; " + what + " refused");
  return false;
}

void RoomService::On(Peer& peer, msg::SetRoomFlags& m) {
  if (!InRoomOrIgnore(peer, "room flags")) return;
  if (!FromMaster(peer, "closing or hiding the room")) return;
  Room& room = *peer.room;
  // Only the open flag bars joining: a hidden room leaves the lists but can still be joined by
  // name.
  room.SetFlags(m.isOpen, m.isVisible);
  std::vector<PeerId> others = room.Peers(peer.actor);
  SendTo(others, msg::RoomFlags{m.isOpen, m.isVisible});
  MarkListDirty(room.GameVersion());
  Log("Room '" + room.Name() + "' is now " + (m.isOpen ? "open" : "closed") + " and " +
      (m.isVisible ? "visible" : "hidden"));
}

// ----- Networked objects, calls and streams --------------------------------------------------

void RoomService::On(Peer& peer, msg::Instantiate& m) {
  if (!InRoomOrIgnore(peer, "an instantiation")) return;
  Room& room = *peer.room;
  auto ignore = [&](const std::string& why) {
    Refuse(peer, "instantiation of '" + m.templateName + "' as view " + std::to_string(m.viewId) + " ignored: " + why);
  };
  if (ViewIdActor(m.viewId) != peer.actor || m.viewId % kViewIdsPerActor == 0) {
    return ignore("the view id is not in the sender's range");
  }
  // AddObject depends on this check: a second record under the same view id would leave the first
  // one in the log with nothing pointing to it.
  if (room.HasObject(m.viewId)) return ignore("the view id is in use");
  if (m.templateName.empty()) return ignore("no template name");
  if (RefuseInstantiation(peer, m)) return;
  // Owner 0 marks a room object: it follows the master and stays when its maker leaves, though it
  // still counts towards the maker's limit.
  msg::Instantiated record{m.viewId, std::move(m.templateName), m.position, m.rotation,
                           m.roomObject ? 0 : peer.actor};
  room.AddObject(record);
  std::vector<PeerId> others = room.Peers(peer.actor);
  // Counted per receiver: one object sent to three others adds 3.
  counters_.messagesRelayed += others.size();
  SendTo(others, record);
}

bool RoomService::RefuseInstantiation(Peer& peer, const msg::Instantiate& m) {
  const Room& room = *peer.room;
  const bool master = room.MasterActor() == peer.actor;
  const auto& mine = options_.rules.playerTemplates;
  std::string why;
  ErrorCode code = ErrorCode::TooManyObjects;
  // The master is free of the template rule but not of the two limits below. An empty template set
  // lets others make any template, but still no room objects.
  if (!master && (m.roomObject || (!mine.empty() && !mine.count(m.templateName)))) {
    // Room objects, enemies and pickups are the master's: a player makes his own avatar and
    // what it leaves behind.
    why = m.roomObject ? "Only the room's master makes room objects"
                       : "Only the room's master makes '" + m.templateName + "'";
    code = ErrorCode::NotAllowed;
  } else if (room.ObjectCount() >= options_.maxObjectsPerRoom) {
    why = "The room holds as many objects as it allows (" + std::to_string(options_.maxObjectsPerRoom) + ")";
  } else if (room.ObjectsMadeBy(peer.actor) >= options_.maxObjectsPerPlayer) {
    why = "You have made as many objects as a player may (" + std::to_string(options_.maxObjectsPerPlayer) + ")";
  } else {
    return false;
  }
  Refuse(peer, "instantiation of '" + m.templateName + "' as view " + std::to_string(m.viewId) + " refused: " + why);
  SendTo(peer.id, msg::InstantiateRefused{m.viewId, code, why});
  return true;
}

void RoomService::On(Peer& peer, msg::Destroy& m) {
  if (!InRoomOrIgnore(peer, "a destroy")) return;
  Room& room = *peer.room;
  // An unknown view has controller 0, which no player in a room has as his actor number, so it is
  // ignored too.
  if (room.ControllerOf(m.viewId) != peer.actor) {
    // Only the controller's destroy takes effect (others may race it for the same object).
    return;
  }
  room.RemoveObject(m.viewId);
  std::vector<PeerId> others = room.Peers(peer.actor);
  SendTo(others, msg::Destroyed{m.viewId});
}

void RoomService::On(Peer& peer, msg::Kick& m) {
  if (!InRoomOrIgnore(peer, "a kick")) return;
  const std::string whom = m.actorNumber != 0 ? "player " + std::to_string(m.actorNumber) : "'" + m.nickName + "'";
  if (!FromMaster(peer, "removing " + whom)) return;
  PeerId kicked = 0;
  int32_t awayActor = 0;
  for (const RoomPlayer& p : peer.room->Players()) {
    // A nonzero actor number decides alone and the name is then not looked at.
    if (m.actorNumber != 0 ? p.actorNumber != m.actorNumber : p.nickName != m.nickName) continue;
    kicked = p.peer;
    if (p.away) awayActor = p.actorNumber;
  }
  // An away player has no connection to look up, so he is removed through his held place.
  if (awayActor != 0) return KickAway(*peer.room, awayActor, Describe(peer));
  auto it = peers_.find(kicked);
  if (it == peers_.end() || it->second.room != peer.room) return;
  Room& room = *peer.room;
  Peer& target = it->second;
  Log(Describe(peer) + " removed " + Describe(target) + " from room '" + room.Name() + "'");
  // Barred by the name he came with and by his address, so neither a rename nor a new
  // connection brings him back while the room lives.
  if (&target != &peer) room.Bar(target.nickName, target.host);
  ExitRoom(target);  // may close the room when the master removes himself, the last player
  // Sent by id, since room may no longer exist here. The removed player leaves the room but stays
  // connected.
  SendTo(kicked, msg::Kicked{});
}

void RoomService::On(Peer& peer, msg::ListBars&) {
  if (!InRoomOrIgnore(peer, "a bar list request") || !FromMaster(peer, "listing the room's bars")) return;
  msg::BarList list;
  // Only the id and the name go to the master; the barred address stays on the server.
  for (const RoomBar& bar : peer.room->Bars()) list.bars.push_back({bar.id, bar.nickName});
  SendTo(peer.id, list);
}

void RoomService::On(Peer& peer, msg::LiftBar& m) {
  if (!InRoomOrIgnore(peer, "a bar lift") || !FromMaster(peer, "lifting a bar")) return;
  if (peer.room->LiftBar(m.id)) Log(Describe(peer) + " lifted bar " + std::to_string(m.id) + " of room '" + peer.room->Name() + "'");
}

bool RoomService::ChatLineAllowed(Peer& peer, msg::Rpc& m) {
  const double now = options_.clock();
  peer.chatAllowance = std::min(options_.chatBurst,
                                peer.chatAllowance + (now - peer.chatCheckedAt) * options_.chatLinesPerSecond);
  peer.chatCheckedAt = now;
  if (peer.chatAllowance < 1.0) {
    Refuse(peer, "is sending chat lines too fast; one dropped");
    return false;
  }
  peer.chatAllowance -= 1.0;
  for (NetArg& arg : m.args)
    if (auto* text = std::get_if<std::string>(&arg)) *text = PlainText(*text, kMaxChatChars);
  return true;
}

void RoomService::NameAsTheRoomKnowsHim(Peer& peer, msg::Rpc& m) {
  const RoomPlayer* player = peer.room->FindPlayer(peer.actor);
  if (!player) return;
  // Replaces every text argument, whatever the client sent; arguments of other types are left
  // alone.
  for (NetArg& arg : m.args)
    if (auto* text = std::get_if<std::string>(&arg)) *text = player->nickName;
}

void RoomService::On(Peer& peer, msg::Rpc& m) {
  if (!InRoomOrIgnore(peer, "a remote call")) return;
  Room& room = *peer.room;
  const RoomRules& rules = options_.rules;
  // Decided before anything is changed or charged, so a refused call costs no chat allowance and
  // is neither kept nor relayed.
  if (!rules.anyCaller && !rules.openCalls.count(m.method) && room.ControllerOf(m.viewId) != peer.actor) {
    Refuse(peer, "call '" + m.method + "' on view " + std::to_string(m.viewId) +
                     " refused: only the object's owner makes it");
    return;
  }
  if (m.method == options_.chatMethod && !ChatLineAllowed(peer, m)) return;
  if (!rules.nameCall.empty() && m.method == rules.nameCall) NameAsTheRoomKnowsHim(peer, m);
  // The sender's number is filled in from the connection and not taken from the message. The
  // method is moved out here, so later lines must read call.method.
  msg::RpcCall call{m.viewId, std::move(m.method), std::move(m.args), peer.actor};
  // Calls are kept only for a view that exists, because they are dropped with their view; a call
  // on another view is still relayed.
  if (m.target == RpcTarget::AllBuffered && room.ViewExists(m.viewId)) {
    BufferLimits limits{options_.maxBufferedBytesPerRoom, options_.maxBufferedBytesPerPlayer,
                        options_.bufferBudget.get()};
    // Indexed by BufferResult, so the texts must stay in the order of that enum.
    static constexpr const char* kFull[] = {"", "the room's buffer is full", "the sender's share of the room's buffer is used",
                                            "the server's buffers are full"};
    if (BufferResult kept = room.BufferCall(call, limits); kept != BufferResult::Kept) {
      Refuse(peer, "call '" + call.method + "' relayed but not kept for late joiners: " + kFull[static_cast<int>(kept)]);
    }
  }
  std::vector<PeerId> others = room.Peers(peer.actor);
  counters_.messagesRelayed += others.size();
  SendTo(others, call);
}

void RoomService::On(Peer& peer, msg::State& m) {
  // Streams travel on their own channel and may overtake a LeaveRoom: drop them quietly.
  if (!peer.room) return;
  Room& room = *peer.room;
  if (room.ControllerOf(m.viewId) != peer.actor) return;
  std::vector<PeerId> others = room.Peers(peer.actor);
  counters_.messagesRelayed += others.size();
  // Sent unreliably and not kept in the room: a lost update is not repeated, and a late joiner
  // gets no past ones.
  SendTo(others, msg::StateUpdate{m.viewId, std::move(m.values)}, false);
}

// ----- Output -------------------------------------------------------------------------------

void RoomService::SendTo(PeerId peer, const msg::ServerMessage& message) {
  PeerId one[] = {peer};
  SendTo(one, message, true);
}

void RoomService::SendTo(std::span<const PeerId> peers, const msg::ServerMessage& message,
                         bool reliable) {
  if (peers.empty()) return;
  // Encoded once, with the same bytes going to every receiver.
  std::vector<uint8_t> packet = Encode(message);
  if (packet.empty()) {
    Log("Could not encode a message of type " + std::to_string(message.index()));
    return;
  }
  output_.Send(peers, packet, reliable);
}

std::string RoomService::DescribeRooms() const {
  std::string text;
  for (const auto& [version, space] : versions_) {
    for (const auto& [seq, room] : space.rooms) {
      text += "'" + room->Name() + "' (version '" + version + "') " + std::to_string(room->Players().size()) + "/" +
              std::to_string(room->MaxPlayers()) + " players, " + (room->IsOpen() ? "open" : "closed") + ", " +
              (room->IsVisible() ? "visible" : "hidden") + ", master " + std::to_string(room->MasterActor()) + ", " +
              std::to_string(room->Bars().size()) + " barred\n";
    }
  }
  return text;
}

std::string RoomService::DescribePlayers() const {
  std::string text;
  for (const auto& [id, peer] : peers_) {
    if (!peer.greeted) continue;
    const RoomPlayer* player = nullptr;
    if (peer.room) {
      for (const RoomPlayer& p : peer.room->Players())
        if (p.actorNumber == peer.actor) player = &p;
    }
    text += "peer " + std::to_string(id) + " '" + (player ? player->nickName : peer.nickName) + "' from " + peer.address +
            (peer.room ? " in '" + peer.room->Name() + "' as player " + std::to_string(peer.actor) : " in the lobby") + "\n";
  }
  return text;
}

bool RoomService::KickByOperator(const std::string& roomName, int32_t actor, std::string* why) {
  for (auto& [version, space] : versions_) {
    auto room = space.byName.find(roomName);
    if (room == space.byName.end()) continue;
    RoomPlayer* player = room->second->FindPlayer(actor);
    if (player && player->away) {
      KickAway(*room->second, actor, "The operator");
      return true;
    }
    auto peer = player ? peers_.find(player->peer) : peers_.end();
    // Two game versions may each have a room of this name, so the search goes on until one of them
    // holds this actor as a connected or away player.
    if (peer == peers_.end()) continue;
    Log("The operator removed " + Describe(peer->second) + " from room '" + roomName + "'");
    room->second->Bar(peer->second.nickName, peer->second.host);
    // The id is copied while the entry is at hand and used to tell the player after ExitRoom,
    // which may have destroyed the room.
    PeerId id = peer->first;
    ExitRoom(peer->second);
    SendTo(id, msg::Kicked{});
    return true;
  }
  if (why) *why = "no player " + std::to_string(actor) + " in a room '" + roomName + "' here";
  return false;
}

// Reaches every greeted peer, in a room or not, and returns how many were addressed. The text gets
// the same PlainText treatment and length limit as a chat line.
size_t RoomService::Notice(const std::string& text) {
  std::vector<PeerId> greeted;
  for (const auto& [id, peer] : peers_)
    if (peer.greeted) greeted.push_back(id);
  SendTo(greeted, msg::ServerNotice{PlainText(text, kMaxChatChars)});
  return greeted.size();
}

// Finds rooms of this server only, hidden ones included. The pointer is good until the room
// closes.
const Room* RoomService::FindRoom(const std::string& gameVersion, const std::string& name) const {
  auto space = versions_.find(gameVersion);
  if (space == versions_.end()) return nullptr;
  auto it = space->second.byName.find(name);
  return it == space->second.byName.end() ? nullptr : it->second;
}

void RoomService::Log(const std::string& line) const {
  if (log_) log_(line);
}

std::string RoomService::Describe(const Peer& peer) {
  std::string text = "Peer " + std::to_string(peer.id);
  if (peer.greeted) text += " '" + peer.nickName + "'";
  return text;
}

}  // namespace dm::net
