/*
 * Runs the client's connection, lobby and room as a state machine over a replaceable Transport.
 * Public calls check state_ and send a request; answers are read by ReadTransport, decoded, queued
 * by Enqueue and applied by a Deliver overload, which updates the state before it tells listener_.
 * The caller drives this with Service, and handlers run inside these calls, so they may change the
 * state under the code that called them. Queued room events carry roomEpoch_ and are dropped once
 * it moves on. Moving to another server (Hop) and taking a room place again (AdvanceReconnect)
 * reuse the same path; offline mode applies results locally.
 */
#include "engine/net/NetClient.h"

#include <algorithm>

#include "protocol/WireCodec.h"

namespace dm::net {

namespace {

// Messages that only make sense inside the room they were sent in: stale once the client
// has asked to leave that room.
bool IsRoomScoped(const msg::ServerMessage& m) {
  // LeftRoom, JoinedRoom and Kicked are left out on purpose: Receive drops what is listed here
  // while a leave is under way, and without LeftRoom the client would stay in Leaving.
  return std::holds_alternative<msg::PlayerEntered>(m) || std::holds_alternative<msg::PlayerLeft>(m) ||
         std::holds_alternative<msg::MasterChanged>(m) || std::holds_alternative<msg::NickChanged>(m) ||
         std::holds_alternative<msg::RoomFlags>(m) || std::holds_alternative<msg::Instantiated>(m) ||
         std::holds_alternative<msg::Destroyed>(m) || std::holds_alternative<msg::RpcCall>(m) ||
         std::holds_alternative<msg::StateUpdate>(m) || std::holds_alternative<msg::InstantiateRefused>(m) ||
         std::holds_alternative<msg::PlayerAway>(m) || std::holds_alternative<msg::Rejoined>(m);
}

// The offline player's number. CreateRoom uses it for both the local actor and the master.
constexpr int32_t kOfflineActor = 1;
// The longest pause between two attempts to get back into a room: a server that is back
// after a restart is found within a few seconds.
constexpr double kMaxRejoinPause = 4.0;

}  // namespace

const char* ConnectionStateName(ConnectionState state) {
  switch (state) {
    case ConnectionState::Disconnected: return "Disconnected";
    case ConnectionState::Connecting: return "Connecting";
    case ConnectionState::ConnectedToMaster: return "ConnectedToMaster";
    case ConnectionState::JoiningLobby: return "JoiningLobby";
    case ConnectionState::InLobby: return "InLobby";
    case ConnectionState::Joining: return "Joining";
    case ConnectionState::InRoom: return "InRoom";
    case ConnectionState::Reconnecting: return "Reconnecting";
    case ConnectionState::Leaving: return "Leaving";
    case ConnectionState::Disconnecting: return "Disconnecting";
  }
  // Reached only by a value outside the enum, since each case returns.
  return "Unknown";
}

NetClient::NetClient() = default;

NetClient::~NetClient() {
  // No OnDisconnected is queued, so the listener is not called from a client that is being
  // destroyed.
  if (transport_) transport_->Disconnect();
}

// Swaps the transport silently: unlike Disconnect, it queues no OnDisconnected. An offline session
// keeps its state, and a null transport makes ConnectUsingSettings return false.
void NetClient::UseTransport(std::unique_ptr<Transport> transport) {
  if (transport_) transport_->Disconnect();
  if (!offline_ && state_ != ConnectionState::Disconnected) {
    // The old connection is gone with its transport.
    queue_.clear();
    ClearRoom();
    state_ = ConnectionState::Disconnected;
  }
  linkUp_ = false;
  reconnect_.reset();
  ForgetRoomRequest();
  transport_ = std::move(transport);
}

bool NetClient::UseServer(const std::string& address) {
  if (!transportFactory_) return false;
  // Made before the current transport is touched, so an address the factory refuses leaves the
  // running connection as it was.
  std::unique_ptr<Transport> next = transportFactory_(address);
  if (!next) return false;
  UseTransport(std::move(next));
  return true;
}

// ----- Connection ---------------------------------------------------------------------------

bool NetClient::ConnectUsingSettings(const std::string& gameVersion) {
  if (offline_ || state_ != ConnectionState::Disconnected || !transport_) return false;
  // Checked while the caller can still be told: the version is sent later in Hello, where the
  // result of the send is not looked at.
  if (gameVersion.size() > kMaxVersionBytes) return false;
  gameVersion_ = gameVersion;
  // Drops events of an earlier connection that were not delivered yet, among them a waiting
  // OnDisconnected.
  queue_.clear();
  if (!transport_->Connect()) return false;
  // Lasts until the server's Welcome is delivered, not just until the transport reports the link.
  state_ = ConnectionState::Connecting;
  leavingRoom_ = false;
  return true;
}

void NetClient::Disconnect() {
  if (state_ == ConnectionState::Disconnected) return;
  if (transport_ && !offline_) transport_->Disconnect();
  linkUp_ = false;
  leavingRoom_ = false;
  reconnect_.reset();
  queue_.clear();
  ClearRoom();
  ForgetRoomRequest();
  roomList_.clear();
  state_ = ConnectionState::Disconnected;
  // Comes last because Enqueue may call the listener before it returns; a handler that connects
  // again must find everything reset. It is not room-scoped, so a change of epoch cannot drop it.
  Enqueue(false, [this] {
    if (listener_) listener_->OnDisconnected("Disconnected by the client");
  });
}

bool NetClient::IsConnected() const {
  // Joining and Leaving count as connected here, while IsConnectedAndReady leaves them out because
  // they wait for an answer.
  return state_ != ConnectionState::Disconnected && state_ != ConnectionState::Connecting &&
         state_ != ConnectionState::Reconnecting;
}

bool NetClient::IsConnectedAndReady() const {
  return state_ == ConnectionState::ConnectedToMaster || state_ == ConnectionState::InLobby ||
         state_ == ConnectionState::InRoom;
}

void NetClient::ConnectionLost(const std::string& reason, bool mayRejoin) {
  // Cleared at once so that Send fails from now on. The rest of the loss goes through the queue,
  // behind the packets that were read before it.
  linkUp_ = false;
  Enqueue(false, [this, m = LostConnection{reason, mayRejoin}]() mutable { Deliver(m); });
}

// ----- Dropped links ------------------------------------------------------------------------

double NetClient::RejoinSecondsLeft() const {
  if (!reconnect_) return 0.0;
  // With a start at 100, a window of 30 and the time at 112, 18 seconds are left; past the window
  // the result stays at 0.
  return std::max(0.0, reconnect_->startedAt + rejoinWindow_ - now_);
}

// Keeps room_ and objects_, unlike a full disconnect: ApplyRejoined and the Rejoined message
// compare them with what the server still has.
void NetClient::BeginReconnect(const std::string& reason) {
  Log("The connection to the room dropped (" + reason + "); taking the place again");
  reconnect_ = Reconnect{};
  reconnect_->startedAt = now_;
  // Due at once, so the first attempt starts with the next read of the transport.
  reconnect_->nextAt = now_;
  state_ = ConnectionState::Reconnecting;
  leavingRoom_ = false;
  // These values would be out of date by the time the place is taken again.
  pendingStates_.clear();
  if (listener_) listener_->OnReconnecting();
}

// Called as the transport is read: starts the next attempt, asks for the place, or gives up.
void NetClient::AdvanceReconnect() {
  // Needs reconnect_ to be set. GiveUpRejoin destroys what r refers to, so the function must
  // return right after calling it.
  Reconnect& r = *reconnect_;
  if (now_ - r.startedAt >= rejoinWindow_) {
    GiveUpRejoin(RejoinEnd::Expired, "Could not get back into the room within " +
                                         std::to_string(static_cast<int>(rejoinWindow_)) + " s");
    return;
  }
  // Holds back a new connection and a repeated request alike. After a NotReady answer the link is
  // still up, so once the pause is over only the Rejoin is sent again.
  if (now_ < r.nextAt) return;
  if (!r.connecting) {
    r.connecting = true;
    r.welcomed = r.asked = false;
    if (!transport_->Connect()) RetryLater();
  } else if (r.welcomed && !r.asked && linkUp_) {
    // Takes the result of the send, so a request that did not go out is tried again at the next
    // read.
    r.asked = Send(msg::Rejoin{rejoinToken_});
  }
}

// This attempt did not get the place: the next one after a longer pause.
void NetClient::RetryLater() {
  Reconnect& r = *reconnect_;
  // Uses the pause first and doubles it afterwards: starting from 1 s, the waits are 1, 2, 4 and
  // then 4 s each time.
  r.nextAt = now_ + r.pause;
  r.pause = std::min(r.pause * 2.0, kMaxRejoinPause);
}

void NetClient::GiveUpRejoin(RejoinEnd end, const std::string& reason) {
  Log("Giving up the room: " + reason);
  reconnect_.reset();
  if (transport_) transport_->Disconnect();
  linkUp_ = false;
  rejoinEnd_ = end;
  // Makes room events still in the queue stale. The queue itself is kept, so other events are
  // still delivered.
  ++roomEpoch_;
  ClearRoom();
  ForgetRoomRequest();
  roomList_.clear();
  state_ = ConnectionState::Disconnected;
  // The reason is captured by value, since the caller's string may belong to a message that is
  // gone when this runs.
  Enqueue(false, [this, reason] {
    if (listener_) listener_->OnDisconnected(reason);
  });
}

// ----- Offline mode -------------------------------------------------------------------------

void NetClient::SetOfflineMode(bool on) {
  // Turning it on again after a Disconnect starts a new offline session.
  if (on == offline_ && (!on || state_ != ConnectionState::Disconnected)) return;
  if (on) {
    if (state_ != ConnectionState::Disconnected) Disconnect();
    // Set after Disconnect, which closes the transport only while the client is not offline. The
    // listener thus hears OnDisconnected before OnConnectedToMaster.
    offline_ = true;
    state_ = ConnectionState::ConnectedToMaster;
    stats_ = {1, 0, 0};
    Enqueue(false, [this] {
      if (listener_) listener_->OnConnectedToMaster();
    });
  } else {
    offline_ = false;
    // Going online again drops undelivered offline events and tells the listener nothing; a
    // connection has to be started separately.
    queue_.clear();
    ClearRoom();
    state_ = ConnectionState::Disconnected;
    stats_ = {};
  }
}

// ----- Lobby --------------------------------------------------------------------------------

bool NetClient::JoinLobby() {
  if (offline_) return false;
  switch (state_) {
    case ConnectionState::InLobby:
    // Asking again while the first request is open succeeds without sending a second one.
    case ConnectionState::JoiningLobby: return true;
    case ConnectionState::ConnectedToMaster:
      if (!Send(msg::JoinLobby{})) return false;
      state_ = ConnectionState::JoiningLobby;
      return true;
    default: return false;
  }
}

// ----- Rooms --------------------------------------------------------------------------------

bool NetClient::CanStartRoomOperation() const {
  return state_ == ConnectionState::ConnectedToMaster || state_ == ConnectionState::JoiningLobby ||
         state_ == ConnectionState::InLobby;
}

void NetClient::FailCreate(ErrorCode code, const std::string& message) {
  // Errors found locally reach the listener through the same callback as a refusal by the server,
  // besides the false that CreateRoom returns.
  Enqueue(false, [this, code, message] {
    if (listener_) listener_->OnCreateRoomFailed(static_cast<int>(code), message);
  });
}

void NetClient::FailJoin(ErrorCode code, const std::string& message) {
  Enqueue(false, [this, code, message] {
    if (listener_) listener_->OnJoinRoomFailed(static_cast<int>(code), message);
  });
}

// True means the request went out, not that the room exists. The outcome comes later as
// OnCreatedRoom and OnJoinedRoom, or as OnCreateRoomFailed.
bool NetClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (!CanStartRoomOperation()) {
    FailCreate(ErrorCode::NotReady, InRoom() ? "Already in a room" : "Not connected to the service");
    return false;
  }
  if (name.empty() || options.maxPlayers < 1 || options.maxPlayers > kMaxPlayersLimit) {
    FailCreate(ErrorCode::InvalidArgument,
               name.empty() ? "The room name is empty" : "The player limit is out of range");
    return false;
  }
  msg::CreateRoom request{name, options.maxPlayers, options.isOpen, options.isVisible,
                          options.customProperties, options.propertiesListedInLobby};
  if (offline_) {
    // The one local room: no service to ask.
    msg::JoinedRoom joined{true, name, kOfflineActor, kOfflineActor, options.maxPlayers,
                           options.isOpen, options.isVisible, options.customProperties,
                           options.propertiesListedInLobby, {{kOfflineActor, nickName_}}};
    stateBeforeJoin_ = state_;
    state_ = ConnectionState::Joining;
    // The client is in the room when this returns; only the listener's notice goes through the
    // queue.
    ApplyJoined(joined);
    Enqueue(false, [this] { NotifyJoined(true); });
    return true;
  }
  // Encoded here just to tell the two failures apart: Send returns false both for a request that
  // does not fit and for a dead link.
  if (Encode(msg::ClientMessage(request)).empty()) {
    FailCreate(ErrorCode::InvalidArgument, "A room name or property is too long, or there are too many");
    return false;
  }
  if (!Send(request)) {
    FailCreate(ErrorCode::Disconnected, "Not connected to the service");
    return false;
  }
  // Kept so that it can be sent again if the server answers that the room is elsewhere. The count
  // of hops starts anew with each request.
  roomRequest_ = request;
  hops_ = 0;
  // Must be saved before state_ changes, as a refused request puts the client back into this
  // state.
  stateBeforeJoin_ = state_;
  state_ = ConnectionState::Joining;
  return true;
}

