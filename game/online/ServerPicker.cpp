/*
 * Moves the network client between servers, keeps the favourites as lines of one preference, and
 * turns the scanner's answers into pings and LAN rooms. Each frame sends requests when they are
 * due, polls the scanner, refreshes the room list and the ping texts from it, and then looks after
 * a room waiting to be joined. Joining a LAN room spans frames: JoinLanRoom switches server and
 * notes the room's name, and JoinWhenArrived joins once that server lists it.
 */
#include "game/online/ServerPicker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/net/EnetTransport.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/online/LobbyClassic.h"
#include "protocol/PlainText.h"
#include "protocol/Protocol.h"

namespace dm {

namespace {

// A LAN room the lobby is moving to must show in that server's list within this time.
constexpr double kLanJoinSeconds = 10.0;
// A favourite that has not answered this long after its first ping reads "no answer".
constexpr double kSilentSeconds = 2.0;

std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// A host name or an IPv4 address: letters, digits, dots and hyphens, as DNS allows.
bool IsHostName(const std::string& host) {
  if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
  // The character is taken as unsigned because isalnum is undefined for negative values, which a
  // plain char can hold.
  return std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}

// Splits at newlines, trims, and drops blank lines. The last line needs no newline: a failed find
// gives npos, which min cuts to the text's size. For "a\n\nb" the cursor goes 0, 2, 3, 5 and the
// result is a, b.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    if (std::string line = Trimmed(text.substr(at, end - at)); !line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

void SetChildText(SceneObject& row, size_t index, const std::string& text) {
  if (SceneObject* child = row.Child(index))
    if (Text* label = child->GetComponent<Text>()) label->text = text;
}

// The button calls back by name, so the method must be one that Reflect registers. Earlier click
// actions are replaced.
void SetClick(SceneObject& row, size_t index, SceneObject& target, const char* method, Value argument) {
  if (SceneObject* child = row.Child(index))
    if (Button* button = child->GetComponent<Button>())
      button->onClick = {WidgetAction{Ref<SceneObject>(&target), "ServerPicker", method, std::move(argument)}};
}

uint16_t PortOf(const std::string& address) {
  std::string host;
  uint16_t port = net::kDefaultPort;
  net::EnetTransport::ParseAddress(address, host, port);
  return port;
}

}  // namespace

void ServerPicker::Reflect(TypeBuilder<ServerPicker>& type) {
  type.Field("serverField", &ServerPicker::serverField)
      .Field("serverStatus", &ServerPicker::serverStatus)
      .Field("favouriteRow", &ServerPicker::favouriteRow)
      .Field("favouriteTemplate", &ServerPicker::favouriteTemplate)
      .Field("favouriteRows", &ServerPicker::favouriteRows)
      .Field("gameVersion", &ServerPicker::gameVersion)
      .Field("keys", &ServerPicker::keys)
      .Field("spanish", &ServerPicker::spanish)
      .Field("english", &ServerPicker::english)
      .Field("lanRoomCount", &ServerPicker::lanRoomCount)
      .Method("Connect", &ServerPicker::Connect)
      .Method("AddFavourite", &ServerPicker::AddFavourite)
      .Method("PickFavourite", &ServerPicker::PickFavourite)
      .Method("RemoveFavourite", &ServerPicker::RemoveFavourite)
      .Method("JoinLanRoom", &ServerPicker::JoinLanRoom);
}

// ----- Texts ----------------------------------------------------------------------------------

std::string ServerPicker::Say(const std::string& key, const std::string& a, const std::string& b) const {
  const auto it = std::find(keys.begin(), keys.end(), key);
  // The key's position picks the text from either language's list, so the three lists must keep
  // the same order. A position past the end, as for an unknown key in lists of equal length, shows
  // the key itself.
  const size_t i = static_cast<size_t>(it - keys.begin());
  const std::vector<std::string>& texts = IsEnglish(world().prefs()) ? english : spanish;
  std::string text = i < texts.size() ? texts[i] : key;
  // Only the first occurrence of each mark is replaced; 3 is the length of a mark. A detail left
  // out is an empty string, so its mark disappears.
  for (const auto& [mark, detail] : {std::pair{"{0}", &a}, std::pair{"{1}", &b}})
    if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, 3, *detail);
  return text;
}

void ServerPicker::ShowStatus(const std::string& text) {
  if (Text* label = serverStatus.get()) label->text = text;
}

