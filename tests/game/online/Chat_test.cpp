// The room chat: its word filter, what opening it does to the player's controls, how long a
// line stays, what a line may contain when shown, and the line of a new master client.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "OnlineWorlds.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/NetBridge.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/GuiCanvas.h"
#include "game/common/PrefKeys.h"
#include "game/online/Chat.h"
#include "game/online/ChatFilter.h"
#include "game/online/PlayerNameGUI.h"
#include "game/online/RoomManager.h"
#include "game/common/WireContract.h"
#include "game/player/FPSInputController.h"
#include "game/player/PlayerSprint.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

TEST(ChatFilter, MasksExactCaseEvenInsideWordsAndLaterEntriesSeeEarlierResults) {
  const std::vector<std::string> words = {"ab", "cd", "", "zz"};
  const std::vector<std::string> replacements = {"c", "X", "never", "zzz"};
  struct Case {
    const char* line;
    const char* filtered;
  } cases[] = {
      {"ab", "c"},
      {"xaby ab", "xcy c"},       // inside a longer word, every occurrence
      {"AB Ab aB", "AB Ab aB"},   // forms not listed pass
      {"abd", "X"},               // "ab" leaves "cd", which the next entry masks
      {"zz", "zzz"},              // a replacement is not searched again by its own entry
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterWords(c.line, words, replacements), c.filtered) << c.line;
}

// A player in the offline match: one client, master of its own room, in the map "Wiki".
class ChatAlone : public ::testing::Test {
 protected:
  ChatAlone() {
    world.prefs().SetString(PrefKeys::GameMode, "Classic");
    world.net().SetOfflineMode(true);
    world.net().SetNickName("Uno");
    world.net().CreateRoom("SinglePlayer");
    EXPECT_EQ(world.scenes().LoadSceneNow("Wiki"), "");
    Frames(2);
    chat = Chat::m_chat(world);
    manager = world.FindComponent<RoomManager>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 50.0f);
  }
  void Key(const char* key) {
    world.input().SetKey(key, true);
    Frames(1);
    world.input().SetKey(key, false);
  }
  void Type(const std::string& text) {
    world.input().AddText(text);
    Frames(1);
  }
  void Say(const std::string& line) {
    Key("t");
    Frames(1);
    Type(line);
    Key("return");
  }
  bool Controls() {
    SceneObject& avatar = *manager->playerAvatar;
    return avatar.GetComponent<FPSInputController>()->IsActive() && avatar.GetComponent<PlayerSprint>()->IsActive();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const Messages& m : chat->messageslist) out.push_back(m.message);
    return out;
  }

  World world;
  Chat* chat = nullptr;
  RoomManager* manager = nullptr;
};

TEST_F(ChatAlone, TheMapsWordListMasksItsFormsAndLetsOthersPass) {
  ASSERT_NE(chat, nullptr);
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"MIERDA", "Uno (Host): ******"},
      {"mIeRdA", "Uno (Host): mIeRdA"},
      {"hijoputa", "Uno (Host): hijo****"},
      {"COÑO y Coño", "Uno (Host): COÑO y ****"},
      {"DREADMOORDUZED", "Uno (Host): REGENERADO"},
      {"soy Duzed Offalad", "Uno (Host): soy Regenerado"},
      {"Dreadmoor", "Uno (Host): *********"},
  };
  for (const Case& c : cases) {
    chat->messageslist.clear();
    Say(c.typed);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.shown}) << c.typed;
  }
}

