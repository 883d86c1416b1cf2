// A Massacre room: its master client plays the regenerated enemy. The creature's attack cycle
// as every client sees it, what its owner and the others see of it, its one-strike kill, and
// the hand-over of the role when its player leaves.

#include <gtest/gtest.h>

#include "OnlineWorlds.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/NetBridge.h"
#include "engine/ui/Image.h"
#include "game/common/PrefKeys.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/online/Chat.h"
#include "game/online/LobbyClassic.h"
#include "game/online/PlayerEnemy.h"
#include "game/online/PlayerNameGUI.h"
#include "game/online/RoomManager.h"
#include "game/player/PlayerHealth.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

// Puts several simulated clients into one Massacre room and checks that they agree on the
// creature. Enter adds a client through the lobby; the first to enter creates the room and so
// plays the creature, which is why the tests bring in the host before the others. Input goes to
// the host's world, and the result is read from the host's own creature and from the guest's copy,
// after enough frames for it to cross the network. The last tests make the host leave and follow
// the role to the second client.
class Massacre : public ::testing::Test {
 protected:
  Massacre() : net(0) {}

  // A player who enters the room through the lobby, as players do; the first one creates it.
  World& Enter(const char* nick) {
    World& w = net.Add();
    w.prefs().SetString(PrefKeys::PlayerNameKey, nick);
    // EXPECT is used throughout this helper because it returns a reference, and the ASSERT macros
    // compile only in void functions.
    EXPECT_EQ(w.scenes().LoadSceneNow("Conexion"), "");
    EXPECT_TRUE(net.FramesUntil([&] { return w.net().InLobby(); }));
    LobbyClassic* lobby = LobbyClassic::Instance(w);
    if (!created_) {
      // Map, mode and room name have to be chosen before CreateRoom, which takes no arguments.
      lobby->MapName("Wiki");
      lobby->GameMode("Massacre");
      lobby->roomName->text = "Massacre";
      lobby->CreateRoom();
      created_ = true;
    } else {
      // A joiner waits for the room list to arrive, since the room can't be joined by name before
      // the lobby knows of it.
      EXPECT_TRUE(net.FramesUntil([&] { return !lobby->rooms.empty(); }));
      lobby->JoinRoom("Massacre");
    }
    EXPECT_TRUE(net.FramesUntil([&] { return w.scenes().ActiveSceneName() == "Wiki"; }));
    net.Frames(2);
    return w;
  }
  static RoomManager& Manager(World& w) { return *w.FindComponent<RoomManager>(); }
  // The creature as this client has it: its own, or its copy of the master's.
  static PlayerEnemy* Creature(World& w) {
    auto all = w.FindComponents(PlayerEnemy::StaticType());
    // Null means none or more than one, so a test that asserts on the result also proves there is
    // a single creature on that client.
    return all.size() == 1 ? static_cast<PlayerEnemy*>(all[0]) : nullptr;
  }

  OnlineWorlds net;
  bool created_ = false;
};

TEST_F(Massacre, HoldingFireAttacksOnceACycleOnEveryClient) {
  World& host = Enter("Bestia");
  World& guest = Enter("Presa");
  PlayerEnemy* mine = Creature(host);
  PlayerEnemy* copy = Creature(guest);
  ASSERT_TRUE(mine && copy);
  ASSERT_EQ(Manager(host).playerAvatar.get(), &mine->object());
  host.input().SetButton("Fire1", true);
  std::vector<float> starts;  // when the guest's copy began each attack
  bool was = false;
  // Two and a half cycles hold three starts, near 0, 1 and 2 cycles. With a cycle of 2 seconds the
  // window is 5 seconds and a fourth start would fall at 6, so the spare half cycle absorbs the
  // network delay.
  for (float t = 0.0f; t < 2.5f * mine->timeattack; t += OnlineWorlds::kFrame) {
    net.Frames(1);
    // Only the change from idle to attacking counts as a start; the flag stays up over many
    // frames.
    if (copy->onattack && !was) starts.push_back(t);
    was = copy->onattack;
  }
  host.input().SetButton("Fire1", false);
  ASSERT_EQ(starts.size(), 3u);
  for (size_t i = 1; i < starts.size(); ++i)
    EXPECT_NEAR(starts[i] - starts[i - 1], mine->timeattack, 2.5f * OnlineWorlds::kFrame);
  // An attack may have begun just before the release, so a whole cycle and a little more must pass
  // before both flags are down.
  net.Seconds(mine->timeattack + 0.2f);
  EXPECT_FALSE(copy->onattack);
  EXPECT_FALSE(mine->attacked);
}

