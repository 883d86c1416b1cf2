#pragma once
// The game's side of the room service: connection, lobby, rooms, players, networked objects,
// remote calls and state streams. One NetClient per world; no threads, no globals. The
// engine's main loop calls DispatchIncoming(now) early in the frame and SendOutgoing(now) at
// its end (or Service(now) for both).
//
// Events reach the NetListener in the order the service sent them, from DispatchIncoming.
// The client's view of the room (players, master, objects and their owners) changes when an
// event is dispatched, not when its packet arrives, so what the listener has been told and
// what the getters return always agree, also while the queue is held.
//
// The local effects of this client's own actions happen at once, inside the call, whether or
// not the queue is held:
//   - Instantiate / InstantiateRoomObject fire OnInstantiate before returning;
//   - Destroy fires OnNetDestroy before returning;
//   - Rpc to All or AllBuffered runs the local handler (OnRemoteCall, with LocalPlayer() as
//     sender) before returning; the others run it when the call reaches them.
//
// Held queue: SetMessageQueueRunning(false) holds every incoming event (room events, calls,
// instantiations, streams, disconnects); SetMessageQueueRunning(true) dispatches all of them
// at once, in order, before it returns.
//
// Dropped links: when the connection of a client in a room drops (a time-out, or the server
// shutting down), the client keeps the room, its players and objects as they were
// (Reconnecting: not InRoom, nothing is sent), fires OnReconnecting and connects again on its
// own, with growing pauses, for up to RejoinWindow() seconds. The server's welcome gave it a
// token for its place; with it the room takes the client back under its old number and
// objects (OnReconnected, then whatever changed meanwhile). Past the window, or when the
// place is no longer kept, or when the server is another start (its rooms are gone), it ends
// Disconnected with OnDisconnected, and RejoinEnd() says which.
//
// Offline mode: SetOfflineMode(true) needs no transport. The client is connected at once
// (OnConnectedToMaster), is the master client and owns every networked object; CreateRoom
// makes the room at once (OnCreatedRoom, OnJoinedRoom); calls run only their local handler;
// LeaveRoom leaves at once (OnLeftRoom). The state changes inside the call; the events follow
// the queue (at once unless it is held).
//
// Failures are never silent: a create or join that cannot be made fires OnCreateRoomFailed /
// OnJoinRoomFailed (ErrorCode values from protocol/Protocol.h) and returns false when the
// client already knows it; every other operation that cannot run returns false.
//
// View ids: objects placed in a map scene with a network identity use SceneViewId(n), n being
// the object's position among the scene's networked objects in scene-file order, so every
// client numbers them alike; they are room objects, owned by the current master client.
// Instantiated objects get ids from their creator's range (see protocol/Protocol.h).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/NetListener.h"
#include "engine/net/NetTypes.h"
#include "engine/net/Transport.h"
#include "protocol/Messages.h"

namespace dm::net {

class NetClient {
 public:
  using LogSink = std::function<void(const std::string&)>;

  NetClient();
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // ----- Set-up -----
  void SetListener(NetListener* listener) { listener_ = listener; }
  // Replaces the transport; a live connection on the old one is closed quietly.
  void UseTransport(std::unique_ptr<Transport> transport);
  bool HasTransport() const { return transport_ != nullptr; }
  // Makes a transport to another server ("host:port") when the room asked for lives there;
  // nullptr when the address is not one to connect to. Without a factory such a create or
  // join fails with RoomNotFound.
  using TransportFactory = std::function<std::unique_ptr<Transport>(const std::string& address)>;
  void SetTransportFactory(TransportFactory factory) { transportFactory_ = std::move(factory); }
  // Moves to another server ("host:port", through the factory): a live connection closes
  // (OnDisconnected) and the next ConnectUsingSettings goes there. False, and nothing changes,
  // without a factory or when it makes no transport for the address.
  bool UseServer(const std::string& address);
  // The server's "host:port" (empty for an in-process service) and the round trip of the
  // connection in milliseconds (-1 while unknown).
  std::string ServerAddress() const { return transport_ ? transport_->Address() : std::string(); }
  int RoundTripMs() const { return transport_ && linkUp_ ? transport_->RoundTripMs() : -1; }
  // Diagnostics (a protocol error from the server, say).
  void SetLogSink(LogSink sink) { log_ = std::move(sink); }