// The lines and the typing field stand above the HUD's bottom band, on a wide screen and on a
// small one alike: neither hides the health, the bars or the ammunition.
TEST_F(ChatAlone, ItsLinesAndFieldLeaveTheHudClear) {
  const char* hud[] = {"Health", "BT_Slider", "Batteries", "Sprint", "Ammo", "9mm"};
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{640, 480}}) {
    world.display().SetResolution(w, h, false);
    Say("uno");
    Say("dos");
    Key("t");
    Frames(1);
    Canvas* canvas = world.FindObject("HUD")->GetComponent<Canvas>();
    canvas->Layout();
    const float scale = CanvasScale(w, h);
    for (const GuiItem& item : world.canvas().Items()) {
      if (item.kind != GuiItem::Kind::Box && item.kind != GuiItem::Kind::TextField) continue;
      for (const char* name : hud) {
        const UiNode* node = canvas->NodeOf(world.FindObject(name));
        ASSERT_NE(node, nullptr) << name;
        const float top = node->rect.min.y * scale;
        EXPECT_LE(item.rect.y + item.rect.height, top) << w << "x" << h << ": the chat covers " << name;
      }
    }
    Key("return");
  }
}

TEST_F(ChatAlone, WhileOpenTheChatTakesTheKeysAndThePlayerHasNoControls) {
  ASSERT_TRUE(manager && manager->playerAvatar);
  EXPECT_TRUE(Controls());
  Key("t");  // the GUI pass opens the chat; from the next frame on it holds the controls
  EXPECT_TRUE(chat->isChat);
  Frames(1);
  EXPECT_FALSE(Controls());
  Type("wat");  // would be walking keys for the player
  Key("t");     // T types its letter while the chat is open
  Type("t");
  EXPECT_EQ(chat->ChatInput, "watt");
  EXPECT_FALSE(Controls());
  // "Cancel" closes the chat, unsent, and does not open the pause menu.
  world.input().SetButton("Cancel", true);
  Frames(1);
  world.input().SetButton("Cancel", false);
  EXPECT_FALSE(chat->isChat);
  EXPECT_FALSE(manager->isPause);
  EXPECT_TRUE(chat->messageslist.empty());
  Frames(1);
  EXPECT_TRUE(Controls());
  // With the chat shut, "Cancel" is the pause menu's again, and the pause holds the controls.
  world.input().SetButton("Cancel", true);
  Frames(1);
  world.input().SetButton("Cancel", false);
  Frames(1);
  EXPECT_TRUE(manager->isPause);
  EXPECT_FALSE(Controls());
}

TEST_F(ChatAlone, EnterOnAnEmptyLineClosesTheChatAndSendsNothing) {
  Key("t");
  Frames(1);
  Key("return");
  EXPECT_FALSE(chat->isChat);
  EXPECT_TRUE(chat->messageslist.empty());
}

TEST_F(ChatAlone, ALineStaysThirtySeconds) {
  Say("hola");
  ASSERT_EQ(Lines(), std::vector<std::string>{"Uno (Host): hola"});
  Frames(static_cast<int>(29.9f * 50));
  EXPECT_EQ(chat->messageslist.size(), 1u);
  Frames(10);
  EXPECT_TRUE(chat->messageslist.empty());
}

TEST_F(ChatAlone, TheTouchButtonOpensTheKeyboardAndItsTextIsTheLine) {
  world.input().touchHud = true;
  world.input().SetButton("Chat", true);
  Frames(1);
  world.input().SetButton("Chat", false);
  ASSERT_TRUE(chat->isChat);
  ASSERT_TRUE(chat->ChatKeyBoard);
  Frames(1);
  Type("desde el teléfono");
  EXPECT_EQ(chat->ChatInput, "desde el teléfono");
  Key("return");  // the keyboard's own "done"
  EXPECT_FALSE(chat->isChat);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Uno (Host): desde el teléfono"});
  EXPECT_FALSE(world.canvas().Keyboard()->active);
}

TEST_F(ChatAlone, TheKickOfOnesOwnNicknameLeavesTheRoom) {
  Say("/kick Uno");
  EXPECT_FALSE(world.net().InRoom());
  for (int i = 0; i < 200 && world.scenes().ActiveSceneName() != "MENU"; ++i) Frames(1);
  EXPECT_EQ(world.scenes().ActiveSceneName(), "MENU");
}