std::string ServerPicker::PingText(double ms) {
  if (ms < 0.0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.0f ms", std::max(ms, 0.0));
  return text;
}

std::string ServerPicker::LanPing(const std::string& address) const {
  const net::LanScanner::Server* server = scanner_.Find(address);
  return server ? PingText(server->roundTripMs) : std::string();
}

// ----- The address field ----------------------------------------------------------------------

void ServerPicker::OnStart() {
  // The server the game was started on (--server, DREADMOOR_SERVER or the default).
  if (InputField* field = serverField.get()) field->text = world().net().ServerAddress();
  RebuildFavourites();
}

std::optional<std::string> ServerPicker::FieldAddress() {
  const std::string typed = Trimmed(serverField ? serverField->text : std::string());
  std::string host;
  uint16_t port = 0;
  if (!net::EnetTransport::ParseAddress(typed, host, port) || !IsHostName(host)) {
    ShowStatus(Say("bad_address", net::PlainText(typed, net::kMaxNameBytes)));
    return std::nullopt;
  }
  // Rebuilt from the parsed parts, so the text carries an explicit port. Favourites are compared
  // as strings and rely on this one spelling.
  return host + ":" + std::to_string(port);
}

// True means the client is on that server or has been told to switch, not that the connection is
// up. The current address is used afresh when the client is not connected, so pressing Connect
// again retries.
bool ServerPicker::MoveTo(const std::string& address) {
  net::NetClient& client = world().net();
  if (address == client.ServerAddress() && client.IsConnected()) return true;
  if (!client.UseServer(address)) {
    ShowStatus(Say("no_switch"));
    return false;
  }
  ShowStatus(Say("connecting_to", address));
  if (LobbyClassic* lobby = LobbyClassic::Instance(world())) lobby->ConnectNow();
  return true;
}

void ServerPicker::Connect() {
  if (const auto address = FieldAddress()) {
    if (serverField) serverField->text = *address;
    MoveTo(*address);
  }
}

// ----- Favourites -----------------------------------------------------------------------------

std::vector<std::string> ServerPicker::Favourites() const {
  // Read from the preference at each call, in stored order, without repeats or entries past
  // kMaxFavourites.
  std::vector<std::string> list;
  for (const std::string& line : Lines(GetStringOr(world().prefs(), PrefKeys::FavouriteServers, "")))
    if (std::find(list.begin(), list.end(), line) == list.end() && list.size() < kMaxFavourites) list.push_back(line);
  return list;
}

void ServerPicker::StoreFavourites(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& address : list) text += (text.empty() ? "" : "\n") + address;
  world().prefs().SetString(PrefKeys::FavouriteServers, text);
  // Must follow SetString: the rows are built from the preference, not from list.
  RebuildFavourites();
  nextMeasure_ = 0.0;  // measure the new one at once
}

void ServerPicker::AddFavourite() {
  const auto address = FieldAddress();
  if (!address) return;
  std::vector<std::string> list = Favourites();
  // Tested before the limit, so a known address is reported as known even when the list is full.
  if (std::find(list.begin(), list.end(), *address) != list.end()) return ShowStatus(Say("favourite_known", *address));
  if (list.size() >= kMaxFavourites) return ShowStatus(Say("favourites_full", std::to_string(kMaxFavourites)));
  list.push_back(*address);
  StoreFavourites(list);
  ShowStatus(Say("favourite_added", *address));
}

// The address is this method's own copy, so it outlives the row whose button passed it, which
// StoreFavourites destroys.
void ServerPicker::RemoveFavourite(std::string address) {
  std::vector<std::string> list = Favourites();
  std::erase(list, address);
  StoreFavourites(list);
}

void ServerPicker::PickFavourite(std::string address) {
  if (serverField) serverField->text = address;
  Connect();
}

// The child order of a row is fixed by the indices below: 0 the address, 1 the ping, 2 the pick
// button, 3 the remove button. Without a template row the old rows go and none replace them.
void ServerPicker::RebuildFavourites() {
  for (const Ref<SceneObject>& row : favouriteRows)
    if (row) world().Destroy(row.get());
  favouriteRows.clear();
  if (!favouriteRow) return;
  SceneObject& rowTemplate = *favouriteRow;
  for (const std::string& address : Favourites()) {
    SceneObject* row = world().Instantiate(favouriteTemplate, rowTemplate.localPosition, rowTemplate.localRotation);
    if (!row) continue;
    row->SetParent(rowTemplate.Parent(), false);
    row->localScale = rowTemplate.localScale;
    SetChildText(*row, 0, address);
    SetChildText(*row, 1, "");
    SetClick(*row, 2, object(), "PickFavourite", Value(address));
    SetClick(*row, 3, object(), "RemoveFavourite", Value(address));
    row->SetActive(true);
    favouriteRows.emplace_back(row);
  }
}