bool NetClient::JoinRoom(const std::string& name) {
  if (!CanStartRoomOperation()) {
    FailJoin(ErrorCode::NotReady, InRoom() ? "Already in a room" : "Not connected to the service");
    return false;
  }
  if (offline_) {
    FailJoin(ErrorCode::RoomNotFound, "There are no rooms to join in offline mode");
    return false;
  }
  // No such name can be asked for, so it is reported like a missing room without a round trip.
  if (name.empty() || name.size() > kMaxNameBytes) {
    FailJoin(ErrorCode::RoomNotFound, "The room does not exist");
    return false;
  }
  if (!Send(msg::JoinRoom{name})) {
    FailJoin(ErrorCode::Disconnected, "Not connected to the service");
    return false;
  }
  roomRequest_ = msg::JoinRoom{name};
  hops_ = 0;
  stateBeforeJoin_ = state_;
  state_ = ConnectionState::Joining;
  return true;
}

bool NetClient::LeaveRoom() {
  if (state_ == ConnectionState::Reconnecting) {
    // No room to tell: stop trying. The place the server keeps runs out on its own.
    reconnect_.reset();
    transport_->Disconnect();
    linkUp_ = false;
    ++roomEpoch_;
    ClearRoom();
    // The link is already gone, so leaving ends here and not in ConnectedToMaster. The listener
    // hears OnLeftRoom and no OnDisconnected.
    state_ = ConnectionState::Disconnected;
    Enqueue(false, [this] {
      if (listener_) listener_->OnLeftRoom();
    });
    return true;
  }
  if (state_ != ConnectionState::InRoom) return false;
  ++roomEpoch_;  // whatever of this room is still queued is stale now
  state_ = ConnectionState::Leaving;
  if (offline_ || !Send(msg::LeaveRoom{})) {
    // Offline there is no service to ask; online a send fails only when the link is gone
    // (its disconnect event follows), so the room is left here.
    ApplyLeft();
    Enqueue(false, [this] { NotifyLeft(); });
    return true;
  }
  // The server may send more room messages before it sees the request. They would be queued with
  // the new epoch and pass that check, so Receive drops them until LeftRoom arrives.
  leavingRoom_ = true;
  return true;
}

