#pragma once
// The room chat of a map scene, drawn along the bottom of the screen. A player opens it
// (the touch HUD's "Chat" button, which also opens the on-screen keyboard, or the T key),
// types a line and sends it with Enter; the word filter masks forbidden words and the line
// reaches every client of the room through the remote call "SendMessage", which shows it
// for 30 seconds after the sender's nickname (and " (Host)" for the master client). While
// the chat is open the local avatar's controls are off. The master client removes a player
// from the room with "/kick " and his nickname; the room service carries the kick out.
// Any player mutes another ("/mute", or the name tag's menu): that player's lines are no
// longer shown here, for as long as this client stays in the room; nothing is stored.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/net/NetListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "protocol/PlainText.h"

namespace dm {

class OnScreenKeyboard;
class RoomManager;

// One line on screen and how long it stays.
struct Messages {
  std::string message;
  float seconds = 0.0f;
};

template <>
struct Codec<Messages> {
  static std::string Assign(Messages& out, const Value& v, const ValueContext& ctx);
  static Value Get(const Messages& in);
  static std::string TypeName() { return "chat message"; }
};

class Chat : public Component, public net::NetListener {
  DM_COMPONENT(Chat)
 public:
  static constexpr float kLineSeconds = 30.0f;
  static constexpr const char* kHostTag = " (Host)";
  static constexpr const char* kKickCommand = "/kick ";
  static constexpr const char* kNewMasterNotice = "There is a new master, his name is: ";
  // Shown to the sender alone when a line would come faster than the room service relays.
  static constexpr const char* kNotSentSpanish = "(Mensaje no enviado: espera un momento)";
  static constexpr const char* kNotSentEnglish = "(Message not sent: wait a moment)";

  // The world's chat: the last one created.
  static Chat* m_chat(World& world);

  std::shared_ptr<OnScreenKeyboard> ChatKeyBoard;
  std::vector<Messages> messageslist;
  glm::vec2 scrollPos{0.0f};
  std::string ChatInput;
  bool isChat = false;
  Ref<RoomManager> rm;
  double chatAllowance = net::kChatBurst;
  double chatCheckedAt = 0.0;
  std::vector<std::string> forbiddenwords;
  std::vector<std::string> remplaceText;

  void OnCreate() override;
  void OnFrame() override;
  void OnGui() override;

  // Sends ChatInput with the host tag, unless it is empty.
  void SendChatOnline(std::string master);
  // Handler of "SendMessage"; the room service names the sender.
  void SendMessage(std::string newmessage, std::string compare);
  Routine ClearInput();

  // Room service events.
  void OnMasterClientSwitched(const net::PlayerInfo& newMaster) override;
  void OnLeftRoom() override;
  // A line from the server's operator, shown to everyone with this prefix.
  static constexpr const char* kServerPrefix = "[Server] ";
  void OnServerNotice(const std::string& text) override;
  // The master's own commands, never sent as chat: "/bars" lists the players he removed (each
  // barred from the room while it lives), "/unbar N" lets bar N come back.
  static constexpr const char* kBarsCommand = "/bars";
  static constexpr const char* kUnbarCommand = "/unbar ";
  void OnRoomBars(const std::vector<net::RoomBarInfo>& bars) override;
  // Everyone's own commands, never sent either: "/help" shows the commands, "/players" the
  // players' numbers, "/mute N" and "/unmute N" (N a number or a nickname) hide and show a
  // player's lines.
  static constexpr const char* kHelpCommand = "/help";
  static constexpr const char* kPlayersCommand = "/players";
  static constexpr const char* kMuteCommand = "/mute ";
  static constexpr const char* kUnmuteCommand = "/unmute ";

  // The players (by number) whose lines are not shown.
  std::set<int32_t> muted;
  // Mutes or unmutes another player of the room and says so in the chat; false (and nothing
  // changes) for oneself or a number not in the room.
  bool SetMuted(int32_t actorNumber, bool mute);
  bool IsMuted(int32_t actorNumber) const { return muted.count(actorNumber) > 0; }

 private:
  void Open();
  void Close();
  // Whether the room service would relay one more line of this player now; takes it if so.
  bool TakeChatAllowance();
  void SendLine();
  // A command of this client's own (help, players, mute, a master's bars), handled here;
  // false for any other line.
  bool LocalCommand(const std::string& typed);
  bool BarCommand(const std::string& typed);
  bool MuteCommand(const std::string& typed);
  void ShowHelp();
  void ShowPlayers();
  // Says a line in this chat only, in the player's language.
  void Note(const std::string& spanish, const std::string& english);
  void HoldControls();
  void AgeMessages(float dt);
  void DrawMessages();

  int chatHeight = 300;
  bool created_ = false;
};

}  // namespace dm
