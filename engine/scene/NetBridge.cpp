/*
 * Sits between the network client and the world, in both directions. Outgoing calls go from the
 * game to the client, and the client's answers and events come back through the listener methods,
 * which create, destroy or call scene objects. The shared state is the map from network id to
 * object: spawns and scene activation fill it, destruction empties it, and calls and streams look
 * their target up in it. An object's id is positive once it is networked, 0 when it has no
 * identity of its own, and -1 while a placed object waits for its number.
 */
#include "engine/scene/NetBridge.h"

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace dm {

namespace {

net::Vec3 ToNet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// Component order differs by side: the network type is filled as x, y, z, w, while glm's
// constructor takes w first. The identity rotation therefore leaves as {0, 0, 0, 1} and comes back
// as quat(1, 0, 0, 0).
net::Quat ToNet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 FromNet(const net::Vec3& v) { return {v.x, v.y, v.z}; }
glm::quat FromNet(const net::Quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }

}  // namespace

// Both the listener and the log sink keep a pointer to this bridge, so the destructor clears both.
// The world's client has to exist before the bridge is built and still exist when it is destroyed.
NetBridge::NetBridge(World& world) : world_(world) {
  world_.net().SetListener(this);
  world_.net().SetLogSink([this](const std::string& line) { world_.log().Line(line); });
}

NetBridge::~NetBridge() {
  world_.net().SetListener(nullptr);
  world_.net().SetLogSink({});
}

// ----- For the game ---------------------------------------------------------------------------

SceneObject* NetBridge::Instantiate(const std::string& templateName, const glm::vec3& position,
                                    const glm::quat& rotation) {
  // The lookup works only if the client has reported the spawn to OnInstantiate before this call
  // returns, because that is where the copy enters the map. An id of 0 means nothing was spawned;
  // a failed template leaves no entry, so the result is null as well.
  const int32_t id = world_.net().Instantiate(templateName, ToNet(position), ToNet(rotation));
  return id ? FindView(id) : nullptr;
}

SceneObject* NetBridge::InstantiateRoomObject(const std::string& templateName, const glm::vec3& position,
                                              const glm::quat& rotation) {
  const int32_t id = world_.net().InstantiateRoomObject(templateName, ToNet(position), ToNet(rotation));
  return id ? FindView(id) : nullptr;
}

bool NetBridge::Destroy(SceneObject* object) {
  if (!object) return false;
  // Objects without a positive id are unknown to the client, so they are destroyed locally and the
  // call succeeds. For the others the client decides, and the object goes when OnNetDestroy
  // arrives.
  if (object->viewId <= 0) {
    world_.Destroy(object);
    return true;
  }
  return world_.net().Destroy(object->viewId);
}

// Walks up to the nearest object with a nonzero id. A child with id 0 under a root with id 7 asks
// the client about 7; an id of -1, or no identity up to the top, counts as this client's.
bool NetBridge::IsMine(const SceneObject& object) const {
  const SceneObject* o = &object;
  while (o && o->viewId == 0) o = o->Parent();  // a child shares its networked root's owner
  return !o || o->viewId < 0 || world_.net().IsMine(o->viewId);
}

bool NetBridge::Rpc(SceneObject& object, const std::string& method, net::RpcTarget target,
                    const std::vector<net::NetArg>& args) {
  // Same walk as IsMine, but an unnumbered -1 is refused here: the call needs an id that the other
  // clients can look up.
  const SceneObject* o = &object;
  while (o && o->viewId == 0) o = o->Parent();
  if (!o || o->viewId <= 0) {
    world_.log().Line("Remote call " + method + " on '" + object.name + "', which has no network identity");
    return false;
  }
  return world_.net().Rpc(o->viewId, method, target, args);
}

SceneObject* NetBridge::FindView(int32_t viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.get();
}

// ----- For the world --------------------------------------------------------------------------

void NetBridge::Dispatch() { world_.net().DispatchIncoming(world_.time().unscaledTime); }

// Collects one stream per owned object by letting its live streaming components append in
// component order. Nothing is sent for an object whose stream stays empty. The final flush sits
// outside the room test, so other queued messages still leave when no state is streamed.
void NetBridge::SendStreams() {
  net::NetClient& client = world_.net();
  if (client.InRoom() && !client.OfflineMode()) {
    for (const auto& [id, ref] : views_) {
      SceneObject* object = ref.get();
      if (!object || !client.IsMine(id)) continue;
      net::StreamData data;
      for (const auto& c : object->Components())
        if (auto* streamed = dynamic_cast<NetStreamed*>(c.get()); streamed && !c->IsDestroyed())
          streamed->WriteStream(data);
      if (!data.empty()) client.SendState(id, std::move(data));
    }
  }
  client.SendOutgoing(world_.time().unscaledTime);
}

void NetBridge::ObjectDestroyed(SceneObject& object) {
  // Ids of 0 and -1 are not keys of the map, so only positive ones need removing.
  if (object.viewId > 0) views_.erase(object.viewId);
}

// Gives each placed object still marked -1 the next scene id, in the order of the world's object
// list: the first gets SceneViewId(0), the second SceneViewId(1). Clients agree on these ids only
// if they list the scene's objects in the same order. Objects already numbered are skipped.
void NetBridge::SceneActivated() {
  sceneViews_.clear();
  int index = 0;
  for (const auto& o : world_.Objects()) {
    if (o->IsDestroyed() || o->viewId != -1) continue;
    o->viewId = net::NetClient::SceneViewId(index++);
    if (o->viewId <= 0) continue;
    views_[o->viewId] = Ref<SceneObject>(o.get());
    // Remembered separately so that OnLeftRoom can tell placed objects from spawned copies.
    sceneViews_.insert(o->viewId);
  }
}

// ----- Events ---------------------------------------------------------------------------------

template <class F>
void NetBridge::Broadcast(F&& event) {
  // Receivers are gathered before any is called, since a handler may create or destroy objects and
  // change the lists being walked. Each one is checked again just before its turn, because an
  // earlier handler may have destroyed or disabled it.
  std::vector<Ref<Component>> receivers;
  for (const auto& o : world_.Objects()) {
    if (o->IsDestroyed() || o->IsStaged() || !o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<net::NetListener*>(c.get())) receivers.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    world_.Guarded(*c, "network event", [&] { event(*dynamic_cast<net::NetListener*>(c)); });
  }
}

void NetBridge::OnConnectedToMaster() { Broadcast([](net::NetListener& l) { l.OnConnectedToMaster(); }); }
void NetBridge::OnJoinedLobby() { Broadcast([](net::NetListener& l) { l.OnJoinedLobby(); }); }
void NetBridge::OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) {
  Broadcast([&](net::NetListener& l) { l.OnRoomListUpdate(rooms); });
}
void NetBridge::OnCreatedRoom() { Broadcast([](net::NetListener& l) { l.OnCreatedRoom(); }); }
void NetBridge::OnCreateRoomFailed(int code, const std::string& message) {
  Broadcast([&](net::NetListener& l) { l.OnCreateRoomFailed(code, message); });
}
void NetBridge::OnJoinedRoom() { Broadcast([](net::NetListener& l) { l.OnJoinedRoom(); }); }
void NetBridge::OnJoinRoomFailed(int code, const std::string& message) {
  Broadcast([&](net::NetListener& l) { l.OnJoinRoomFailed(code, message); });
}
void NetBridge::OnLeftRoom() {
  // Leaving a room ends the networked copies it made here; objects placed in the scene stay.
  for (auto& [id, ref] : views_)
    if (SceneObject* o = ref.get(); o && !sceneViews_.count(id)) world_.Destroy(o);
  // Sent after the spawned copies have been handed to Destroy, so listeners react to a room whose
  // copies are already on their way out.
  Broadcast([](net::NetListener& l) { l.OnLeftRoom(); });
}
void NetBridge::OnPlayerEnteredRoom(const net::PlayerInfo& player) {
  Broadcast([&](net::NetListener& l) { l.OnPlayerEnteredRoom(player); });
}
void NetBridge::OnPlayerLeftRoom(const net::PlayerInfo& player) {
  Broadcast([&](net::NetListener& l) { l.OnPlayerLeftRoom(player); });
}
void NetBridge::OnMasterClientSwitched(const net::PlayerInfo& newMaster) {
  Broadcast([&](net::NetListener& l) { l.OnMasterClientSwitched(newMaster); });
}
void NetBridge::OnRoomBars(const std::vector<net::RoomBarInfo>& bars) {
  Broadcast([&](net::NetListener& l) { l.OnRoomBars(bars); });
}
void NetBridge::OnServerNotice(const std::string& text) {
  Broadcast([&](net::NetListener& l) { l.OnServerNotice(text); });
}
void NetBridge::OnDisconnected(const std::string& reason) {
  Broadcast([&](net::NetListener& l) { l.OnDisconnected(reason); });
}