std::optional<CurrentRoomInfo> NetClient::CurrentRoom() const {
  // During a reconnect room_ still exists but nothing is returned here, while RoomProperty goes on
  // answering from the kept room.
  if (!room_ || state_ != ConnectionState::InRoom) return std::nullopt;
  const msg::JoinedRoom& r = room_->info;
  CurrentRoomInfo info{r.name, r.maxPlayers, r.isOpen, r.isVisible, r.customProperties,
                       r.propertiesListedInLobby, PlayerList()};
  return info;
}

const PropValue* NetClient::RoomProperty(const std::string& key) const {
  if (!room_) return nullptr;
  return FindProperty(room_->info.customProperties, key);
}

bool NetClient::SetRoomOpen(bool open) {
  if (!InRoom() || !IsMasterClient()) return false;
  // Changed locally without waiting for the server. The message carries both flags, so the
  // unchanged one is sent along.
  room_->info.isOpen = open;
  if (!offline_) Send(msg::SetRoomFlags{room_->info.isOpen, room_->info.isVisible});
  return true;
}

bool NetClient::SetRoomVisible(bool visible) {
  if (!InRoom() || !IsMasterClient()) return false;
  room_->info.isVisible = visible;
  if (!offline_) Send(msg::SetRoomFlags{room_->info.isOpen, room_->info.isVisible});
  return true;
}

