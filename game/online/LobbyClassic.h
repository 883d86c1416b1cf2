#pragma once
// The online lobby of the scene "Conexion": connects to the room service, keeps the list of
// open rooms on screen, creates a room with the create-room panel's settings or joins a listed
// one, and loads the room's map with the incoming messages held until the map is ready.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/net/NetListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class SceneObject;
class InputField;
class Slider;
class Text;
class Image;

class LobbyClassic : public Component, public net::NetListener {
  DM_COMPONENT(LobbyClassic)
 public:
  // The live lobby of a world (each world has its own), or nullptr.
  static LobbyClassic* Instance(World& world);

  std::vector<Ref<SceneObject>> rooms;
  Ref<SceneObject> room;          // the row template: inactive, under the list container
  std::string roomTemplate = "RoomRow";  // the template file the rows are made from
  std::string gameVersion = "v1.5";
  Ref<InputField> roomName;
  Ref<Slider> difficulty;
  Ref<Text> difficultytype;
  Ref<InputField> playerName;
  Ref<SceneObject> connectedlabel, ncr, mainlobby, createroommenu;
  uint8_t maxPlayers = 6;
  std::string gameMode = "Classic";
  bool createroom = false;
  int ambient = 0;
  std::string map = "Wiki";
  std::string ambientname = "Dawn";
  Ref<SceneObject> LoadingObj;
  Ref<Text> tipslabel, ambientlabelselect;
  std::vector<std::string> allTips, spanish, english;
  int tipselect = 0;
  Ref<Slider> Loadingbar;
  Ref<Image> Loadingpreview;
  std::vector<Picture> allpreviewsloading;

  LobbyClassic();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void CreateRoomMenu() { createroom = true; }
  void MainLobby() { createroom = false; }
  void MapName(std::string mapname1) { map = std::move(mapname1); }
  void AmbientName(std::string ambientname1) { ambientname = std::move(ambientname1); }
  void AmbientType(int ambient1) { ambient = ambient1; }
  void GameMode(std::string gm) { gameMode = std::move(gm); }
  void Back();  // to the main menu
  // Connects at once (the player chose another server), without waiting for the retry.
  void ConnectNow();
  void CreateRoom();
  void JoinRoom(std::string newRoomName);
  Routine LoadMap(std::string LevelName);

  // Room service events.
  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnPlayerEnteredRoom(const net::PlayerInfo& player) override;
  void OnDisconnected(const std::string& reason) override;

 private:
  void LeaveOnCancel();
  void KeepConnected();
  void ShowStatus(const std::string& spanish, const std::string& english);
  void UpdateNoRoomsIndicator();
  void UpdateDifficultyLabel();
  void RebuildRoomList();
  // A row of the room list from the template, under the template's parent.
  SceneObject* MakeRow(const std::string& name, const std::string& mode, const std::string& ambience,
                       const std::string& map, const std::string& players, const std::string& host);
  // The round trip shown in the server's rows (the lobby connection's), every frame.
  void UpdatePings();
  void DressLoadingScreen();

  bool isInstance_ = false;
  // After a failed connection the lobby waits before the next attempt (unscaled seconds).
  static constexpr double kRetrySeconds = 5.0;
  double nextAttempt_ = 0.0;
  // Set once this lobby has asked for a connection: a disconnection from before it (the menu
  // ends the last room's connection) is no failed attempt and must not delay the first one.
  bool connecting_ = false;
  // What the list was built from: a change of either count rebuilds it.
  size_t listedServerRooms_ = 0, listedLanRooms_ = 0;
  std::string listedServer_;
};

}  // namespace dm