// ----- Pings and the LAN ----------------------------------------------------------------------

void ServerPicker::OnFrame() {
  const double now = world().time().unscaledTime;
  if (now >= nextMeasure_) Measure(now);
  // Polled before the lists are refreshed, so they work from this frame's answers. The second
  // argument is three measuring rounds, 3 x 3 = 9 seconds.
  scanner_.Poll(now, 3.0 * kPingSeconds);
  UpdateLanRooms();
  UpdatePings();
  JoinWhenArrived();
}

void ServerPicker::Measure(double now) {
  nextMeasure_ = now + kPingSeconds;
  // The network is searched only by a game that plays on it: an in-process service (a test,
  // a script) broadcasts nothing. The favourites are the player's own: they are always asked.
  const std::string current = world().net().ServerAddress();
  if (!current.empty()) {
    scanner_.Search(net::kDefaultPort, now);
    if (PortOf(current) != net::kDefaultPort) scanner_.Search(PortOf(current), now);
  }
  for (const std::string& address : Favourites()) {
    scanner_.Ping(address, now);
    // try_emplace keeps the first time. Overwriting it every 3 seconds would restart the 2-second
    // silence, and a favourite that stays silent would flicker between blank and "no answer".
    pingedSince_.try_emplace(address, now);
  }
}

void ServerPicker::UpdatePings() {
  const std::vector<std::string> list = Favourites();
  for (size_t i = 0; i < favouriteRows.size() && i < list.size(); ++i) {
    const net::LanScanner::Server* server = scanner_.Find(list[i]);
    const auto since = pingedSince_.find(list[i]);
    // With a first ping at 10.0 the row stays blank until 12.0 and then reads as silent; a server
    // the scanner knows takes precedence over that.
    const bool silent = since != pingedSince_.end() && world().time().unscaledTime - since->second > kSilentSeconds;
    if (favouriteRows[i]) SetChildText(*favouriteRows[i], 1, server ? PingText(server->roundTripMs) : silent ? Say("no_answer") : "");
  }
}

void ServerPicker::UpdateLanRooms() {
  // Rebuilt from scratch each frame, so an index into it holds only until the next one.
  lanRooms_.clear();
  const std::string current = world().net().ServerAddress();
  for (const net::LanScanner::Server& server : scanner_.Servers()) {
    if (!server.found || server.address == current) continue;
    const std::string host = Say("lan_host", net::PlainText(server.answer.serverName, net::kMaxNameBytes), server.address);
    for (const net::LanRoom& room : server.answer.rooms)
      if (room.gameVersion == gameVersion) lanRooms_.push_back({server.address, host, room});
  }
  lanRoomCount = static_cast<int>(lanRooms_.size());
}

void ServerPicker::JoinLanRoom(int index) {
  if (index < 0 || static_cast<size_t>(index) >= lanRooms_.size()) return;
  const LanRoom chosen = lanRooms_[static_cast<size_t>(index)];
  if (serverField) serverField->text = chosen.address;
  if (!MoveTo(chosen.address)) return;
  // Only the name is kept: the room is looked up again in the new server's list. A later choice
  // replaces this one and restarts the 10 seconds.
  pendingRoom_ = chosen.room.name;
  pendingUntil_ = world().time().unscaledTime + kLanJoinSeconds;
}

void ServerPicker::JoinWhenArrived() {
  if (pendingRoom_.empty()) return;
  net::NetClient& client = world().net();
  // The deadline comes first, so the wait ends even if the lobby is not reached: a choice made at
  // 20.0 is given up after 30.0.
  if (world().time().unscaledTime > pendingUntil_) {
    ShowStatus(Say("lan_room_gone", pendingRoom_));
    pendingRoom_.clear();
    return;
  }
  if (!client.InLobby()) return;
  // Until the name turns up, the loop ends without a match and the next frame looks again.
  // Clearing pendingRoom_ on a match keeps the join to one attempt.
  for (const net::RoomInfo& info : client.RoomList()) {
    if (info.name != pendingRoom_) continue;
    if (LobbyClassic* lobby = LobbyClassic::Instance(world())) lobby->JoinRoom(pendingRoom_);
    pendingRoom_.clear();
    return;
  }
}

DM_REGISTER_COMPONENT(ServerPicker)

}  // namespace dm