bool NetClient::KickPlayer(const std::string& nickName) {
  if (!InRoom() || !IsMasterClient() || nickName.empty() || nickName.size() > kMaxNameBytes) return false;
  if (offline_) {
    // The local player is the only one offline: naming them leaves the room, and any other name
    // succeeds without effect.
    if (nickName == nickName_) LeaveRoom();
    return true;
  }
  return Send(msg::Kick{nickName});
}

bool NetClient::ListBars() {
  if (!InRoom() || !IsMasterClient() || offline_) return false;
  return Send(msg::ListBars{});
}

bool NetClient::LiftBar(int32_t id) {
  if (!InRoom() || !IsMasterClient() || offline_) return false;
  return Send(msg::LiftBar{id});
}

bool NetClient::KickPlayer(int32_t actorNumber) {
  if (!InRoom() || !IsMasterClient() || actorNumber <= 0) return false;
  if (offline_) {
    if (actorNumber == room_->localActor) LeaveRoom();
    return true;
  }
  return Send(msg::Kick{std::string(), actorNumber});
}

// Forgets the room without calling OnNetDestroy for its objects, so the listener has to drop them
// itself when it hears that the room or connection is gone. state_ and the queue are left to the
// caller.
void NetClient::ClearRoom() {
  room_.reset();
  objects_.clear();
  keptThroughDrop_.clear();
  pendingStates_.clear();
  nextViewSerial_ = 1;
}

// ----- Players ------------------------------------------------------------------------------

bool NetClient::SetNickName(const std::string& nickName) {
  if (nickName.size() > kMaxNameBytes) return false;
  nickName_ = nickName;
  if (room_) room_->players[room_->localActor] = nickName;
  if (!offline_ && linkUp_ && state_ != ConnectionState::Connecting) Send(msg::SetNickName{nickName});
  return true;
}

bool NetClient::IsMasterClient() const {
  // Offline there is nobody else to be master, so this holds even before a room is created.
  if (offline_) return IsConnected();
  return room_ && state_ == ConnectionState::InRoom && room_->masterActor == room_->localActor;
}

// Works for an unknown actor too: the result then has the number but an empty nickname, as for a
// call whose sender has already left.
PlayerInfo NetClient::MakePlayer(int32_t actor) const {
  PlayerInfo info;
  info.actorNumber = actor;
  if (room_) {
    auto it = room_->players.find(actor);
    if (it != room_->players.end()) info.nickName = it->second;
    info.isMasterClient = actor == room_->masterActor;
    info.isLocal = actor == room_->localActor;
    info.isAway = room_->away.count(actor) != 0;
  }
  return info;
}

std::optional<PlayerInfo> NetClient::MasterClient() const {
  if (!room_ || !InRoom()) return std::nullopt;
  return MakePlayer(room_->masterActor);
}

PlayerInfo NetClient::LocalPlayer() const {
  if (room_) return MakePlayer(room_->localActor);
  // Outside a room the actor number is 0. The master flag is false online and true in a connected
  // offline session.
  return PlayerInfo{0, nickName_, IsMasterClient(), true};
}

std::vector<PlayerInfo> NetClient::PlayerList() const {
  std::vector<PlayerInfo> players;
  if (!room_) return players;
  // The map is ordered by key, so players come sorted by actor number.
  for (const auto& [actor, nick] : room_->players) players.push_back(MakePlayer(actor));
  return players;
}

std::optional<PlayerInfo> NetClient::FindPlayer(int32_t actorNumber) const {
  // Checked first because MakePlayer would build an entry for any number.
  if (!room_ || !room_->players.count(actorNumber)) return std::nullopt;
  return MakePlayer(actorNumber);
}

// ----- Networked objects --------------------------------------------------------------------

int32_t NetClient::SceneViewId(int sceneIndex) {
  // Scene objects use the ids from 1 to kViewIdsPerActor - 1, below the block of actor 1; 0 stands
  // for no id. Index 0 gives 1, and the last index allowed is kViewIdsPerActor - 2.
  if (sceneIndex < 0 || sceneIndex >= kViewIdsPerActor - 1) return 0;
  return sceneIndex + 1;
}

int32_t NetClient::AllocateViewId() {
  // Each actor has a block of ids of its own, so clients can choose ids without asking the server.
  // If a block held 1000, actor 3 would start at 3001.
  int32_t base = room_->localActor * kViewIdsPerActor;
  // Serials wrap round; ids still in use are skipped.
  for (int32_t tries = 1; tries < kViewIdsPerActor; ++tries) {
    int32_t serial = nextViewSerial_;
    // Runs from 1 to kViewIdsPerActor - 1 and back to 1, leaving out 0. With a block of 1000, 998
    // is followed by 999, and 999 % 999 + 1 gives 1.
    nextViewSerial_ = nextViewSerial_ % (kViewIdsPerActor - 1) + 1;
    if (!objects_.count(base + serial)) return base + serial;
  }
  // Each serial of the block is in use.
  return 0;
}

int32_t NetClient::Spawn(const std::string& templateName, Vec3 position, Quat rotation,
                         bool roomObject) {
  // The object exists locally as soon as this returns, before the service has agreed. If it
  // refuses, InstantiateRefused removes the object again.
  if (!InRoom() || templateName.empty() || templateName.size() > kMaxNameBytes) return 0;
  int32_t viewId = AllocateViewId();
  if (viewId == 0) return 0;
  // An owner of 0 marks a room object, which OwnerOf assigns to whoever is master at the time.
  int32_t owner = roomObject ? 0 : room_->localActor;
  if (!offline_) Send(msg::Instantiate{viewId, templateName, position, rotation, roomObject});
  // Entered before the listener is called, so that IsMine already answers for the new id inside
  // the handler.
  objects_[viewId] = owner;
  if (listener_) listener_->OnInstantiate({viewId, templateName, position, rotation, owner});
  return viewId;
}

