#pragma once
// Connects the world's network client to its scene: networked instantiations become
// template copies, networked destroys remove them, remote calls run the method of that name
// on the object's component that declares it, and state streams reach the components that
// stream. Components that want the room's events (joined, player left, master changed, ...)
// derive from net::NetListener; the bridge passes every such event to each active one.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/net/NetListener.h"
#include "engine/net/NetTypes.h"

namespace dm {

class World;
class SceneObject;

// A component whose state travels in its object's stream, written by the owner and read by
// every other copy. The object's streaming components write in component order.
class NetStreamed {
 public:
  virtual ~NetStreamed() = default;
  virtual void WriteStream(net::StreamData& out) = 0;
  // Reads this component's values starting at `at`, advancing it past them.
  virtual void ReadStream(const net::StreamData& in, size_t& at) = 0;
};

class NetBridge : public net::NetListener {
 public:
  explicit NetBridge(World& world);
  ~NetBridge() override;
  NetBridge(const NetBridge&) = delete;
  NetBridge& operator=(const NetBridge&) = delete;

  // ----- For the game -----
  // Networked instantiation; returns this client's copy (none when not in a room or the
  // template failed).
  SceneObject* Instantiate(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation);
  SceneObject* InstantiateRoomObject(const std::string& templateName, const glm::vec3& position,
                                     const glm::quat& rotation);
  // Networked destroy; only the owner's takes effect. Returns whether it did.
  bool Destroy(SceneObject* object);
  // Objects without a network identity are always this client's.
  bool IsMine(const SceneObject& object) const;
  bool Rpc(SceneObject& object, const std::string& method, net::RpcTarget target,
           const std::vector<net::NetArg>& args = {});
  SceneObject* FindView(int32_t viewId) const;
  // The sender of the remote call being handled (the local player outside a call).
  const net::PlayerInfo& CallSender() const { return sender_; }

  // Which incoming remote calls may run at all. A peer names the method, so without a check
  // any declared method of the object's components (a scene switch, a field setter) would be
  // a remote call. The game installs its wire contract here at start-up, before any world
  // exists, and it is read-only afterwards; programs without one accept every declared method.
  using RemoteCallCheck = bool (*)(std::string_view method, const std::vector<net::NetArg>& args);
  static void SetRemoteCallCheck(RemoteCallCheck check);

  // ----- For the world -----
  void Dispatch();
  void SendStreams();
  void ObjectDestroyed(SceneObject& object);
  void SceneActivated();  // numbers the scene's networked objects

  // ----- Events from the client -----
  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const net::PlayerInfo& player) override;
  void OnPlayerLeftRoom(const net::PlayerInfo& player) override;
  void OnMasterClientSwitched(const net::PlayerInfo& newMaster) override;
  void OnRoomBars(const std::vector<net::RoomBarInfo>& bars) override;
  void OnServerNotice(const std::string& text) override;
  void OnDisconnected(const std::string& reason) override;
  void OnInstantiate(const net::SpawnInfo& spawn) override;
  void OnNetDestroy(int32_t viewId) override;
  void OnRemoteCall(int32_t viewId, const std::string& method, const std::vector<net::NetArg>& args,
                    const net::PlayerInfo& sender) override;
  void OnStateStream(int32_t viewId, const net::StreamData& data) override;

 private:
  template <class F>
  void Broadcast(F&& event);

  World& world_;
  std::unordered_map<int32_t, Ref<SceneObject>> views_;
  std::unordered_set<int32_t> sceneViews_;
  net::PlayerInfo sender_;
};

}  // namespace dm