// Two players in one room over the in-process service, without the lobby.
class ChatTogether : public ::testing::Test {
 protected:
  ChatTogether() : net(2) {
    Enter(net[0], "Uno", true);
    Enter(net[1], "Dos", false);
    net.Frames(3);
  }
  void Enter(World& w, const char* nick, bool create) {
    w.net().SetNickName(nick);
    ASSERT_TRUE(w.net().ConnectUsingSettings("v1.5"));
    ASSERT_TRUE(net.FramesUntil([&] { return w.net().InLobby(); }));
    if (create)
      w.net().CreateRoom("Room");
    else
      w.net().JoinRoom("Room");
    ASSERT_TRUE(net.FramesUntil([&] { return w.net().InRoom(); }));
    ASSERT_EQ(w.scenes().LoadSceneNow("Wiki"), "");
  }
  static std::vector<std::string> Lines(World& w) {
    std::vector<std::string> out;
    for (const Messages& m : Chat::m_chat(w)->messageslist) out.push_back(m.message);
    return out;
  }
  // Types a line into w's chat and sends it.
  void Type(World& w, const std::string& line) {
    auto key = [&](const char* k) {
      w.input().SetKey(k, true);
      net.Frames(1);
      w.input().SetKey(k, false);
      net.Frames(1);
    };
    key("t");
    w.input().AddText(line);
    net.Frames(1);
    key("return");
    net.Frames(3);
  }
  // A "SendMessage" as any client could make it, past its own chat's checks.
  static void Raw(World& w, const std::string& text, const std::string& tag) {
    ASSERT_TRUE(wire::Send(w.netBridge(), Chat::m_chat(w)->object(), "SendMessage", {text, tag}));
  }

  OnlineWorlds net;
};

TEST_F(ChatTogether, ALineIsShownAsPlainTextAndOnlyTheMasterIsTaggedHost) {
  Raw(net[1], "una\nlínea\u202E al revés", " (Host)");
  Raw(net[1], "", "");
  net.Frames(2);
  Raw(net[0], "del anfitrión", " (Host)");
  net.Frames(2);
  const std::vector<std::string> expected = {"Dos: unalínea al revés", "Uno (Host): del anfitrión"};
  EXPECT_EQ(Lines(net[0]), expected);
  EXPECT_EQ(Lines(net[1]), expected);
}

TEST_F(ChatTogether, TheOperatorsNoticeReachesEveryChatMarkedAsTheServers) {
  EXPECT_EQ(net.Hub().Service().Notice("Restart at noon\n\x1b[2J"), 2u);
  net.Frames(3);
  const std::vector<std::string> expected = {"[Server] Restart at noon[2J"};
  EXPECT_EQ(Lines(net[0]), expected);
  EXPECT_EQ(Lines(net[1]), expected);
}

TEST_F(ChatTogether, TheMasterListsAndLiftsTheBarsOfThoseHeRemovedWithoutTellingTheRoom) {
  World& host = net[0];
  auto type = [&](const std::string& line) { Type(host, line); };
  type("/kick Dos");
  ASSERT_TRUE(net.FramesUntil([&] { return !net[1].net().InRoom(); }));
  type("/bars");
  EXPECT_EQ(Lines(host).back(), "Vetados: 1 Dos");
  // He comes back under the same name, on a connection of his own.
  net::NetClient& dos = net.AddClient();
  dos.SetNickName("Dos");
  ASSERT_TRUE(dos.ConnectUsingSettings("v1.5"));
  ASSERT_TRUE(net.FramesUntil([&] { return dos.InLobby(); }));
  dos.JoinRoom("Room");
  net.Frames(5);
  EXPECT_FALSE(dos.InRoom()) << "barred";
  EXPECT_TRUE(dos.InLobby());
  type("/unbar 1");
  type("/bars");
  EXPECT_EQ(Lines(host).back(), "Nadie está vetado");
  for (const std::string& line : Lines(host)) EXPECT_EQ(line.find("/bars"), std::string::npos) << "never sent as chat";
  dos.JoinRoom("Room");
  EXPECT_TRUE(net.FramesUntil([&] { return dos.InRoom(); }));
}

