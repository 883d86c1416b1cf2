#include "game/online/Chat.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/render/Display.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/GuiCanvas.h"
#include "game/common/PlayerControl.h"
#include "game/common/Prefs.h"
#include "game/online/ChatFilter.h"
#include "game/online/RoomManager.h"
#include "game/common/WireContract.h"
#include "protocol/PlainText.h"

namespace dm {

std::string Codec<Messages>::Assign(Messages& out, const Value& v, const ValueContext& ctx) {
  if (!v.IsMap()) return "expected a chat message {message, seconds}, got " + v.Describe();
  Messages m;
  if (const Value* text = v.Find("message"))
    if (auto e = Codec<std::string>::Assign(m.message, *text, ctx); !e.empty()) return "message: " + e;
  if (const Value* seconds = v.Find("seconds"))
    if (auto e = Codec<float>::Assign(m.seconds, *seconds, ctx); !e.empty()) return "seconds: " + e;
  out = std::move(m);
  return {};
}

Value Codec<Messages>::Get(const Messages& in) {
  return Value(Value::Map{{"message", Value(in.message)}, {"seconds", Value(in.seconds)}});
}

void Chat::Reflect(TypeBuilder<Chat>& type) {
  type.Field("messageslist", &Chat::messageslist)
      .Field("scrollPos", &Chat::scrollPos)
      .Field("ChatInput", &Chat::ChatInput)
      .Field("isChat", &Chat::isChat)
      .Field("rm", &Chat::rm)
      .Field("forbiddenwords", &Chat::forbiddenwords)
      .Field("remplaceText", &Chat::remplaceText)
      .Method("SendChatOnline", &Chat::SendChatOnline)
      .Method("SendMessage", &Chat::SendMessage)
      .Method("ClearInput", &Chat::ClearInput);
}

namespace {

// The control of the chat's text field.
constexpr const char* kInputControl = "ChatI";
constexpr float kLineHeight = 22.0f;
constexpr float kLineSpacing = 5.0f;
// The map's HUD keeps the bottom of the screen (health, battery and stamina at the left, the
// ammunition at the right, up to 110 interface units high): the chat stands on top of it.
constexpr float kHudBand = 110.0f;

float HudBand(const Display& display) { return kHudBand * CanvasScale(display.width, display.height); }

// What a player wrote, as the chat shows it: plain text of bounded length.
std::string Shown(const std::string& text, size_t maxChars) { return net::PlainText(text, maxChars); }

}  // namespace

Chat* Chat::m_chat(World& world) {
  Chat* last = nullptr;
  for (Component* c : world.FindComponents(StaticType(), true)) {
    auto* chat = static_cast<Chat*>(c);
    if (chat->created_ && !chat->IsDestroyed()) last = chat;
  }
  return last;
}

void Chat::OnCreate() {
  created_ = true;
  if (forbiddenwords.size() != remplaceText.size())
    world().log().Line("The chat's word list has " + std::to_string(forbiddenwords.size()) + " words and " +
                       std::to_string(remplaceText.size()) + " replacements; the extra entries are ignored");
}

// ----- Opening, closing and the controls ------------------------------------------------------

void Chat::Open() {
  isChat = true;
  StartRoutine(ClearInput());
}

void Chat::Close() {
  isChat = false;
  if (ChatKeyBoard) ChatKeyBoard->Close();
  ChatKeyBoard.reset();
}

Routine Chat::ClearInput() {
  // The key that opened the chat may still be typed into the field in the same frame.
  co_await WaitSeconds(0.01f);
  ChatInput.clear();
}

void Chat::OnFrame() {
  if (!isChat && world().input().GetButtonDown("Chat")) {
    Open();
    // Typed on screen only where the touch controls are: a keyboard types into the field.
    if (world().input().touchHud) ChatKeyBoard = world().canvas().OpenKeyboard(ChatInput);
  }
  HoldControls();
  AgeMessages(world().time().deltaTime);
}

void Chat::HoldControls() {
  // The pause menu holds the controls while it is open; otherwise the chat does, every frame.
  RoomManager* room = rm.get();
  if (!room || room->isPause) return;
  if (SceneObject* avatar = room->playerAvatar.get()) PlayerControl::SetOnline(*avatar, !isChat);
}

void Chat::AgeMessages(float dt) {
  for (Messages& m : messageslist) m.seconds -= dt;
  std::erase_if(messageslist, [](const Messages& m) { return m.seconds <= 0.0f; });
}

// ----- Drawing and typing ---------------------------------------------------------------------

void Chat::OnGui() {
  GuiCanvas& gui = world().canvas();
  Input& input = world().input();
  const auto height = static_cast<float>(world().display().height);
  if (isChat) {
    gui.FocusControl(kInputControl);
    gui.TextField(kInputControl, {5.0f, height - HudBand(world().display()) - 35.0f, 400.0f, 30.0f}, ChatInput,
                  net::kMaxChatChars);
  } else if (gui.FocusedControl() == kInputControl) {
    gui.FocusControl({});
  }
  if (isChat && input.GetKeyDown("return")) {
    SendLine();
  } else if (isChat && ChatKeyBoard) {
    ChatInput = ChatKeyBoard->text;
    if (ChatKeyBoard->done) SendLine();
  }
  // "Cancel" closes the chat without sending; the match manager saw it open this frame and
  // left its pause menu shut.
  if (isChat && input.GetButtonDown("Cancel")) {
    ChatInput.clear();
    Close();
  }
  DrawMessages();
}

void Chat::DrawMessages() {
  GuiCanvas& gui = world().canvas();
  const auto width = static_cast<float>(world().display().width);
  const auto height = static_cast<float>(world().display().height);
  const GuiRect area{5.0f, height - HudBand(world().display()) - static_cast<float>(chatHeight) - 50.0f, width,
                     static_cast<float>(chatHeight) + 10.0f};
  // The lines sit at the bottom of the area, the newest last; the oldest leave at the top.
  float y = area.y + area.height;
  for (auto it = messageslist.rbegin(); it != messageslist.rend(); ++it) {
    y -= kLineHeight + kLineSpacing;
    if (y < area.y) break;
    const GuiRect line{area.x, y, area.width - 10.0f, kLineHeight};
    gui.Box(line);
    gui.Label({line.x + 10.0f, line.y, line.width - 10.0f, line.height}, it->message);
  }
}

// ----- Sending and receiving ------------------------------------------------------------------

void Chat::SendLine() {
  net::NetClient& client = world().net();
  const std::string typed = Shown(ChatInput, net::kMaxChatChars);
  if (LocalCommand(typed)) {
    ChatInput.clear();
    Close();
    return;
  }
  SendChatOnline(client.IsMasterClient() ? kHostTag : "");
  // The room service removes the player; it checks that the order comes from the master.
  // The nickname is the one typed, before the filter, so a forbidden word in a nickname
  // cannot shield its player.
  const std::string kick = kKickCommand;
  if (client.IsMasterClient() && typed.size() > kick.size() && typed.compare(0, kick.size(), kick) == 0)
    client.KickPlayer(typed.substr(kick.size()));
  Close();
}

void Chat::SendChatOnline(std::string master) {
  ChatInput = FilterWords(Shown(ChatInput, net::kMaxChatChars), forbiddenwords, remplaceText);
  if (ChatInput.empty()) return;
  // A line the room service would drop is held back and said so; the text stays in the field
  // to be sent again a moment later.
  if (!TakeChatAllowance()) {
    messageslist.push_back({IsEnglish(world().prefs()) ? kNotSentEnglish : kNotSentSpanish, kLineSeconds});
    return;
  }
  wire::Send(world().netBridge(), object(), "SendMessage", {ChatInput, master});
  ChatInput.clear();
}

// The same allowance as the room service keeps for each player: a burst, then a steady rate.
bool Chat::TakeChatAllowance() {
  if (world().net().OfflineMode()) return true;  // no room service in between
  const double now = world().time().unscaledTime;
  chatAllowance = std::min(net::kChatBurst, chatAllowance + (now - chatCheckedAt) * net::kChatLinesPerSecond);
  chatCheckedAt = now;
  if (chatAllowance < 1.0) return false;
  chatAllowance -= 1.0;
  return true;
}

void Chat::SendMessage(std::string newmessage, std::string compare) {
  const net::PlayerInfo& sender = world().netBridge().CallSender();
  const std::string text = Shown(newmessage, net::kMaxChatChars);
  if (text.empty()) return;
  // The tag claims the sender is the host: shown only when the room service agrees.
  if (IsMuted(sender.actorNumber)) return;
  const std::string tag = compare == kHostTag && sender.isMasterClient ? kHostTag : "";
  messageslist.push_back({Shown(sender.nickName, net::kMaxNameBytes) + tag + ": " + text, kLineSeconds});
}

void Chat::OnMasterClientSwitched(const net::PlayerInfo& newMaster) {
  if (!newMaster.isLocal) return;
  TakeChatAllowance();  // the notice is a chat line like any other to the room service
  wire::Send(world().netBridge(), object(), "SendMessage",
             {std::string(kNewMasterNotice) + newMaster.nickName, std::string(kHostTag)});
}

void Chat::OnLeftRoom() {
  messageslist.clear();
  muted.clear();  // numbers belong to the room just left
}

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The player a command names: his number, else his nickname (unique within the room).
std::optional<net::PlayerInfo> NamedPlayer(const net::NetClient& client, const std::string& who) {
  const std::vector<net::PlayerInfo> players = client.PlayerList();
  for (const net::PlayerInfo& p : players)
    if (std::to_string(p.actorNumber) == who) return p;
  for (const net::PlayerInfo& p : players)
    if (p.nickName == who) return p;
  return std::nullopt;
}

}  // namespace