TEST_F(Massacre, ItsOwnerSeesByItsLightWithoutBodyOrNameTagsTheOthersSeeItsScream) {
  World& host = Enter("Bestia");
  World& guest = Enter("Presa");
  net.Frames(2);
  PlayerEnemy* mine = Creature(host);
  PlayerEnemy* copy = Creature(guest);
  ASSERT_TRUE(mine && copy);
  EXPECT_TRUE(mine->luz->IsEnabled());
  EXPECT_FALSE(mine->scream->ActiveSelf());
  EXPECT_FALSE(mine->allcustoms[0]->IsEnabled());
  // This covers the tags of the other players too: the creature's player gets no names to hunt by.
  for (Component* tag : host.FindComponents(PlayerNameGUI::StaticType())) EXPECT_FALSE(tag->IsEnabled());
  EXPECT_FALSE(copy->luz->IsEnabled());
  EXPECT_TRUE(copy->scream->ActiveSelf());
  EXPECT_TRUE(copy->allcustoms[0]->IsEnabled());
}

TEST_F(Massacre, RunningMultipliesItsSpeedsAndTurnsTheRunButtonRed) {
  World& host = Enter("Bestia");
  PlayerEnemy* mine = Creature(host);
  ASSERT_TRUE(mine && mine->motor && mine->runB);
  EXPECT_FLOAT_EQ(mine->motor->maxForwardSpeed, mine->walkspeed);
  host.input().SetButton("Sprint", true);
  // Sprint is down for a single frame and running must outlast its release, so the button works as
  // a switch and need not be held.
  net.Frames(1);
  host.input().SetButton("Sprint", false);
  net.Frames(1);
  EXPECT_TRUE(mine->isRun);
  EXPECT_FLOAT_EQ(mine->motor->maxForwardSpeed, mine->multiplier * mine->walkspeed);
  // The sideways limit derives from the backwards speed, not from the walking speed.
  EXPECT_FLOAT_EQ(mine->motor->maxSidewaysSpeed, mine->multiplier * mine->backwardsspeed);
  EXPECT_EQ(mine->runB->color, Color(1, 0, 0, 1));
}

TEST_F(Massacre, ItRunsFasterThanAnyPlayerAndTheOthersSeeItCome) {
  World& host = Enter("Bestia");
  World& guest = Enter("Presa");
  PlayerEnemy* mine = Creature(host);
  PlayerEnemy* copy = Creature(guest);
  ASSERT_TRUE(mine && copy);
  const glm::vec3 start = mine->object().Position();
  host.input().SetButton("Sprint", true);
  net.Frames(1);
  host.input().SetButton("Sprint", false);
  host.input().SetAxis("Vertical", 1.0f);
  net.Seconds(2.0f);
  host.input().ClearAxis("Vertical");
  // This is the straight distance over the whole 2 seconds, so any time spent speeding up or
  // sliding along a wall lowers it. With a player's top speed of 6, the creature would have to get
  // more than 18 units away.
  const float run = glm::distance(mine->object().Position(), start) / 2.0f;
  const float playerTop = Manager(guest).playerAvatar->GetComponent<CharacterMotor>()->maxForwardSpeed;
  EXPECT_GT(run, 1.5f * playerTop);
  // With the axis released the creature stops, and the copy gets a second to catch up, so the
  // distance below measures the final position and not the lag.
  net.Seconds(1.0f);
  EXPECT_LT(glm::distance(copy->object().Position(), mine->object().Position()), 0.5f);
}