int32_t NetClient::Instantiate(const std::string& templateName, Vec3 position, Quat rotation) {
  return Spawn(templateName, position, rotation, false);
}

int32_t NetClient::InstantiateRoomObject(const std::string& templateName, Vec3 position,
                                         Quat rotation) {
  if (!IsMasterClient()) return 0;
  return Spawn(templateName, position, rotation, true);
}

bool NetClient::Destroy(int32_t viewId) {
  if (!InRoom() || !IsMine(viewId)) return false;
  // Scene objects are not kept in objects_, so they pass without an entry. Offline, IsMine accepts
  // any id, and this check is what stops unknown ones.
  if (!IsSceneViewId(viewId) && !objects_.count(viewId)) return false;
  objects_.erase(viewId);
  // Otherwise the next SendOutgoing would still send a state for the destroyed object.
  pendingStates_.erase(viewId);
  if (!offline_) Send(msg::Destroy{viewId});
  if (listener_) listener_->OnNetDestroy(viewId);
  return true;
}

int32_t NetClient::OwnerOf(int32_t viewId) const {
  if (!room_) return 0;
  if (offline_) return room_->localActor;
  // Scene objects, and room objects below, follow the current master, so they change hands with it
  // and need no update of their own.
  if (IsSceneViewId(viewId)) return room_->masterActor;
  auto it = objects_.find(viewId);
  if (it == objects_.end()) return 0;
  return it->second == 0 ? room_->masterActor : it->second;
}

bool NetClient::IsMine(int32_t viewId) const {
  if (offline_) return IsConnected();
  // OwnerOf returns 0 for an unknown view, which would match a local actor of 0 without the last
  // test.
  return room_ && OwnerOf(viewId) == room_->localActor && room_->localActor != 0;
}

// ----- Calls and streams --------------------------------------------------------------------

bool NetClient::Rpc(int32_t viewId, const std::string& method, RpcTarget target,
                    const std::vector<NetArg>& args) {
  if (!InRoom() || method.empty()) return false;
  if (!offline_) {
    msg::ClientMessage call = msg::Rpc{viewId, method, target, args};
    std::vector<uint8_t> packet = Encode(call);
    if (packet.empty()) return false;
    if (!transport_->Send(packet, true)) return false;
  } else {
    // Offline, only the limits apply, so a call that works offline also works online.
    if (Encode(msg::ClientMessage(msg::Rpc{viewId, method, target, args})).empty()) return false;
  }
  // The caller's own copy runs right here, not through the queue, and only after the call was
  // accepted.
  if (listener_) listener_->OnRemoteCall(viewId, method, args, LocalPlayer());
  return true;
}

bool NetClient::SendState(int32_t viewId, StreamData values) {
  if (!InRoom() || !IsMine(viewId) || values.size() > kMaxStreamValues) return false;
  // A newer state replaces one that has not been sent, so just the latest values of each object go
  // out. Offline they are accepted and dropped.
  if (!offline_) pendingStates_[viewId] = std::move(values);
  return true;
}

// The lower bound also keeps SendOutgoing from dividing by zero.
void NetClient::SetSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 1000); }

// ----- Queue and main loop ------------------------------------------------------------------

void NetClient::Enqueue(bool roomScoped, std::function<void()> run) {
  // Stamped with the epoch of now, which DispatchQueue compares with the one at delivery.
  queue_.push_back({roomScoped, roomEpoch_, std::move(run)});
  // With the queue running, the event is delivered before this returns. Inside a handler it just
  // joins the queue, and the outer loop delivers it in order.
  if (running_ && !dispatching_) DispatchQueue();
}

void NetClient::SetMessageQueueRunning(bool running) {
  running_ = running;
  if (running_ && !dispatching_) DispatchQueue();
}

void NetClient::DispatchQueue() {
  dispatching_ = true;
  // A handler may hold the queue, disconnect (which empties it) or cause new events.
  while (running_ && !queue_.empty()) {
    Pending item = std::move(queue_.front());
    // Taken off before it runs, because the handler may clear the queue or add to it.
    queue_.pop_front();
    // Tested at delivery, since an event run earlier in this same loop may have left the room.
    if (item.roomScoped && item.epoch != roomEpoch_) continue;
    item.run();
  }
  dispatching_ = false;
}

void NetClient::Service(double nowSeconds) {
  // Reading comes first, so states that handlers set now can go out in the same call.
  DispatchIncoming(nowSeconds);
  SendOutgoing(nowSeconds);
}

void NetClient::DispatchIncoming(double nowSeconds) {
  now_ = nowSeconds;
  // A handler that calls Service must not start a second read inside the first. The clock is still
  // updated.
  if (dispatching_) return;
  ReadTransport();
  if (running_) DispatchQueue();
}

void NetClient::ReadTransport() {
  if (!transport_ || offline_ || state_ == ConnectionState::Disconnected) return;
  // Done here and not when RoomElsewhere is delivered: that can happen inside the loop over the
  // transport's events, and Hop destroys the transport.
  if (hopTo_) Hop();
  if (reconnect_) {
    AdvanceReconnect();
    // The attempt may just have been given up, which closes the transport.
    if (!reconnect_) return;
  }
  for (TransportEvent& event : transport_->Poll()) {
    if (hopTo_) break;  // the rest came from the server this client is leaving
    switch (event.kind) {
      case TransportEvent::Kind::Connected:
        // Must be set before the Hello, because Send refuses while the link is down. The Hello is
        // sent on every new link, also after a hop or for a rejoin.
        linkUp_ = true;
        Send(msg::Hello{gameVersion_, nickName_});
        break;
      case TransportEvent::Kind::Packet:
        if (!Receive(event.data)) return;
        break;
      case TransportEvent::Kind::Disconnected: {
        // A time-out or a server going down for a restart may leave the room's place waiting;
        // a refusal (a ban, a protocol error) does not.
        const bool mayRejoin = event.code == 0 || event.code == static_cast<uint32_t>(DropReason::ServerShutdown);
        ConnectionLost(event.reason, mayRejoin);
        return;
      }
    }
  }
}