  // ----- Connection -----
  // Starts connecting with this game version; clients of other versions never meet this one.
  // False when offline, already connected or connecting, or without a transport.
  bool ConnectUsingSettings(const std::string& gameVersion);
  // Closes the connection (or ends offline play) and fires OnDisconnected; nothing when
  // already disconnected.
  void Disconnect();
  ConnectionState State() const { return state_; }
  // Connected to the service (offline mode counts), whatever it is doing.
  bool IsConnected() const;
  // Connected and not in the middle of a lobby, create, join or leave operation.
  bool IsConnectedAndReady() const;
  bool InLobby() const { return state_ == ConnectionState::InLobby; }
  bool InRoom() const { return state_ == ConnectionState::InRoom; }
  const std::string& GameVersion() const { return gameVersion_; }
  // ----- Dropped links -----
  // Seconds a client tries to take its room place again after its link dropped (0: it does not).
  void SetRejoinWindow(double seconds) { rejoinWindow_ = seconds; }
  double RejoinWindow() const { return rejoinWindow_; }
  bool Reconnecting() const { return state_ == ConnectionState::Reconnecting; }
  // Seconds left of the rejoin window while reconnecting (0 otherwise).
  double RejoinSecondsLeft() const;
  enum class RejoinEnd { None, Expired, NotKept, ServerRestarted };
  // Why the last attempt to take a place again failed, until ClearRejoinEnd (None when it
  // never failed).
  RejoinEnd LastRejoinEnd() const { return rejoinEnd_; }
  void ClearRejoinEnd() { rejoinEnd_ = RejoinEnd::None; }

  // Join the lobby by itself after connecting and after leaving a room (default on).
  void SetAutoJoinLobby(bool on) { autoJoinLobby_ = on; }
  bool AutoJoinLobby() const { return autoJoinLobby_; }

  // ----- Offline mode -----
  // Turning it on closes an online connection first (OnDisconnected). Turning it off ends
  // offline play quietly: disconnected, no room, no events.
  void SetOfflineMode(bool on);
  bool OfflineMode() const { return offline_; }

  // ----- Lobby and statistics -----
  // True when the client is in the lobby or a request to join it was sent; false when it is
  // not on the lobby server (disconnected, connecting, offline, joining or in a room).
  bool JoinLobby();
  const std::vector<RoomInfo>& RoomList() const { return roomList_; }
  // Service-wide numbers, refreshed while in the lobby.
  int CountOfPlayers() const { return stats_.countOfPlayers; }
  int CountOfRooms() const { return stats_.countOfRooms; }
  int CountOfPlayersInRooms() const { return stats_.countOfPlayersInRooms; }

  // ----- Rooms -----
  bool CreateRoom(const std::string& name, const RoomOptions& options = {});
  bool JoinRoom(const std::string& name);
  bool LeaveRoom();
  std::optional<CurrentRoomInfo> CurrentRoom() const;
  // A custom property of the current room, or nullptr.
  const PropValue* RoomProperty(const std::string& key) const;
  // The master client closes its room (no one joins any more) or hides it from the lobby;
  // false for anyone else (the service refuses them too).
  bool SetRoomOpen(bool open);
  bool SetRoomVisible(bool visible);
  // The master client removes every player of this exact nickname from the room (itself
  // too); the service checks the order's authority and the removed clients get OnLeftRoom.
  // Offline, the only player is removed when the nickname is its own. False when not the
  // master client of a room.
  bool KickPlayer(const std::string& nickName);
  // The same by player number (nicknames may change; a number stays his while he is in).
  bool KickPlayer(int32_t actorNumber);
  // The master client's view of the players it removed (answered by OnRoomBars), and lifting
  // one of those bars so that player may come back.
  bool ListBars();
  bool LiftBar(int32_t id);