TEST_F(Massacre, WhilePausedItNeitherAttacksNorIsSteered) {
  World& host = Enter("Bestia");
  PlayerEnemy* mine = Creature(host);
  Manager(host).isPause = true;
  // Fire stays down from here to the end of the test, so the attack after the pause comes from the
  // held button without a new press.
  host.input().SetButton("Fire1", true);
  net.Frames(5);
  EXPECT_FALSE(mine->attacked);
  EXPECT_FALSE(mine->IsActive());
  EXPECT_FALSE(mine->motor->canControl);
  Manager(host).isPause = false;
  net.Frames(2);
  EXPECT_TRUE(mine->attacked);
}

TEST_F(Massacre, OneStrikeKillsAPlayerAndNothingHurtsTheCreature) {
  World& host = Enter("Bestia");
  World& guest = Enter("Presa");
  net.Frames(2);
  PlayerEnemy* copy = Creature(guest);
  SceneObject* prey = Manager(guest).playerAvatar.get();
  ASSERT_TRUE(copy && prey);
  // Without this component there is no health for a blow to take away.
  EXPECT_EQ(copy->GetComponent<PlayerHealth>(), nullptr);
  // The prey stands right in front of the creature, which strikes: in the first seconds after
  // he appeared the blow does not land; once his protection is over, it kills.
  auto strike = [&] {
    // The prey is placed in its owner's world, in front of the creature's copy as that client sees
    // it. Each strike places it anew, as either may have moved since the last one.
    prey->SetPosition(copy->object().Position() + copy->object().Forward() * 1.2f);
    host.input().SetButton("Fire1", true);
    net.Frames(3);
    host.input().SetButton("Fire1", false);
  };
  auto* health = prey->GetComponent<PlayerHealth>();
  // The first strike proves something only while the protection still runs, so this has to hold
  // before it.
  ASSERT_TRUE(health->IsProtected());
  strike();
  // The blow gets 150 frames to land, more than the 100 in which the second one has to kill.
  net.Frames(150);
  ASSERT_TRUE(Manager(guest).playerAvatar) << "protected where he appeared";
  EXPECT_FLOAT_EQ(health->health, health->maxHealth);
  ASSERT_TRUE(net.FramesUntil([&] { return !health->IsProtected(); }, 400));
  strike();
  ASSERT_TRUE(net.FramesUntil([&] { return !Manager(guest).playerAvatar; }, 100)) << "the prey dies";
  EXPECT_NE(guest.FindObject("Saw Pogrel"), nullptr) << "killed by the creature's strike";
  EXPECT_NE(Creature(host), nullptr);
}

TEST_F(Massacre, OnceTheCreatureHasCaughtEveryoneTheMatchEndsForAll) {
  World& host = Enter("Bestia");
  World& guest = Enter("Presa");
  net.Seconds(3.0f);
  EXPECT_FALSE(Manager(host).progresstext->IsEnabled()) << "no end while prey is about";
  // Health is emptied directly on the client that owns the avatar, so the death doesn't depend on
  // a strike landing.
  Manager(guest).playerAvatar->GetComponent<PlayerHealth>()->health = 0.0f;
  net.Frames(5);
  EXPECT_FALSE(Manager(guest).respawn) << "no one is left to come back for";
  // A countdown's time later no one has come back: the match is lost, and the creature's ends.
  net.Seconds(5.5f);
  // The end has to show between about 5.5 and 6.5 seconds after the death: nothing yet here, the
  // text one second later.
  EXPECT_FALSE(Manager(guest).progresstext->IsEnabled());
  net.Seconds(1.0f);
  const char* defeat = "¡Todos los jugadores han muerto...!";
  for (World* w : {&host, &guest}) EXPECT_EQ(Manager(*w).progresstext->text, defeat);
  for (World* w : {&host, &guest})
    EXPECT_TRUE(net.FramesUntil([&] { return w->scenes().ActiveSceneName() == "MENU"; }, 500));
}

