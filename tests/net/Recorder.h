#pragma once
// A NetListener that writes every event as one line of text, so a test can compare the
// sequence a client saw with the one it should have seen.

#include <functional>
#include <string>
#include <vector>

#include "engine/net/NetListener.h"

namespace dm::net::test {

std::string ArgsText(const std::vector<NetArg>& args);
std::string StreamText(const StreamData& values);

class Recorder : public NetListener {
 public:
  std::vector<std::string> events;
  std::vector<RoomInfo> roomList;
  int roomListUpdates = 0;
  // Called after each event is written (to act from inside a handler, as the game does).
  std::function<void(const std::string&)> onEvent;

  // The events so far, forgotten afterwards.
  std::vector<std::string> Take();
  // The events that start with prefix.
  std::vector<std::string> Only(const std::string& prefix) const;

  void OnConnectedToMaster() override { Add("ConnectedToMaster"); }
  void OnJoinedLobby() override { Add("JoinedLobby"); }
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
  void OnCreatedRoom() override { Add("CreatedRoom"); }
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinedRoom() override { Add("JoinedRoom"); }
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnLeftRoom() override { Add("LeftRoom"); }
  void OnPlayerEnteredRoom(const PlayerInfo& p) override;
  void OnPlayerLeftRoom(const PlayerInfo& p) override;
  void OnMasterClientSwitched(const PlayerInfo& p) override;
  void OnDisconnected(const std::string& reason) override { Add("Disconnected " + reason); }
  void OnInstantiate(const SpawnInfo& s) override;
  void OnNetDestroy(int32_t viewId) override { Add("Destroy " + std::to_string(viewId)); }
  void OnRemoteCall(int32_t viewId, const std::string& method, const std::vector<NetArg>& args,
                    const PlayerInfo& sender) override;
  void OnStateStream(int32_t viewId, const StreamData& values) override;
  void OnServerNotice(const std::string& text) override { Add("Notice " + text); }
  void OnReconnecting() override { Add("Reconnecting"); }
  void OnReconnected() override { Add("Reconnected"); }
  void OnPlayerAway(const PlayerInfo& p, bool away) override {
    Add((away ? "Away " : "Back ") + std::to_string(p.actorNumber));
  }

 private:
  void Add(std::string line);
};

}  // namespace dm::net::test