void NetClient::Hop() {
  std::string address = std::move(*hopTo_);
  hopTo_.reset();
  // The request may have ended between the redirect and this read.
  if (state_ != ConnectionState::Joining || !roomRequest_) return;
  // Made before the old link is closed, so if it fails the client stays connected and returns to
  // the state it had before the request. Three hops are allowed; the fourth fails.
  std::unique_ptr<Transport> next = transportFactory_ ? transportFactory_(address) : nullptr;
  // A fleet never sends a client round more than once or twice; more is a loop.
  if (!next || ++hops_ > 3) {
    FailRoomRequest(ErrorCode::RoomNotFound, "The room is on a server this client cannot reach (" + address + ")");
    return;
  }
  Log("The room is on " + address + "; moving there");
  transport_->Disconnect();
  transport_ = std::move(next);
  linkUp_ = false;
  // Tells the next Welcome to send the room request again instead of treating it as a first
  // connection.
  hopping_ = true;
  if (!transport_->Connect()) ConnectionLost("Cannot reach the server " + address);
}

void NetClient::ForgetRoomRequest() {
  roomRequest_.reset();
  hopTo_.reset();
  hopping_ = false;
}

void NetClient::FailRoomRequest(ErrorCode code, const std::string& message) {
  // Read before the request is cleared, as it decides which failure callback is used.
  bool create = roomRequest_ && std::holds_alternative<msg::CreateRoom>(*roomRequest_);
  roomRequest_.reset();
  if (state_ == ConnectionState::Joining) state_ = stateBeforeJoin_;
  if (create) {
    FailCreate(code, message);
  } else {
    FailJoin(code, message);
  }
}

// Returns false once the link has been dropped, which tells ReadTransport to leave the remaining
// events alone.
bool NetClient::Receive(std::vector<uint8_t>& bytes) {
  std::string error;
  auto message = DecodeServerMessage(bytes, &error);
  if (!message) {
    Log("Dropping the connection: the server sent a malformed packet (" + error + ")");
    transport_->Disconnect();
    ConnectionLost("Protocol error: " + error);
    return false;
  }
  bool roomScoped = IsRoomScoped(*message);
  if (roomScoped && leavingRoom_) return true;  // from the room this client is leaving
  // Cleared on arrival, not on delivery: with the queue held, messages after this one would
  // otherwise still be dropped as if they came from the old room.
  if (std::holds_alternative<msg::LeftRoom>(*message)) leavingRoom_ = false;
  // The queue entry owns the message, and the lambda is mutable because the Deliver overloads take
  // it by non-const reference and may move out of it.
  Enqueue(roomScoped, [this, m = std::move(*message)]() mutable {
    std::visit([this](auto& alternative) { Deliver(alternative); }, m);
  });
  return true;
}

void NetClient::SendOutgoing(double nowSeconds) {
  if (!Online()) return;
  if (!pendingStates_.empty() && nowSeconds >= nextStateSend_ && InRoom()) {
    for (auto& [viewId, values] : pendingStates_) {
      // Sent unreliably: a lost state is made up for by the next one.
      Send(msg::State{viewId, std::move(values)}, false);
    }
    pendingStates_.clear();
    double interval = 1.0 / sendRate_;
    // Keep a steady rhythm, but never try to catch up on a long pause.
    nextStateSend_ = std::max(nextStateSend_ + interval, nowSeconds + interval * 0.5);
  }
  transport_->Flush();
}

bool NetClient::Send(const msg::ClientMessage& message, bool reliable) {
  if (!transport_ || offline_ || !linkUp_) return false;
  std::vector<uint8_t> packet = Encode(message);
  // An empty packet means the message could not be encoded, for example because it is over a
  // limit.
  if (packet.empty()) return false;
  return transport_->Send(packet, reliable);
}

void NetClient::Log(const std::string& line) const {
  if (log_) log_(line);
}

// ----- Delivery: state first, then the listener ---------------------------------------------

void NetClient::Deliver(msg::Welcome& m) {
  if (reconnect_) {
    stats_ = m.stats;
    // A different start value means another run of the server, so there is no place left to ask
    // for.
    if (m.serverStart != serverStart_) {
      GiveUpRejoin(RejoinEnd::ServerRestarted, "The server was restarted; rooms do not survive a restart");
      return;
    }
    reconnect_->welcomed = true;
    // Held apart from rejoinToken_ until the place is taken: a further attempt must still present
    // the old token.
    reconnect_->connectionToken = m.rejoinToken;
    // Sends the Rejoin now instead of at the next read.
    AdvanceReconnect();
    return;
  }
  // The place this connection may take again (a new server's after a redirect).
  rejoinToken_ = m.rejoinToken;
  serverStart_ = m.serverStart;
  if (hopping_) {
    // The new server knows nothing of the lobby this client was in: ask it for the room.
    hopping_ = false;
    stats_ = m.stats;
    if (state_ == ConnectionState::Joining && roomRequest_) {
      stateBeforeJoin_ = ConnectionState::ConnectedToMaster;
      // The link was moved for this request. A refusal now leads back to ConnectedToMaster, not to
      // the old lobby.
      Send(*roomRequest_);
    }
    return;
  }
  if (state_ != ConnectionState::Connecting) return;
  stats_ = m.stats;
  state_ = ConnectionState::ConnectedToMaster;
  if (listener_) listener_->OnConnectedToMaster();
  // The handler may have disconnected or started another operation, so the state is tested again.
  if (autoJoinLobby_ && state_ == ConnectionState::ConnectedToMaster) JoinLobby();
}