TEST_F(Massacre, WhenTheCreaturesPlayerLeavesTheNewMasterBecomesIt) {
  World& host = Enter("Bestia");
  World& second = Enter("Dos");
  World& third = Enter("Tres");
  const int32_t newMaster = second.net().LocalPlayer().actorNumber;
  // Answers null while the old creature is still the one present, and also while both exist,
  // because Creature rejects two. Waiting on it therefore covers the removal and the takeover
  // together.
  auto creatureOf = [&](World& w) {
    PlayerEnemy* c = Creature(w);
    return c && w.net().OwnerOf(c->object().viewId) == newMaster ? c : nullptr;
  };
  host.net().LeaveRoom();
  // Within a physics step of the hand-over; the old creature has gone with its player.
  ASSERT_TRUE(net.FramesUntil([&] { return creatureOf(second) && creatureOf(third); }, 5));
  PlayerEnemy* creature = Creature(second);
  EXPECT_EQ(Manager(second).playerAvatar.get(), &creature->object());
  // The one object left with this tag belongs to the third player, so the creature itself does not
  // carry it.
  EXPECT_EQ(second.FindObjectsWithTag("Player").size(), 1u) << "his own Player is gone; the third's stays";
  EXPECT_FALSE(third.netBridge().IsMine(Creature(third)->object()));
  net.Frames(2);
  EXPECT_EQ(Chat::m_chat(third)->messageslist.back().message,
            "Dos (Host): There is a new master, his name is: Dos");
  // A late joiner finds that one creature, the new master's, and the third's tag.
  World& late = Enter("Cuatro");
  net.Frames(2);
  PlayerEnemy* seen = Creature(late);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(late.net().OwnerOf(seen->object().viewId), newMaster);
  std::vector<std::string> tags;
  // Disabled tags are skipped, so the list below also shows that the late joiner sees no tag for
  // himself or for the creature.
  for (Component* c : late.FindComponents(PlayerNameGUI::StaticType()))
    if (c->IsEnabled()) tags.push_back(static_cast<PlayerNameGUI*>(c)->pname);
  EXPECT_EQ(tags, std::vector<std::string>{"Tres"});
}

TEST_F(Massacre, ANewMasterWhoIsDeadAtTheHandOverStillBecomesTheCreature) {
  World& host = Enter("Bestia");
  World& second = Enter("Dos");
  // The third player has to stay alive, or the death below would leave no one to come back for and
  // no countdown would start.
  Enter("Tres");
  Manager(second).playerAvatar->GetComponent<PlayerHealth>()->health = 0.0f;
  net.Frames(3);
  ASSERT_FALSE(Manager(second).playerAvatar);
  ASSERT_TRUE(Manager(second).respawn) << "counting down while the third lives";
  host.net().LeaveRoom();
  // Ten frames are far less than the countdown, so an avatar this early comes from the hand-over
  // and not from the respawn.
  ASSERT_TRUE(net.FramesUntil([&] { return Manager(second).playerAvatar.get() != nullptr; }, 10));
  EXPECT_EQ(Manager(second).playerAvatar->name, "PlayerEnemy");
  EXPECT_FALSE(Manager(second).respawn);
  // Six seconds outlast the countdown that was running when the role changed, so a respawn left
  // pending would have replaced the creature by now.
  net.Seconds(6.0f);
  EXPECT_EQ(Manager(second).playerAvatar->name, "PlayerEnemy") << "no \"Player\" comes back for him";
}

}  // namespace
}  // namespace dm
