#pragma once
// Receives the networking layer's events, on the main loop, from NetClient::Service (or at
// once for the local effects of this client's own calls). Every method has an empty default.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"

namespace dm::net {

class NetListener {
 public:
  virtual ~NetListener() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnJoinedLobby() {}
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>&) {}
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const PlayerInfo&) {}
  virtual void OnPlayerLeftRoom(const PlayerInfo&) {}
  virtual void OnMasterClientSwitched(const PlayerInfo& /*newMaster*/) {}
  virtual void OnDisconnected(const std::string& /*reason*/) {}
  // The link to the room dropped and the client is trying to take its place again (the room
  // and its objects stay as they were meanwhile), or it has.
  virtual void OnReconnecting() {}
  virtual void OnReconnected() {}
  // Another player's connection dropped and the room keeps his place, or he is back.
  virtual void OnPlayerAway(const PlayerInfo& /*player*/, bool /*away*/) {}
  virtual void OnInstantiate(const SpawnInfo&) {}
  virtual void OnNetDestroy(int32_t /*viewId*/) {}
  virtual void OnRemoteCall(int32_t /*viewId*/, const std::string& /*method*/,
                            const std::vector<NetArg>& /*args*/, const PlayerInfo& /*sender*/) {}
  virtual void OnStateStream(int32_t /*viewId*/, const StreamData&) {}
  // The room's bars, asked for by the master with ListBars.
  virtual void OnRoomBars(const std::vector<RoomBarInfo>&) {}
  // A line from the server's operator.
  virtual void OnServerNotice(const std::string& /*text*/) {}
};

}  // namespace dm::net