  // ----- Players -----
  // False when longer than kMaxNameBytes. Others in the room learn the new name.
  bool SetNickName(const std::string& nickName);
  const std::string& NickName() const { return nickName_; }
  bool IsMasterClient() const;
  std::optional<PlayerInfo> MasterClient() const;
  PlayerInfo LocalPlayer() const;
  std::vector<PlayerInfo> PlayerList() const;  // actor-number order
  std::optional<PlayerInfo> FindPlayer(int32_t actorNumber) const;

  // ----- Networked objects -----
  // Returns the new view id, or 0 when not in a room (or the template name is empty or too
  // long). InstantiateRoomObject needs the master client.
  int32_t Instantiate(const std::string& templateName, Vec3 position, Quat rotation);
  int32_t InstantiateRoomObject(const std::string& templateName, Vec3 position, Quat rotation);
  // Only the object's owner (the master for room objects) may destroy it; false otherwise.
  bool Destroy(int32_t viewId);
  // The id of the scene's nth networked object (0-based), or 0 when n is out of range.
  static int32_t SceneViewId(int sceneIndex);
  bool IsMine(int32_t viewId) const;
  // The owner's actor number (for room objects the current master); 0 for unknown views.
  int32_t OwnerOf(int32_t viewId) const;

  // ----- Remote calls and state streams -----
  // False when not in a room, the method name is empty or an argument breaks a limit.
  bool Rpc(int32_t viewId, const std::string& method, RpcTarget target,
           const std::vector<NetArg>& args = {});
  // Keeps the latest values of an owned object; they go out at the send rate. False when not
  // in a room, the object is not this client's or there are too many values.
  bool SendState(int32_t viewId, StreamData values);
  void SetSendRate(int perSecond);
  int SendRate() const { return sendRate_; }

  // ----- Message queue -----
  void SetMessageQueueRunning(bool running);
  bool IsMessageQueueRunning() const { return running_; }
  size_t QueuedEventCount() const { return queue_.size(); }

  // ----- Main loop -----
  void Service(double nowSeconds);
  // Reads the transport and dispatches what is queued (unless held).
  void DispatchIncoming(double nowSeconds);
  // Sends the state streams that are due and flushes the transport.
  void SendOutgoing(double nowSeconds);

 private:
  struct RoomData {
    msg::JoinedRoom info;                    // name, settings, properties
    std::map<int32_t, std::string> players;  // actor -> nickname
    int32_t masterActor = 0;
    int32_t localActor = 0;
    std::set<int32_t> away;  // players whose connection dropped, their place kept
  };
  struct Pending {
    bool roomScoped = false;
    uint64_t epoch = 0;
    std::function<void()> run;
  };
  struct LostConnection {
    std::string reason;
    bool mayRejoin = false;  // a time-out or a server shutting down, not a refusal
  };
  // A dropped link on its way back into its room.
  struct Reconnect {
    double startedAt = 0.0;
    double nextAt = 0.0;     // the next connection attempt, or the next ask for the place
    double pause = 0.5;      // doubles after every failed attempt, up to kMaxRejoinPause
    bool connecting = false; // an attempt is under way
    bool welcomed = false;   // this attempt's server said welcome
    bool asked = false;      // Rejoin sent, no answer yet
    std::string connectionToken;  // the token of this attempt's connection
  };