void Chat::Note(const std::string& spanish, const std::string& english) {
  messageslist.push_back({IsEnglish(world().prefs()) ? english : spanish, kLineSeconds});
}

bool Chat::LocalCommand(const std::string& typed) {
  if (typed == kHelpCommand) {
    ShowHelp();
    return true;
  }
  if (typed == kPlayersCommand) {
    ShowPlayers();
    return true;
  }
  return MuteCommand(typed) || BarCommand(typed);
}

void Chat::ShowHelp() {
  Note("Órdenes: /players (los números), /mute N y /unmute N (N: número o nombre)",
       "Commands: /players (their numbers), /mute N and /unmute N (N: number or name)");
  if (world().net().IsMasterClient())
    Note("Anfitrión: /kick NOMBRE, /bars (los expulsados), /unbar N", "Host: /kick NAME, /bars (those removed), /unbar N");
}

void Chat::ShowPlayers() {
  std::string list;
  for (const net::PlayerInfo& p : world().net().PlayerList()) {
    list += (list.empty() ? " " : "; ") + std::to_string(p.actorNumber) + " " + Shown(p.nickName, net::kMaxNameBytes);
    if (p.isMasterClient) list += kHostTag;
    if (IsMuted(p.actorNumber)) list += IsEnglish(world().prefs()) ? " (muted)" : " (silenciado)";
  }
  Note("Jugadores:" + list, "Players:" + list);
}

