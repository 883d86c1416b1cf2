#pragma once
// The lobby's choice of room server: an address field ("host:port", checked before use), the
// player's favourite servers (kept in the preferences, each with its round trip, measured by
// a small ping every few seconds), and the rooms of servers on the local network, found by a
// broadcast query (engine/net/LanScanner.h). The lobby lists those rooms beside the server's
// and joins one through JoinLanRoom, which moves to that server first.
//
// The texts the player reads come from the scene in both languages (keys, spanish, english:
// written by the language generator); "{0}" and "{1}" in a text take the message's details.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/LanScanner.h"
#include "engine/scene/Component.h"

namespace dm {

class InputField;
class SceneObject;
class Text;

class ServerPicker : public Component {
  DM_COMPONENT(ServerPicker)
 public:
  // One room of a LAN server, as the lobby lists it.
  struct LanRoom {
    std::string address;  // the server's "host:port"
    std::string host;     // what the row shows of the server: its name and address
    net::LanRoom room;
  };

  Ref<InputField> serverField;
  Ref<Text> serverStatus;
  Ref<SceneObject> favouriteRow;  // the row template: inactive, under the favourites' container
  std::string favouriteTemplate = "FavouriteRow";
  std::vector<Ref<SceneObject>> favouriteRows;
  std::string gameVersion = "v1.5";
  std::vector<std::string> keys, spanish, english;
  int lanRoomCount = 0;  // LanRooms().size(), for probes

  static constexpr size_t kMaxFavourites = 6;
  static constexpr double kPingSeconds = 3.0;

  void OnStart() override;
  void OnFrame() override;

  // The field's address, or the reason it is none (shown under the field); nothing changes then.
  std::optional<std::string> FieldAddress();
  // Buttons: connect to the field's server, keep it as a favourite, and a favourite row's own.
  void Connect();
  void AddFavourite();
  void PickFavourite(std::string address);
  void RemoveFavourite(std::string address);
  void JoinLanRoom(int index);

  std::vector<std::string> Favourites() const;
  // What the LAN answered, of this game's version, without the server the lobby is on.
  const std::vector<LanRoom>& LanRooms() const { return lanRooms_; }
  // The round trip of a LAN server's last answer, as the room list shows it.
  std::string LanPing(const std::string& address) const;
  // "23 ms" for a round trip (empty while unknown).
  static std::string PingText(double ms);
  // A text of the scene's table in the player's language, with its details filled in.
  std::string Say(const std::string& key, const std::string& a = {}, const std::string& b = {}) const;
  void ShowStatus(const std::string& text);

 private:
  bool MoveTo(const std::string& address);
  void StoreFavourites(const std::vector<std::string>& list);
  void RebuildFavourites();
  void Measure(double now);
  void UpdateLanRooms();
  void UpdatePings();
  void JoinWhenArrived();

  net::LanScanner scanner_;
  std::vector<LanRoom> lanRooms_;
  double nextMeasure_ = 0.0;
  std::string pendingRoom_;  // a LAN room to join once the lobby of its server is reached
  double pendingUntil_ = 0.0;
  std::map<std::string, double> pingedSince_;  // when each favourite was first asked
};

}  // namespace dm
