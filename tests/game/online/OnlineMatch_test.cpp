// Several players in one room over the in-process room service, each in the world of his own
// game, entering through the lobby as players do.

#include <gtest/gtest.h>

#include "OnlineWorlds.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/NetBridge.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/online/LobbyClassic.h"
#include "game/online/PlayerNameGUI.h"
#include "game/online/RoomManager.h"
#include "game/common/WireContract.h"
#include "game/player/PlayerHealth.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/enemies/PogrelZombieIA.h"
#include "game/player/FPSInputController.h"
#include "game/player/PlayerAnimatorController.h"

namespace dm {

namespace {

using testing::OnlineWorlds;

// Runs lobby-to-match scenarios in which two or more worlds share one room, then compares what
// each world shows of the same avatars and NPCs. A test adds a player, lets him create the room,
// adds the others and lets them join, and then reads the room manager of each world. Creating has
// to come before joining, because the join helper waits for a room to appear in the lobby's list.
// All worlds advance together, so waiting for one player also moves the others' game on. The two
// wire contract tests at the end need only a single world.
struct MapChoice {
  const char* map;
  const char* ambience;
  int number;
};

class OnlineMatch : public ::testing::Test {
 protected:
  // Starts with no worlds, so a test decides when each player arrives and a late joiner can be
  // made long after the match began.
  explicit OnlineMatch(std::string assetsDir = {}) : net(0), assetsDir_(std::move(assetsDir)) {}

  // The nickname is stored before the lobby scene loads. The returned reference stays valid when
  // more players are added, because the worlds are held through unique_ptr and a growing vector
  // moves only the pointers.
  World& AddPlayer(const std::string& nick) {
    World& w = net.Add(assetsDir_);
    w.prefs().SetString(PrefKeys::PlayerNameKey, nick);
    return w;
  }
  // Uses EXPECT because a fatal assertion needs a void function; after a failed wait the test goes
  // on with whatever instance is found.
  LobbyClassic* OpenLobby(World& w) {
    EXPECT_EQ(w.scenes().LoadSceneNow("Conexion"), "");
    EXPECT_TRUE(net.FramesUntil([&] { return w.net().InLobby(); }));
    return LobbyClassic::Instance(w);
  }
  // Waits at most 1000 frames, 20 seconds of game time at 50 frames a second, then steps twice
  // more so the objects of the new map have run before the test looks at them.
  RoomManager* InMap(World& w, const std::string& map) {
    EXPECT_TRUE(net.FramesUntil([&] { return w.scenes().ActiveSceneName() == map; }));
    net.Frames(2);
    return w.FindComponent<RoomManager>();
  }
  // The choices are made through the lobby's own handlers and widgets, and all of them before
  // CreateRoom. The difficulty of 1 set here is the value a joining player is later expected to
  // read from the room.
  RoomManager* Create(World& w, const std::string& room, const std::string& mode, MapChoice choice = {"Wiki", "Dawn", 0}) {
    LobbyClassic* lobby = OpenLobby(w);
    lobby->MapName(choice.map);
    lobby->AmbientName(choice.ambience);
    lobby->AmbientType(choice.number);
    lobby->GameMode(mode);
    lobby->difficulty->SetValue(1);
    lobby->roomName->text = room;
    lobby->CreateRoom();
    return InMap(w, choice.map);
  }
  // The wait ends when the list holds any room, so a test keeps to one room. The map is not a
  // choice here: it only tells InMap which scene to wait for.
  RoomManager* Join(World& w, const std::string& room, const std::string& map = "Wiki") {
    LobbyClassic* lobby = OpenLobby(w);
    EXPECT_TRUE(net.FramesUntil([&] { return !lobby->rooms.empty(); }));
    lobby->JoinRoom(room);
    return InMap(w, map);
  }
  static size_t Count(World& w, const char* tag, bool mine) {
    size_t n = 0;
    // The comparison adds 1 or 0, so one loop counts either the objects this world owns or the
    // copies of other players' objects.
    for (SceneObject* o : w.FindObjectsWithTag(tag)) n += w.netBridge().IsMine(*o) == mine;
    return n;
  }