  void ReadTransport();
  // Moves the connection to the server named by a RoomElsewhere and repeats the room request.
  void Hop();
  void FailRoomRequest(ErrorCode code, const std::string& message);
  void ForgetRoomRequest();
  bool Receive(std::vector<uint8_t>& bytes);  // false: the connection was dropped
  void ApplyJoined(msg::JoinedRoom& m);
  void NotifyJoined(bool created);
  void ApplyLeft();
  void NotifyLeft();
  void Enqueue(bool roomScoped, std::function<void()> run);
  void DispatchQueue();
  void ConnectionLost(const std::string& reason, bool mayRejoin = false);
  void BeginReconnect(const std::string& reason);
  void AdvanceReconnect();
  void RetryLater();
  void GiveUpRejoin(RejoinEnd end, const std::string& reason);
  void ApplyRejoined(msg::JoinedRoom& m);
  bool Send(const msg::ClientMessage& message, bool reliable = true);
  bool Online() const { return !offline_ && transport_ != nullptr; }
  bool CanStartRoomOperation() const;
  void FailCreate(ErrorCode code, const std::string& message);
  void FailJoin(ErrorCode code, const std::string& message);
  void ClearRoom();
  int32_t AllocateViewId();
  int32_t Spawn(const std::string& templateName, Vec3 position, Quat rotation, bool roomObject);
  PlayerInfo MakePlayer(int32_t actor) const;
  void Log(const std::string& line) const;

  // Apply the event to the client's state, then tell the listener.
  void Deliver(msg::Welcome& m);
  void Deliver(msg::Stats& m);
  void Deliver(msg::LobbyJoined& m);
  void Deliver(msg::RoomList& m);
  void Deliver(msg::CreateRoomFailed& m);
  void Deliver(msg::JoinRoomFailed& m);
  void Deliver(msg::JoinedRoom& m);
  void Deliver(msg::LeftRoom& m);
  void Deliver(msg::PlayerEntered& m);
  void Deliver(msg::PlayerLeft& m);
  void Deliver(msg::MasterChanged& m);
  void Deliver(msg::NickChanged& m);
  void Deliver(msg::RoomFlags& m);
  void Deliver(msg::Instantiated& m);
  void Deliver(msg::Destroyed& m);
  void Deliver(msg::RpcCall& m);
  void Deliver(msg::StateUpdate& m);
  void Deliver(msg::Kicked& m);
  void Deliver(msg::BarList& m);
  void Deliver(msg::ServerNotice& m);
  void Deliver(msg::InstantiateRefused& m);
  void Deliver(msg::Rejoined& m);
  void Deliver(msg::PlayerAway& m);
  void Deliver(msg::RoomElsewhere& m);
  void Deliver(LostConnection& m);

  NetListener* listener_ = nullptr;
  std::unique_ptr<Transport> transport_;
  TransportFactory transportFactory_;
  std::optional<msg::ClientMessage> roomRequest_;  // the create or join on its way
  std::optional<std::string> hopTo_;               // a RoomElsewhere not yet followed
  bool hopping_ = false;                           // connecting to it, hello not yet answered
  int hops_ = 0;                                   // redirects followed for roomRequest_
  LogSink log_;

  ConnectionState state_ = ConnectionState::Disconnected;
  ConnectionState stateBeforeJoin_ = ConnectionState::ConnectedToMaster;
  bool offline_ = false;
  bool autoJoinLobby_ = true;
  bool linkUp_ = false;        // the transport reported Connected and not yet Disconnected
  bool leavingRoom_ = false;   // LeaveRoom sent, LeftRoom not yet received
  std::string gameVersion_;
  std::string nickName_;

  msg::Stats stats_;
  std::vector<RoomInfo> roomList_;
  std::optional<RoomData> room_;
  std::unordered_map<int32_t, int32_t> objects_;  // view id -> owner actor (0 = room object)
  // Objects this client kept through a drop, whose instantiation the rejoin snapshot repeats.
  std::set<int32_t> keptThroughDrop_;
  std::optional<Reconnect> reconnect_;
  std::string rejoinToken_;  // proves this client's place should its link drop
  std::string serverStart_;  // which start of the server gave it
  double rejoinWindow_ = 60.0;
  RejoinEnd rejoinEnd_ = RejoinEnd::None;
  double now_ = 0.0;
  int32_t nextViewSerial_ = 1;

  std::map<int32_t, StreamData> pendingStates_;
  int sendRate_ = 20;
  double nextStateSend_ = 0.0;

  std::deque<Pending> queue_;
  bool running_ = true;
  bool dispatching_ = false;
  uint64_t roomEpoch_ = 0;
};

}  // namespace dm::net