TEST_F(ChatTogether, ALineTooFastForTheRoomIsHeldBackAndTheSenderIsToldSo) {
  Chat& mine = *Chat::m_chat(net[1]);
  auto say = [&](const std::string& text) {
    mine.ChatInput = text;
    mine.SendChatOnline("");
    net.Frames(2);
  };
  for (int i = 1; i <= 6; ++i) say("linea " + std::to_string(i));
  const std::vector<std::string> relayed = {"Dos: linea 1", "Dos: linea 2", "Dos: linea 3", "Dos: linea 4",
                                            "Dos: linea 5"};
  EXPECT_EQ(Lines(net[0]), relayed) << "the room relays the burst";
  std::vector<std::string> seen = relayed;
  seen.push_back(Chat::kNotSentSpanish);
  EXPECT_EQ(Lines(net[1]), seen) << "the sender sees that the sixth was not sent";
  EXPECT_EQ(mine.ChatInput, "linea 6") << "and keeps it to send again";
  // A second later (the in-process room service keeps real time) it takes one more line.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  net.Frames(70);
  mine.SendChatOnline("");
  net.Frames(2);
  EXPECT_EQ(Lines(net[0]).back(), "Dos: linea 6");
  EXPECT_EQ(Lines(net[1]).back(), "Dos: linea 6");
}

TEST_F(ChatTogether, WhenTheMasterLeavesTheNewOneSaysSo) {
  net[0].net().LeaveRoom();
  net.Frames(3);
  EXPECT_EQ(Lines(net[1]),
            std::vector<std::string>{"Dos (Host): There is a new master, his name is: Dos"});
}

// Muting is this client's own: the muted player's lines stop here (his own chat and the
// others' still show them), the commands never travel as chat, and unmuting shows his next
// line. Numbers and nicknames both name a player; oneself and strangers are refused.
TEST_F(ChatTogether, AMutedPlayersLinesAreNotShownUntilHeIsUnmuted) {
  World& uno = net[0];
  Type(uno, "/mute Dos");
  EXPECT_EQ(Lines(uno).back(), "Dos silenciado: no verás sus mensajes");
  Raw(net[1], "primera", "");
  net.Frames(3);
  EXPECT_EQ(Lines(net[1]).back(), "Dos: primera");
  for (const std::string& line : Lines(uno)) EXPECT_EQ(line.find("primera"), std::string::npos);
  Type(uno, "/players");
  EXPECT_EQ(Lines(uno).back(), "Jugadores: 1 Uno (Host); 2 Dos (silenciado)");
  struct Case {
    const char* typed;
    const char* said;
  } refused[] = {
      {"/mute Uno", "No hay otro jugador \"Uno\" (/players los lista)"},
      {"/mute 9", "No hay otro jugador \"9\" (/players los lista)"},
  };
  for (const Case& c : refused) {
    Type(uno, c.typed);
    EXPECT_EQ(Lines(uno).back(), c.said);
  }
  Type(uno, "/unmute 2");
  EXPECT_EQ(Lines(uno).back(), "Dos ya no está silenciado");
  Raw(net[1], "segunda", "");
  net.Frames(3);
  EXPECT_EQ(Lines(uno).back(), "Dos: segunda");
  for (const std::string& line : Lines(net[1])) EXPECT_EQ(line.find('/'), std::string::npos) << line;
}

TEST_F(ChatTogether, TheHelpNamesTheCommandsAndTheHostsOwnOnlyToTheHost) {
  net[1].prefs().SetInt(PrefKeys::LanguajeID, 1);
  Type(net[0], "/help");
  Type(net[1], "/help");
  EXPECT_EQ(Lines(net[0]).size(), 2u);
  EXPECT_NE(Lines(net[0]).back().find("/kick"), std::string::npos);
  EXPECT_EQ(Lines(net[1]), std::vector<std::string>{
                               "Commands: /players (their numbers), /mute N and /unmute N (N: number or name)"});
}

