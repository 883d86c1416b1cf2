/*
 * Keeps one room's players, networked objects and buffered remote calls in memory, and does no
 * networking itself. Objects, scene destroys and calls draw their numbers from one counter,
 * nextSeq_, so JoinSnapshot can merge three maps back into one history. Removing an object drops
 * the calls on it, and the byte totals of the room, the sender and the shared budget change
 * together whenever a call is kept or dropped. Callers check seats, rights and duplicate view ids
 * first, since the adding methods do not.
 */
#include "server/Room.h"

#include <algorithm>

namespace dm::net {

Room::Room(std::string gameVersion, uint64_t sequence, const msg::CreateRoom& request, BufferBudget* budget)
    : gameVersion_(std::move(gameVersion)),
      name_(request.name),
      sequence_(sequence),
      maxPlayers_(request.maxPlayers),
      isOpen_(request.isOpen),
      isVisible_(request.isVisible),
      properties_(request.customProperties),
      lobbyKeys_(request.propertiesListedInLobby),
      budget_(budget) {}

Room::~Room() {
  // Calls dropped earlier were already repaid by DropCallsOf, so bufferedBytes_ is exactly what
  // the room still owes.
  if (budget_) budget_->Give(bufferedBytes_);
}

void Room::SetFlags(bool isOpen, bool isVisible) {
  isOpen_ = isOpen;
  isVisible_ = isVisible;
}

PropList Room::LobbyProperties() const {
  PropList listed;
  for (const auto& key : lobbyKeys_) {
    // A listed key without a matching property is skipped.
    if (const PropValue* value = FindProperty(properties_, key)) listed.emplace_back(key, *value);
  }
  return listed;
}

msg::RoomListEntry Room::ListEntry() const {
  return {name_, static_cast<int32_t>(players_.size()), maxPlayers_, isOpen_, isVisible_,
          LobbyProperties()};
}

int32_t Room::AddPlayer(PeerId peer, const std::string& nickName) {
  // Numbers only grow and are not reused, so a newcomer cannot inherit a departed player's view id
  // range. Appending also keeps players_ in actor order, which HandMasterOver relies on.
  int32_t actor = nextActor_++;
  players_.push_back({actor, peer, nickName});
  if (masterActor_ == 0) masterActor_ = actor;
  return actor;
}

void Room::RemovePlayer(int32_t actorNumber) {
  std::erase_if(players_, [&](const RoomPlayer& p) { return p.actorNumber == actorNumber; });
}

// The pointer leads into players_, so adding or removing a player invalidates it.
RoomPlayer* Room::FindPlayer(int32_t actorNumber) {
  for (auto& p : players_) {
    if (p.actorNumber == actorNumber) return &p;
  }
  return nullptr;
}

std::vector<PeerId> Room::Peers(int32_t exceptActor) const {
  std::vector<PeerId> peers;
  peers.reserve(players_.size());
  for (const auto& p : players_) {
    // Actor numbers start at 1, so the default exceptActor of 0 leaves nobody out.
    if (p.actorNumber != exceptActor && !p.away) peers.push_back(p.peer);
  }
  return peers;
}

int32_t Room::HandMasterOver() {
  // With players 1 (away), 3 and 4 this finds 3; were all of them away, front() would give 1.
  auto here = std::find_if(players_.begin(), players_.end(), [](const RoomPlayer& p) { return !p.away; });
  masterActor_ = here != players_.end() ? here->actorNumber : players_.empty() ? 0 : players_.front().actorNumber;
  return masterActor_;
}

void Room::SetAway(int32_t actorNumber) {
  if (RoomPlayer* p = FindPlayer(actorNumber)) {
    p->away = true;
    p->peer = 0;
  }
}

void Room::SetBack(int32_t actorNumber, PeerId peer) {
  if (RoomPlayer* p = FindPlayer(actorNumber)) {
    p->away = false;
    p->peer = peer;
  }
}

bool Room::MasterAway() const {
  return std::any_of(players_.begin(), players_.end(),
                     [&](const RoomPlayer& p) { return p.actorNumber == masterActor_ && p.away; });
}

std::vector<int32_t> Room::AwayActors() const {
  std::vector<int32_t> away;
  for (const auto& p : players_)
    if (p.away) away.push_back(p.actorNumber);
  return away;
}

std::string Room::UniqueNickName(const std::string& wanted, int32_t exceptActor) const {
  auto taken = [&](const std::string& name) {
    return std::any_of(players_.begin(), players_.end(),
                       [&](const RoomPlayer& p) { return p.actorNumber != exceptActor && p.nickName == name; });
  };
  if (!taken(wanted)) return wanted;
  // Each n gives a different candidate, so the loop needs at most one try more than there are
  // players: with "Ann" and "Ann (2)" taken, n = 3 gives "Ann (3)".
  for (size_t n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    // The suffixed name keeps to the wire's limit, cut at a character boundary.
    size_t keep = std::min(wanted.size(), kMaxNameBytes - suffix.size());
    while (keep > 0 && keep < wanted.size() && (static_cast<unsigned char>(wanted[keep]) & 0xC0) == 0x80) --keep;
    std::string candidate = wanted.substr(0, keep) + suffix;
    if (!taken(candidate)) return candidate;
  }
}

void Room::Bar(const std::string& nickName, const std::string& host) {
  // A room lists at most so many; the oldest bar goes first.
  if (bars_.size() >= kMaxListedBars) bars_.erase(bars_.begin());
  bars_.push_back({nextBar_++, nickName, host});
}

bool Room::IsBarred(const std::string& nickName, const std::string& host) const {
  return std::any_of(bars_.begin(), bars_.end(), [&](const RoomBar& bar) {
    // A bar with an empty host matches by name only; otherwise two peers without an address would
    // count as the same one.
    return bar.nickName == nickName || (!bar.host.empty() && bar.host == host);
  });
}

bool Room::LiftBar(int32_t id) {
  return std::erase_if(bars_, [&](const RoomBar& bar) { return bar.id == id; }) != 0;
}

int32_t Room::ControllerOf(int32_t viewId) const {
  // A scene id not recorded as destroyed counts as the master's; the room has no list of what the
  // scene really holds.
  if (IsSceneViewId(viewId)) return destroyedScene_.count(viewId) ? 0 : masterActor_;
  auto it = objects_.find(viewId);
  if (it == objects_.end()) return 0;
  int32_t owner = objectLog_.at(it->second).ownerActor;
  return owner == 0 ? masterActor_ : owner;
}

void Room::AddObject(const msg::Instantiated& record) {
  uint64_t seq = nextSeq_++;
  // Both maps must change together: ControllerOf reads the log with at(), which throws when the
  // entry is not there.
  objects_[record.viewId] = seq;
  objectLog_[seq] = record;
  ++madeBy_[ViewIdActor(record.viewId)];
}

size_t Room::ObjectsMadeBy(int32_t actorNumber) const {
  auto it = madeBy_.find(actorNumber);
  return it == madeBy_.end() ? 0 : it->second;
}

void Room::RemoveObject(int32_t viewId) {
  if (IsSceneViewId(viewId)) {
    // A second destroy of the same scene object changes nothing here: emplace keeps the first
    // one's sequence.
    destroyedScene_.emplace(viewId, nextSeq_++);
  } else if (auto it = objects_.find(viewId); it != objects_.end()) {
    objectLog_.erase(it->second);
    objects_.erase(it);
    if (--madeBy_[ViewIdActor(viewId)] == 0) madeBy_.erase(ViewIdActor(viewId));
  }
  DropCallsOf(viewId);
}

std::vector<int32_t> Room::ObjectsOwnedBy(int32_t actorNumber) const {
  std::vector<int32_t> owned;
  // Walking the log gives creation order. Room objects carry owner 0, so they are not returned
  // even for the player who made them.
  for (const auto& [seq, object] : objectLog_) {
    if (object.ownerActor == actorNumber) owned.push_back(object.viewId);
  }
  return owned;
}

std::vector<int32_t> Room::LiveViews() const {
  std::vector<int32_t> views;
  views.reserve(objects_.size());
  for (const auto& [viewId, seq] : objects_) views.push_back(viewId);
  return views;
}

size_t Room::CallBytes(const msg::RpcCall& call) {
  // What the call costs in the heap: its record, the map nodes that index it, its texts.
  constexpr size_t kNodeBytes = 48;
  // For example, "AddDamage" with one text of 5 bytes costs sizeof(Call) + 96 + 8 + 9 +
  // sizeof(NetArg) + 5.
  size_t bytes = sizeof(Call) + 2 * kNodeBytes + sizeof(uint64_t) + call.method.size();
  for (const auto& arg : call.args) {
    bytes += sizeof(NetArg);
    if (const auto* s = std::get_if<std::string>(&arg)) bytes += s->size();
  }
  return bytes;
}

BufferResult Room::BufferCall(const msg::RpcCall& call, const BufferLimits& limits) {
  size_t bytes = CallBytes(call);
  if (bufferedBytes_ + bytes > limits.roomBytes) return BufferResult::RoomFull;
  if (BufferedBytesOf(call.senderActor) + bytes > limits.playerBytes) return BufferResult::PlayerShareUsed;
  // Asked last because Take charges the shared budget: a refusal by the checks above then leaves
  // nothing to give back.
  if (budget_ && !budget_->Take(bytes)) return BufferResult::ServerFull;
  uint64_t seq = nextSeq_++;
  calls_[seq] = {call, bytes};
  callsByView_[call.viewId].push_back(seq);
  bufferedBySender_[call.senderActor] += bytes;
  bufferedBytes_ += bytes;
  return BufferResult::Kept;
}

size_t Room::BufferedBytesOf(int32_t senderActor) const {
  auto it = bufferedBySender_.find(senderActor);
  return it == bufferedBySender_.end() ? 0 : it->second;
}

void Room::DropCallsOf(int32_t viewId) {
  auto it = callsByView_.find(viewId);
  if (it == callsByView_.end()) return;
  for (uint64_t seq : it->second) {
    auto call = calls_.find(seq);
    // The size stored when the call was kept is subtracted, so the totals fall by exactly what
    // BufferCall added and a sender's entry reaches 0 with his last call.
    size_t bytes = call->second.bytes;
    bufferedBytes_ -= bytes;
    if (budget_) budget_->Give(bytes);
    auto sender = bufferedBySender_.find(call->second.call.senderActor);
    if ((sender->second -= bytes) == 0) bufferedBySender_.erase(sender);
    calls_.erase(call);
  }
  callsByView_.erase(it);
}

std::vector<msg::ServerMessage> Room::JoinSnapshot(uint64_t callsAfter) const {
  std::vector<std::pair<uint64_t, msg::ServerMessage>> items;
  items.reserve(objectLog_.size() + destroyedScene_.size() + calls_.size());
  for (const auto& [seq, object] : objectLog_) items.emplace_back(seq, object);
  for (const auto& [viewId, seq] : destroyedScene_) items.emplace_back(seq, msg::Destroyed{viewId});
  // Only calls are filtered by callsAfter. With an object at 1, calls at 2 and 4 and a scene
  // destroy at 3, callsAfter = 2 yields 1, 3, 4.
  for (auto it = calls_.upper_bound(callsAfter); it != calls_.end(); ++it) items.emplace_back(it->first, it->second.call);
  std::sort(items.begin(), items.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<msg::ServerMessage> snapshot;
  snapshot.reserve(items.size());
  for (auto& item : items) snapshot.push_back(std::move(item.second));
  return snapshot;
}

}  // namespace dm::net