bool Chat::MuteCommand(const std::string& typed) {
  const bool mute = StartsWith(typed, kMuteCommand);
  if (!mute && !StartsWith(typed, kUnmuteCommand)) return false;
  const std::string who = typed.substr(std::string(mute ? kMuteCommand : kUnmuteCommand).size());
  const auto player = NamedPlayer(world().net(), who);
  if (!player || player->isLocal) {
    Note("No hay otro jugador \"" + who + "\" (/players los lista)", "No other player \"" + who + "\" (/players lists them)");
    return true;
  }
  SetMuted(player->actorNumber, mute);
  return true;
}

bool Chat::SetMuted(int32_t actorNumber, bool mute) {
  const auto player = world().net().FindPlayer(actorNumber);
  if (!player || player->isLocal) return false;
  const std::string name = Shown(player->nickName, net::kMaxNameBytes);
  if (mute) {
    muted.insert(actorNumber);
    Note(name + " silenciado: no verás sus mensajes", name + " muted: you will not see his lines");
  } else {
    muted.erase(actorNumber);
    Note(name + " ya no está silenciado", name + " unmuted");
  }
  return true;
}

bool Chat::BarCommand(const std::string& typed) {
  net::NetClient& client = world().net();
  if (!client.IsMasterClient()) return false;
  const std::string unbar = kUnbarCommand;
  if (typed == kBarsCommand) return client.ListBars();
  if (StartsWith(typed, unbar)) {
    return client.LiftBar(std::atoi(typed.c_str() + unbar.size()));
  }
  return false;
}

void Chat::OnRoomBars(const std::vector<net::RoomBarInfo>& bars) {
  const bool english = IsEnglish(world().prefs());
  std::string line = bars.empty() ? (english ? "No one is barred" : "Nadie está vetado") : (english ? "Barred:" : "Vetados:");
  for (const net::RoomBarInfo& bar : bars) line += " " + std::to_string(bar.id) + " " + Shown(bar.nickName, net::kMaxNameBytes) + ";";
  if (!bars.empty()) line.pop_back();
  messageslist.push_back({line, kLineSeconds});
}

void Chat::OnServerNotice(const std::string& text) {
  messageslist.push_back({kServerPrefix + Shown(text, net::kMaxChatChars), kLineSeconds});
}

DM_REGISTER_COMPONENT(Chat)

}  // namespace dm