// The name tag's menu over another player: its digit keys mute, unmute and (for the master)
// kick him; the menu shuts after each choice.
TEST_F(ChatTogether, TheNameTagsMenuMutesUnmutesAndKicks) {
  World& uno = net[0];
  PlayerNameGUI* dos = nullptr;
  for (Component* c : uno.FindComponents(PlayerNameGUI::StaticType(), true))
    if (!uno.netBridge().IsMine(c->object())) dos = static_cast<PlayerNameGUI*>(c);
  ASSERT_TRUE(dos);
  ASSERT_TRUE(net.FramesUntil([&] { return dos->owner == 2; }, 100));
  Camera* view = Camera::Main(uno);
  ASSERT_TRUE(view);
  SceneObject* camera = &view->object();
  auto choose = [&](const char* key) {
    // The other avatar stands in front of the view while the menu is worked.
    dos->object().SetPosition(camera->Position() + camera->Forward() * 6.0f);
    dos->menuOpen = true;
    uno.input().SetKey(key, true);
    uno.Step(OnlineWorlds::kFrame);
    uno.input().SetKey(key, false);
    net.Frames(3);
    EXPECT_FALSE(dos->menuOpen) << key;
  };
  // The other avatar stands still in front of the crosshair, its tag on the view's line, at
  // the start of every frame.
  auto inFront = [&] {
    SceneObject& avatar = dos->object();
    const glm::vec3 tagAboveFeet = (dos->pos ? dos->pos->Position() : avatar.Position()) - avatar.Position();
    avatar.SetPosition(camera->Position() + camera->Forward() * 8.0f - tagAboveFeet);
  };
  auto step = [&] {
    inFront();
    uno.Step(OnlineWorlds::kFrame);
  };
  // Q opens the menu of the tag under the crosshair, and shuts it again.
  auto pressQ = [&] {
    uno.input().SetKey("q", true);
    step();
    uno.input().SetKey("q", false);
    step();
    return dos->menuOpen;
  };
  EXPECT_TRUE(pressQ());
  EXPECT_FALSE(pressQ());
  Chat& chat = *Chat::m_chat(uno);
  // With the pointer free (the pause menu), a click on the tag opens it and a click on an
  // entry chooses it.
  RoomManager* manager = uno.FindComponent<RoomManager>();
  ASSERT_TRUE(manager);
  manager->isPause = true;
  step();
  auto tagRect = [&] {
    for (const GuiItem& item : uno.canvas().Items())
      if (item.kind == GuiItem::Kind::Label && item.text == "Dos") return item.rect;
    return GuiRect{};
  };
  auto clickAt = [&](float x, float guiY) {
    uno.input().mousePosition = {x, static_cast<float>(uno.display().height) - guiY};
    uno.input().SetKey("mouse 0", true);
    step();
    uno.input().SetKey("mouse 0", false);
    step();
  };
  const GuiRect tag = tagRect();
  ASSERT_GT(tag.width, 0.0f) << "the tag is on screen";
  clickAt(tag.x + tag.width / 2, tag.y + tag.height - 10.0f);
  EXPECT_TRUE(dos->menuOpen);
  clickAt(tag.x + tag.width / 2, tag.y + tag.height + 4.0f + PlayerTagMenu::kRowHeight / 2);
  EXPECT_FALSE(dos->menuOpen);
  EXPECT_TRUE(chat.IsMuted(2));
  manager->isPause = false;
  chat.SetMuted(2, false);
  choose("1");
  EXPECT_TRUE(chat.IsMuted(2));
  choose("1");
  EXPECT_FALSE(chat.IsMuted(2));
  choose("2");
  EXPECT_TRUE(net.FramesUntil([&] { return !net[1].net().InRoom(); }));
}

}  // namespace
}  // namespace dm