void NetBridge::OnInstantiate(const net::SpawnInfo& spawn) {
  // The copy carries its identity before its components are created: whether it is this
  // client's decides what its OnCreate sets up (controls, cameras, labels).
  world_.Instantiate(spawn.templateName, FromNet(spawn.position), FromNet(spawn.rotation), [&](SceneObject& copy) {
    copy.viewId = spawn.viewId;
    // Registered in the same callback as the id, so FindView already finds the copy while its
    // components are being created.
    views_[spawn.viewId] = Ref<SceneObject>(&copy);
  });  // on failure Instantiate logged why
}

void NetBridge::OnNetDestroy(int32_t viewId) {
  if (SceneObject* object = FindView(viewId)) world_.Destroy(object);
  // Erased even if the object was already gone, so no dead reference stays under this id.
  views_.erase(viewId);
}

namespace {
// One check for the whole process, shared by every bridge; null means no filter.
NetBridge::RemoteCallCheck& InstalledCheck() {
  static NetBridge::RemoteCallCheck check = nullptr;
  return check;
}
}  // namespace

void NetBridge::SetRemoteCallCheck(RemoteCallCheck check) { InstalledCheck() = check; }

// Runs a peer's call in stages: find the object, pass the installed check, pick a handler, convert
// the arguments, then call. A failure at any stage ends the call, and all but a missing object are
// logged.
void NetBridge::OnRemoteCall(int32_t viewId, const std::string& method, const std::vector<net::NetArg>& args,
                             const net::PlayerInfo& sender) {
  SceneObject* object = FindView(viewId);
  if (!object) return;  // its object is gone here; the call has nothing to act on
  if (RemoteCallCheck check = InstalledCheck(); check && !check(method, args)) {
    world_.log().Line("Remote call " + method + " from player " + std::to_string(sender.actorNumber) +
                      " is not one the game makes; ignored");
    return;
  }
  // The first live component, in component order, that declares the method handles the call; later
  // ones declaring the same name are not called.
  Component* handler = nullptr;
  for (const auto& c : object->Components())
    if (!c->IsDestroyed() && c->Type().FindMethod(method)) {
      handler = c.get();
      break;
    }
  if (!handler) {
    world_.log().Line("Remote call " + method + " has no handler on '" + object->name + "'");
    return;
  }
  std::vector<Value> values;
  values.reserve(args.size());
  for (const net::NetArg& a : args) {
    if (const auto* i = std::get_if<int32_t>(&a))
      values.emplace_back(static_cast<int>(*i));
    else
      values.emplace_back(std::get<std::string>(a));
  }
  // Saved and restored because a handler can set off another remote call before it returns. With
  // B's call nested inside A's, the sender goes A, B and back to A, so the rest of A's handler
  // still sees A.
  const net::PlayerInfo previous = sender_;
  sender_ = sender;
  if (auto e = world_.CallMethod(*handler, method, values); !e.empty())
    world_.log().Line("Remote call " + method + " on '" + object->name + "': " + e);
  sender_ = previous;
}

void NetBridge::OnStateStream(int32_t viewId, const net::StreamData& data) {
  SceneObject* object = FindView(viewId);
  if (!object) return;
  // One read position is shared by all components. If the first consumes two values, the second
  // starts at index 2, so each must read exactly what its counterpart wrote, in the same component
  // order.
  size_t at = 0;
  for (const auto& c : object->Components()) {
    auto* streamed = dynamic_cast<NetStreamed*>(c.get());
    if (!streamed || c->IsDestroyed()) continue;
    world_.Guarded(*c, "state stream", [&] { streamed->ReadStream(data, at); });
  }
}

}  // namespace dm