  OnlineWorlds net;
  std::string assetsDir_;
};

TEST_F(OnlineMatch, ASecondPlayerJoiningSeesTheFirstOnesAvatarAndTheHostsNpcs) {
  World& host = AddPlayer("Host");
  RoomManager* hostManager = Create(host, "Night Room", "Classic", {"Wiki", "Night", 1});
  ASSERT_NE(hostManager, nullptr);
  World& guest = AddPlayer("Guest");
  RoomManager* guestManager = Join(guest, "Night Room");
  ASSERT_NE(guestManager, nullptr);
  // What a world sends is passed on only after every world has stepped, so a few extra frames are
  // needed before both sides can show each other's avatar.
  net.Frames(3);
  EXPECT_EQ(Count(guest, "Player", true), 1u);
  EXPECT_EQ(Count(guest, "Player", false), 1u) << "the host's avatar";
  EXPECT_EQ(Count(host, "Player", false), 1u) << "the guest's avatar";
  // Had the guest also placed the map's NPCs, they would be counted as his own here; the five on
  // the next line all belong to another player.
  EXPECT_EQ(Count(guest, "NPC", true), 0u) << "a joining player creates only his own avatar";
  EXPECT_EQ(Count(guest, "NPC", false), 5u);
  // The joining player reads the match settings from the room.
  EXPECT_EQ(guestManager->gameMode, "Classic");
  EXPECT_EQ(guestManager->difficulty, 1);
  EXPECT_EQ(guestManager->ambient, 1);
}

TEST_F(OnlineMatch, AnotherPlayersCopyKnowsItIsNotOwnedFromItsCreation) {
  World& host = AddPlayer("Host");
  Create(host, "Labels", "Classic");
  World& guest = AddPlayer("Guest");
  Join(guest, "Labels");
  net.Frames(3);
  EXPECT_TRUE(guest.log().Contains("Loading map: Wiki"));
  // Both worlds are checked, so the rule is tested for the player who was there first as well as
  // for the one who joined.
  for (World* w : {&host, &guest})
    for (SceneObject* avatar : w->FindObjectsWithTag("Player")) {
      const bool mine = w->netBridge().IsMine(*avatar);
      // The HUD's health label belongs to this client's own avatar only.
      EXPECT_EQ(static_cast<bool>(avatar->GetComponent<PlayerHealth>()->healthLabel), mine);
    }
}

TEST_F(OnlineMatch, TheJoinerWalksOnTheHostsScreenAndTheHostsZombiesChaseHim) {
  World& host = AddPlayer("Host");
  Create(host, "Walk", "Classic");
  World& guest = AddPlayer("Guest");
  RoomManager* guestManager = Join(guest, "Walk");
  net.Frames(3);
  SceneObject* own = guestManager->playerAvatar.get();
  // Pointers from one world mean nothing in the other, so the guest's avatar is looked up again
  // among the host's objects. With two players, exactly one avatar there is not the host's own.
  SceneObject* copy = nullptr;
  for (SceneObject* avatar : host.FindObjectsWithTag("Player"))
    if (!host.netBridge().IsMine(*avatar)) copy = avatar;
  ASSERT_NE(copy, nullptr);
  // Only the owner's copy is a controllable character with a view.
  EXPECT_TRUE(own->GetComponent<FPSInputController>()->IsEnabled());
  EXPECT_FALSE(copy->GetComponent<FPSInputController>()->IsEnabled());
  EXPECT_FALSE(copy->FindChild("Camera")->GetComponent<Camera>()->IsEnabled());
  EXPECT_FALSE(copy->FindChild("Camera/Hands")->ActiveSelf());

  // Strafing along the world's x axis: the host's copy follows and shows the walk pose.
  const float startX = own->Position().x;
  // The axis keeps its value over all the frames that follow, until it is set back to zero below.
  guest.input().SetAxis("Horizontal", 1.0f);
  net.Seconds(1.0f);
  EXPECT_GT(own->Position().x, startX + 1.5f);
  EXPECT_TRUE(copy->FindChild("Body")->GetComponent<Animator>()->GetBool("Walk"));
  guest.input().SetAxis("Horizontal", 0.0f);
  // The copy trails its owner while he moves, so the distance is compared only after a second of
  // standing still.
  net.Seconds(1.0f);
  EXPECT_LT(glm::distance(copy->Position(), own->Position()), 0.2f);

  // A zombie of the host's, near the joiner only, goes for the joiner's copy.
  SceneObject* zombie = host.netBridge().InstantiateRoomObject(
      "PogrelZombie", copy->Position() + glm::vec3(0, -1, 8), glm::quat(1, 0, 0, 0));
  ASSERT_NE(zombie, nullptr);
  net.Seconds(1.5f);
  // The target is the copy in the host's world, since the zombie's brain is examined there; the
  // guest's own object would never compare equal.
  EXPECT_EQ(zombie->GetComponent<PogrelZombieIA>()->enemy.get(), copy);
}

TEST_F(OnlineMatch, ADeadPlayerBecomesHisPogrelEverywhereAndRespawns) {
  World& host = AddPlayer("Host");
  Create(host, "R", "Classic");
  World& guest = AddPlayer("Guest");
  RoomManager* guestManager = Join(guest, "R");
  net.Frames(3);
  PlayerHealth* health = guestManager->playerAvatar->GetComponent<PlayerHealth>();
  // Moved away from the spawn, so that finding the pogrel at this point shows it took the body's
  // place.
  guestManager->playerAvatar->SetPosition({4, 1, 4});
  // The kind of death picks the pogrel: chainsaw gives the "Saw Pogrel" looked for below.
  health->spawnDeathsPogrels = DeadTypes::chainsaw;
  health->health = 0;
  net.Frames(3);
  EXPECT_EQ(Count(host, "Player", false), 0u);
  SceneObject* pogrel = host.FindObject("Saw Pogrel");
  ASSERT_NE(pogrel, nullptr);
  EXPECT_LT(glm::distance(pogrel->Position(), glm::vec3(4, 1, 4)), 1e-3f) << "where the body came to rest";
  EXPECT_EQ(host.FindObject(PlayerHealth::kDeathCameraName), nullptr) << "the death camera is the dead player's own";
  EXPECT_NE(guest.FindObject(PlayerHealth::kDeathCameraName), nullptr);
  EXPECT_TRUE(guestManager->respawn);
  // The respawn countdown runs for five seconds; the extra half second, 25 frames, lets the new
  // avatar reach the host as well.
  net.Seconds(5.5f);
  EXPECT_EQ(Count(host, "Player", false), 1u);
  EXPECT_EQ(Count(guest, "Player", true), 1u);
}

TEST_F(OnlineMatch, WhenTheMassacreHostLeavesTheNewMasterBecomesTheEnemy) {
  World& host = AddPlayer("Host");
  RoomManager* hostManager = Create(host, "M", "Massacre");
  ASSERT_EQ(hostManager->playerAvatar->name, "PlayerEnemy");
  World& guest = AddPlayer("Guest");
  RoomManager* guestManager = Join(guest, "M");
  net.Frames(3);
  ASSERT_EQ(guestManager->playerAvatar->name, "Player");
  EXPECT_EQ(guestManager->gameMode, "Massacre");
  // Only the room is left: the host's world goes on being stepped, which lets it reach the menu by
  // the end of the test.
  hostManager->LeftARoom();
  ASSERT_TRUE(net.FramesUntil([&] { return guest.net().IsMasterClient(); }, 50));
  // The master switch arrives during the network step; the next physics step replaces the avatar.
  net.Frames(1);
  ASSERT_TRUE(guestManager->playerAvatar);
  EXPECT_EQ(guestManager->playerAvatar->name, "PlayerEnemy");
  EXPECT_EQ(guestManager->playerAvatar->tag, "NPC");
  // The enemy avatar is tagged "NPC", so a count of zero shows that the guest's former "Player"
  // avatar is gone and not merely joined by a second one.
  EXPECT_EQ(Count(guest, "Player", true), 0u);
  net.Frames(5);
  EXPECT_EQ(guestManager->playerAvatar->name, "PlayerEnemy") << "replaced once, not again and again";
  ASSERT_TRUE(net.FramesUntil([&] { return host.scenes().ActiveSceneName() == "MENU"; }, 200));
}

// The buffered "Name" calls reach a late joiner, so he sees every other player's tag at once;
// his own avatar carries no tag of his.
TEST_F(OnlineMatch, LateJoinerSeesEveryNameTag) {
  const char* nicks[] = {"Ana", "Beto", "Caro"};
  for (const char* nick : nicks) {
    World& w = AddPlayer(nick);
    // The first nickname opens the room and the others enter it, so three players are present
    // before the late one arrives.
    RoomManager* manager = std::string(nick) == "Ana" ? Create(w, "Late", "Classic") : Join(w, "Late");
    ASSERT_NE(manager, nullptr);
    net.Frames(2);
  }
  World& late = AddPlayer("Dani");
  ASSERT_NE(Join(late, "Late"), nullptr);
  net.Frames(2);
  std::vector<std::string> tags;
  for (SceneObject* avatar : late.FindObjectsWithTag("Player")) {
    auto* tag = avatar->GetComponent<PlayerNameGUI>();
    ASSERT_NE(tag, nullptr);
    if (late.netBridge().IsMine(*avatar)) {
      EXPECT_FALSE(tag->IsEnabled()) << "no one sees his own tag";
      continue;
    }
    EXPECT_TRUE(tag->IsEnabled());
    tags.push_back(tag->pname);
  }
  // The comparison includes the order: the avatars must be found in the order in which their
  // players entered.
  EXPECT_EQ(tags, (std::vector<std::string>{"Ana", "Beto", "Caro"}));
}

TEST_F(OnlineMatch, ALateJoinerReplaysTheBufferedBendOfAnAvatarThatStillExists) {
  World& host = AddPlayer("Host");
  RoomManager* hostManager = Create(host, "Bend", "Classic");
  // The call is sent while the host is alone, so a later player can learn of it only from what the
  // room has kept.
  ASSERT_TRUE(wire::Send(host.netBridge(), *hostManager->playerAvatar, "Bend"));
  net.Seconds(5.0f);  // long over on the host
  World& late = AddPlayer("Late");
  Join(late, "Bend");
  size_t copies = 0;
  for (SceneObject* avatar : late.FindObjectsWithTag("Player")) {
    if (late.netBridge().IsMine(*avatar)) continue;
    EXPECT_TRUE(avatar->GetComponent<PlayerAnimatorController>()->isbend) << "replayed on arrival";
    ++copies;
  }
  // Guards the loop above: with no foreign avatar its check would never run and the test would
  // pass without proving anything.
  EXPECT_EQ(copies, 1u);
}

TEST(WireContract, RefusesCallsThatBreakIt) {
  World w;
  w.net().SetOfflineMode(true);
  w.net().CreateRoom("SinglePlayer", net::RoomOptions{});
  SceneObject* avatar = w.netBridge().Instantiate("Player", {}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(avatar, nullptr);
  // Three ways to break the contract: a number where the name's text belongs, no argument at all,
  // and a method the contract does not list.
  EXPECT_FALSE(wire::Send(w.netBridge(), *avatar, "Name", {int32_t{3}}));
  EXPECT_FALSE(wire::Send(w.netBridge(), *avatar, "Name", {}));
  EXPECT_FALSE(wire::Send(w.netBridge(), *avatar, "Teleport", {}));
  EXPECT_TRUE(w.log().Contains("Remote call Teleport on 'Player' does not match the wire contract; not sent"));
}

TEST(WireContract, EveryNetworkedTemplateLoads) {
  World w;
  for (const char* name : wire::kTemplates) {
    // Declared inside the loop, so a failure message carries the error of its own template and not
    // one left by an earlier name.
    std::string error;
    EXPECT_NE(w.scenes().FindTemplate(name, error), nullptr) << name << ": " << error;
  }
  std::string error;
  EXPECT_NE(w.scenes().FindTemplate("Dead", error), nullptr) << error;
}

}  // namespace
}  // namespace dm