void NetClient::Deliver(msg::Stats& m) { stats_ = m; }

void NetClient::Deliver(msg::LobbyJoined&) {
  // Comes too late if the client has meanwhile started to create or join a room.
  if (state_ != ConnectionState::JoiningLobby) return;
  state_ = ConnectionState::InLobby;
  if (listener_) listener_->OnJoinedLobby();
}

void NetClient::Deliver(msg::RoomList& m) {
  roomList_.clear();
  for (auto& r : m.rooms) {
    roomList_.push_back({r.name, r.playerCount, r.maxPlayers, r.isOpen, r.isVisible, r.properties});
  }
  if (listener_) listener_->OnRoomListUpdate(roomList_);
}

void NetClient::Deliver(msg::RoomElsewhere& m) {
  if (state_ != ConnectionState::Joining || !roomRequest_) return;
  hopTo_ = m.address;
}

void NetClient::Deliver(msg::InstantiateRefused& m) {
  Log("The service refused object " + std::to_string(m.viewId) + ": " + m.message);
  // If the object was already destroyed here, the listener has been told and must not hear it
  // twice.
  if (!room_ || !objects_.count(m.viewId)) return;
  objects_.erase(m.viewId);
  pendingStates_.erase(m.viewId);
  if (listener_) listener_->OnNetDestroy(m.viewId);
}

void NetClient::Deliver(msg::CreateRoomFailed& m) {
  if (state_ == ConnectionState::Joining) state_ = stateBeforeJoin_;
  if (listener_) listener_->OnCreateRoomFailed(static_cast<int>(m.code), m.message);
}

void NetClient::Deliver(msg::JoinRoomFailed& m) {
  if (reconnect_) {
    // Lets AdvanceReconnect send the request again on the same link.
    reconnect_->asked = false;
    // The server has not yet noticed the old connection is gone: ask again in a moment.
    if (m.code == ErrorCode::NotReady) {
      RetryLater();
      return;
    }
    GiveUpRejoin(RejoinEnd::NotKept, m.message);
    return;
  }
  if (state_ == ConnectionState::Joining) state_ = stateBeforeJoin_;
  if (listener_) listener_->OnJoinRoomFailed(static_cast<int>(m.code), m.message);
}

void NetClient::ApplyJoined(msg::JoinedRoom& m) {
  ClearRoom();
  RoomData data;
  data.masterActor = m.masterActor;
  data.localActor = m.localActor;
  // The players are read before m is moved from. The copy in info is then emptied, so that
  // room_->players is the one list kept up to date.
  for (const auto& p : m.players) data.players[p.actorNumber] = p.nickName;
  data.info = std::move(m);
  data.info.players.clear();
  room_ = std::move(data);
  state_ = ConnectionState::InRoom;
}

void NetClient::NotifyJoined(bool created) {
  if (!listener_) return;
  if (created) listener_->OnCreatedRoom();
  // OnCreatedRoom may already have left the room.
  if (state_ == ConnectionState::InRoom && listener_) listener_->OnJoinedRoom();
}

void NetClient::Deliver(msg::JoinedRoom& m) {
  if (reconnect_ && reconnect_->asked) {
    ApplyRejoined(m);
    return;
  }
  if (state_ != ConnectionState::Joining) return;
  roomRequest_.reset();
  // Read first, because ApplyJoined moves out of m.
  bool created = m.created;
  ApplyJoined(m);
  NotifyJoined(created);
}

// Back in the room: the players and master as they are now; the objects are reconciled by
// the Rejoined that follows.
void NetClient::ApplyRejoined(msg::JoinedRoom& m) {
  // The place now belongs to this connection, so its token replaces the old one for the next drop.
  rejoinToken_ = reconnect_->connectionToken;
  reconnect_.reset();
  // The two lists are compared to tell the listener what it missed: with 1, 2, 3 before and 1, 3,
  // 4 now, player 2 left and player 4 entered. The local actor number is kept from before the
  // drop.
  std::map<int32_t, std::string> before = room_->players;
  const int32_t masterBefore = room_->masterActor;
  room_->players.clear();
  for (const auto& p : m.players) room_->players[p.actorNumber] = p.nickName;
  room_->masterActor = m.masterActor;
  room_->info.isOpen = m.isOpen;
  room_->info.isVisible = m.isVisible;
  room_->away.clear();
  state_ = ConnectionState::InRoom;
  Log("Back in room '" + room_->info.name + "' as player " + std::to_string(room_->localActor));
  if (!listener_) return;
  for (const auto& [actor, nick] : before) {
    if (!room_->players.count(actor)) listener_->OnPlayerLeftRoom(PlayerInfo{actor, nick, false, false, false});
  }
  for (const auto& [actor, nick] : room_->players) {
    if (!before.count(actor) && listener_) listener_->OnPlayerEnteredRoom(MakePlayer(actor));
  }
  if (masterBefore != room_->masterActor && listener_) listener_->OnMasterClientSwitched(MakePlayer(room_->masterActor));
}

void NetClient::Deliver(msg::Rejoined& m) {
  if (!room_ || state_ != ConnectionState::InRoom) return;
  room_->away.insert(m.awayActors.begin(), m.awayActors.end());
  // What went while this client was away goes here too; what stayed is kept as it is.
  std::set<int32_t> live(m.liveViews.begin(), m.liveViews.end());
  // Collected first, since erasing inside the loop would break its iterator and handlers may
  // change objects_ as well.
  std::vector<int32_t> gone;
  for (const auto& [viewId, owner] : objects_)
    if (!live.count(viewId)) gone.push_back(viewId);
  for (int32_t viewId : gone) {
    objects_.erase(viewId);
    if (listener_) listener_->OnNetDestroy(viewId);
  }
  // Marks the survivors, so that an Instantiated for one of them only updates its owner and the
  // listener gets no second object.
  keptThroughDrop_.clear();
  for (const auto& [viewId, owner] : objects_) keptThroughDrop_.insert(viewId);
  if (listener_) listener_->OnReconnected();
}

void NetClient::Deliver(msg::PlayerAway& m) {
  if (!room_ || !room_->players.count(m.actorNumber)) return;
  if (m.away) {
    room_->away.insert(m.actorNumber);
  } else {
    room_->away.erase(m.actorNumber);
  }
  if (listener_) listener_->OnPlayerAway(MakePlayer(m.actorNumber), m.away);
}

// Shared by the server's answer, a leave without a link and a kick. It ends in ConnectedToMaster
// even if the client came from the lobby; NotifyLeft asks for the lobby again when that is
// automatic.
void NetClient::ApplyLeft() {
  ClearRoom();
  leavingRoom_ = false;
  state_ = ConnectionState::ConnectedToMaster;
}

void NetClient::NotifyLeft() {
  if (listener_) listener_->OnLeftRoom();
  if (autoJoinLobby_ && !offline_ && state_ == ConnectionState::ConnectedToMaster) JoinLobby();
}

void NetClient::Deliver(msg::LeftRoom&) {
  // A kick may already have taken the client out, in which case this answer has nothing left to
  // do.
  if (state_ != ConnectionState::Leaving) return;
  ApplyLeft();
  NotifyLeft();
}

void NetClient::Deliver(msg::PlayerEntered& m) {
  if (!room_) return;
  room_->players[m.player.actorNumber] = m.player.nickName;
  if (listener_) listener_->OnPlayerEnteredRoom(MakePlayer(m.player.actorNumber));
}

void NetClient::Deliver(msg::PlayerLeft& m) {
  if (!room_ || !room_->players.count(m.actorNumber)) return;
  // Built before the entry is erased, so the listener still gets the nickname and flags.
  PlayerInfo gone = MakePlayer(m.actorNumber);
  room_->players.erase(m.actorNumber);
  if (listener_) listener_->OnPlayerLeftRoom(gone);
}

void NetClient::Deliver(msg::MasterChanged& m) {
  if (!room_) return;
  room_->masterActor = m.actorNumber;
  if (listener_) listener_->OnMasterClientSwitched(MakePlayer(m.actorNumber));
}

void NetClient::Deliver(msg::NickChanged& m) {
  if (room_ && room_->players.count(m.actorNumber)) room_->players[m.actorNumber] = m.nickName;
}

void NetClient::Deliver(msg::RoomFlags& m) {
  if (!room_) return;
  room_->info.isOpen = m.isOpen;
  room_->info.isVisible = m.isVisible;
}

void NetClient::Deliver(msg::Instantiated& m) {
  if (!room_) return;
  if (keptThroughDrop_.erase(m.viewId)) {
    objects_[m.viewId] = m.ownerActor;  // kept through the drop: no second copy
    return;
  }
  objects_[m.viewId] = m.ownerActor;
  if (listener_) listener_->OnInstantiate({m.viewId, m.templateName, m.position, m.rotation, m.ownerActor});
}

void NetClient::Deliver(msg::Destroyed& m) {
  if (!room_) return;
  // Does nothing for a scene object, which has no entry here; the listener is told all the same.
  objects_.erase(m.viewId);
  pendingStates_.erase(m.viewId);
  if (listener_) listener_->OnNetDestroy(m.viewId);
}

void NetClient::Deliver(msg::RpcCall& m) {
  if (!room_) return;
  if (listener_) listener_->OnRemoteCall(m.viewId, m.method, m.args, MakePlayer(m.senderActor));
}

void NetClient::Deliver(msg::StateUpdate& m) {
  if (room_ && listener_) listener_->OnStateStream(m.viewId, m.values);
}

void NetClient::Deliver(msg::BarList& m) {
  if (!listener_) return;
  std::vector<RoomBarInfo> bars;
  for (const auto& bar : m.bars) bars.push_back({bar.id, bar.nickName});
  listener_->OnRoomBars(bars);
}

void NetClient::Deliver(msg::ServerNotice& m) {
  Log("Server notice: " + m.text);
  if (listener_) listener_->OnServerNotice(m.text);
}

void NetClient::Deliver(msg::Kicked&) {
  // Also accepted while leaving, when the kick crossed the client's own request. The leave is then
  // complete without waiting for LeftRoom.
  if (state_ != ConnectionState::InRoom && state_ != ConnectionState::Leaving) return;
  Log("Removed from room '" + (room_ ? room_->info.name : std::string()) + "' by its master client");
  ++roomEpoch_;  // whatever of the room is still queued is stale now
  ApplyLeft();
  NotifyLeft();
}

void NetClient::Deliver(LostConnection& m) {
  // The client may have disconnected itself while this was queued, and the listener must not hear
  // of it twice.
  if (state_ == ConnectionState::Disconnected) return;
  if (reconnect_) {
    // This attempt's link is gone, so after the pause AdvanceReconnect opens a new one.
    reconnect_->connecting = false;
    RetryLater();
    return;
  }
  // Only a client settled in a room tries to get back. A loss while joining or leaving, or without
  // a token, ends the connection below.
  if (state_ == ConnectionState::InRoom && m.mayRejoin && rejoinWindow_ > 0.0 && !rejoinToken_.empty()) {
    BeginReconnect(m.reason);
    return;
  }
  ClearRoom();
  ForgetRoomRequest();
  roomList_.clear();
  state_ = ConnectionState::Disconnected;
  leavingRoom_ = false;
  // Called after all is reset, so the handler can connect again at once.
  if (listener_) listener_->OnDisconnected(m.reason);
}

}  // namespace dm::net
