// Zombies in a room: damage reaches every copy while only the owner decides death, remote
// copies follow the owner's state, every copy screams and grunts as the owner's zombie
// notices and strikes, and the spawner's count reaches late joiners.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "game/common/PrefKeys.h"
#include "game/enemies/PogrelZombieDamage.h"
#include "game/enemies/PogrelZombieIA.h"
#include "game/enemies/ZombiesSpawn.h"
#include "game/online/LobbyClassic.h"
#include "game/online/RoomManager.h"
#include "tests/game/online/OnlineWorlds.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

std::vector<SceneObject*> Named(World& w, const std::string& name) {
  std::vector<SceneObject*> out;
  for (const auto& o : w.Objects())
    if (!o->IsDestroyed() && o->name == name) out.push_back(o.get());
  return out;
}

class ZombiesOnline : public ::testing::Test {
 protected:
  ZombiesOnline() : net(0) {}

  World& AddPlayer(const std::string& nick) {
    World& w = net.Add();
    w.prefs().SetString(PrefKeys::PlayerNameKey, nick);
    return w;
  }
  LobbyClassic* OpenLobby(World& w) {
    EXPECT_EQ(w.scenes().LoadSceneNow("Conexion"), "");
    EXPECT_TRUE(net.FramesUntil([&] { return w.net().InLobby(); }));
    return LobbyClassic::Instance(w);
  }
  void InMap(World& w) {
    EXPECT_TRUE(net.FramesUntil([&] { return w.scenes().ActiveSceneName() == "Wiki"; }));
    net.Frames(2);
  }
  void Create(World& w, const std::string& room) {
    LobbyClassic* lobby = OpenLobby(w);
    lobby->MapName("Wiki");
    lobby->AmbientName("Dawn");
    lobby->AmbientType(0);
    lobby->GameMode("Classic");
    lobby->roomName->text = room;
    lobby->CreateRoom();
    InMap(w);
  }
  void Join(World& w, const std::string& room) {
    LobbyClassic* lobby = OpenLobby(w);
    EXPECT_TRUE(net.FramesUntil([&] { return !lobby->rooms.empty(); }));
    lobby->JoinRoom(room);
    InMap(w);
  }
  World& Hosting(const std::string& room) {
    World& w = AddPlayer("Host");
    Create(w, room);
    return w;
  }
  World& Joining(const std::string& room, const std::string& nick = "Guest") {
    World& w = AddPlayer(nick);
    Join(w, room);
    return w;
  }
  // The spawner's first zombie, made by the host as a room object, far from both players.
  PogrelZombieIA* HostZombie(World& host) {
    SceneObject* z = host.netBridge().InstantiateRoomObject("PogrelZombie", {-25, 0, -25}, glm::quat(1, 0, 0, 0));
    return z ? z->GetComponent<PogrelZombieIA>() : nullptr;
  }
  static PogrelZombieIA* CopyOf(World& w) {
    std::vector<SceneObject*> found = Named(w, "PogrelZombie");
    return found.size() == 1 ? found[0]->GetComponent<PogrelZombieIA>() : nullptr;
  }

  OnlineWorlds net;
};

TEST_F(ZombiesOnline, HitsReachEveryCopyAndOnlyTheOwnerLeavesTheCorpse) {
  World& host = AddPlayer("Host");
  Create(host, "Z");
  World& guest = AddPlayer("Guest");
  Join(guest, "Z");
  PogrelZombieIA* zombie = HostZombie(host);
  ASSERT_NE(zombie, nullptr);
  net.Frames(3);
  PogrelZombieIA* copy = CopyOf(guest);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(guest.netBridge().IsMine(copy->object()));

  // The guest's bullets hit two different body parts: one health count, on both clients.
  copy->object().FindChild("Body/Head")->GetComponent<PogrelZombieDamage>()->Damage(34);
  copy->object().FindChild("Body/Legs")->GetComponent<PogrelZombieDamage>()->Damage(34);
  EXPECT_EQ(copy->health, 32) << "the sender's own copy takes the hit at once";
  // A state the owner sent before the hits reached it may still carry the old count; its
  // next one carries the new.
  net.Seconds(0.5f);
  EXPECT_EQ(zombie->health, 32);
  EXPECT_EQ(copy->health, 32);

  // The third hit is fatal; the guest's copy waits for the owner.
  copy->object().FindChild("Body/Torso")->GetComponent<PogrelZombieDamage>()->Damage(34);
  guest.Step(OnlineWorlds::kFrame);
  EXPECT_EQ(Named(guest, "deadzombie").size(), 0u) << "a copy never decides death";
  EXPECT_EQ(Named(guest, "PogrelZombie").size(), 1u);
  net.Frames(4);
  for (World* w : {&host, &guest}) {
    EXPECT_EQ(Named(*w, "PogrelZombie").size(), 0u);
    std::vector<SceneObject*> corpses = Named(*w, "deadzombie");
    ASSERT_EQ(corpses.size(), 1u);
    EXPECT_EQ(w->netBridge().IsMine(*corpses[0]), w == &host);
    EXPECT_NEAR(corpses[0]->Position().x, -25.0f, 1.0f);
  }
  // The owner's clean-up removes the corpse everywhere after 8 seconds.
  net.Seconds(7.5f);
  EXPECT_EQ(Named(guest, "deadzombie").size(), 1u);
  net.Seconds(1.0f);
  EXPECT_EQ(Named(host, "deadzombie").size(), 0u);
  EXPECT_EQ(Named(guest, "deadzombie").size(), 0u);
}

TEST_F(ZombiesOnline, RemoteCopiesFollowTheOwnersPositionHealthAndWanderIndex) {
  World& host = AddPlayer("Host");
  Create(host, "S");
  World& guest = AddPlayer("Guest");
  Join(guest, "S");
  PogrelZombieIA* zombie = HostZombie(host);
  ASSERT_NE(zombie, nullptr);
  net.Seconds(1.0f);
  PogrelZombieIA* copy = CopyOf(guest);
  ASSERT_NE(copy, nullptr);
  zombie->health = 57;  // as if hit before this client saw it
  zombie->posCount = 3;
  net.Seconds(1.0f);
  EXPECT_EQ(copy->health, 57);
  EXPECT_EQ(copy->posCount, zombie->posCount);
  EXPECT_LT(glm::distance(copy->object().Position(), zombie->object().Position()), 0.5f);

  // A state whose wander index lies outside this copy's points keeps the copy's own index.
  size_t at = 0;
  const int before = copy->posCount;
  copy->ReadStream({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, int32_t{10}, int32_t{99}}, at);
  EXPECT_EQ(at, 9u);
  EXPECT_EQ(copy->health, 10);
  EXPECT_EQ(copy->posCount, before);
}

// How often a world's zombie voice started a clip whose name begins with `prefix`.
size_t VoiceStarts(World& w, const std::string& prefix) {
  size_t n = 0;
  for (const AudioSystem::Event& e : w.audio().History())
    if (e.object == "Voice" && e.clip.rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST_F(ZombiesOnline, AJoinersCopyScreamsAsTheZombieNoticesHimAndGruntsAsItStrikes) {
  World& host = Hosting("V");
  World& guest = Joining("V");
  SceneObject* hostAvatar = host.FindComponent<RoomManager>()->playerAvatar.get();
  SceneObject* guestAvatar = guest.FindComponent<RoomManager>()->playerAvatar.get();
  ASSERT_TRUE(hostAvatar && guestAvatar);
  // Both players far from where the zombie comes in, and from each other, before it comes.
  hostAvatar->SetPosition({40, 0, 40});
  guestAvatar->SetPosition({40, 0, -40});
  net.Seconds(1.0f);
  PogrelZombieIA* zombie = HostZombie(host);
  ASSERT_NE(zombie, nullptr);
  zombie->distancemin = 10.0f;
  zombie->distance = 100.0f;  // its first frame goes by the distance it was made with
  net.Seconds(1.0f);
  ASSERT_NE(CopyOf(guest), nullptr);
  ASSERT_FALSE(zombie->chasing);
  EXPECT_EQ(VoiceStarts(guest, "scream") + VoiceStarts(host, "scream"), 0u) << "nobody near: no scream";

  guestAvatar->SetPosition(zombie->object().Position() + glm::vec3(6, 0, 0));
  ASSERT_TRUE(net.FramesUntil([&] { return zombie->chasing; }, 100));
  net.Seconds(0.3f);
  EXPECT_EQ(VoiceStarts(host, "scream"), 1u);
  EXPECT_EQ(VoiceStarts(guest, "scream"), 1u) << "the joiner hears the zombie notice him";

  guestAvatar->SetPosition(zombie->object().Position() + glm::vec3(1, 0, 0));
  ASSERT_TRUE(net.FramesUntil([&] { return zombie->isattack; }, 100));
  net.Seconds(0.3f);
  EXPECT_EQ(VoiceStarts(host, "zombie_grunt"), 1u);
  EXPECT_EQ(VoiceStarts(guest, "zombie_grunt"), 1u) << "and strike";

  // A player who joins later hears none of what came before, though the zombie still hunts.
  World& late = Joining("V", "Late");
  net.Seconds(0.5f);
  ASSERT_TRUE(zombie->chasing);
  EXPECT_EQ(VoiceStarts(late, "scream"), 0u);
}

// A cry that does not come from the zombie's owner, or names no clip, plays nothing.
TEST_F(ZombiesOnline, ACryFromANonOwnerOrOfNoClipIsNotHeard) {
  World& host = Hosting("C");
  World& guest = Joining("C");
  PogrelZombieIA* zombie = HostZombie(host);
  ASSERT_NE(zombie, nullptr);
  zombie->distance = 100.0f;
  zombie->distancemin = zombie->distanceattack = -1.0f;  // it notices nobody of its own accord
  net.Frames(3);
  PogrelZombieIA* copy = CopyOf(guest);
  ASSERT_NE(copy, nullptr);
  auto cries = [](World& w) { return VoiceStarts(w, "scream") + VoiceStarts(w, "zombie_grunt"); };
  const size_t hostHeard = cries(host), guestHeard = cries(guest);
  host.netBridge().Rpc(zombie->object(), "Cry", net::RpcTarget::All, {int32_t{0}, int32_t{99}});
  host.netBridge().Rpc(zombie->object(), "Cry", net::RpcTarget::All, {int32_t{7}, int32_t{0}});
  net.Frames(3);
  EXPECT_EQ(cries(guest), guestHeard) << "no scream 99, no cry 7";
  guest.netBridge().Rpc(copy->object(), "Cry", net::RpcTarget::All, {int32_t{0}, int32_t{2}});
  net.Frames(3);
  EXPECT_EQ(cries(host), hostHeard) << "the guest does not own the zombie";
}

TEST_F(ZombiesOnline, ALateJoinerEndsWithTheLastBufferedCountAndSpawnsNothingItself) {
  World& host = AddPlayer("Host");
  Create(host, "L");
  ZombiesSpawn* spawner = host.FindComponent<ZombiesSpawn>();
  ASSERT_NE(spawner, nullptr);
  spawner->totseconds = 0.5f;
  std::vector<int> sent;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(net.FramesUntil([&] { return spawner->seconds == 0.0f; }, 100));
    sent.push_back(spawner->amount);  // the value the spawn just sent
    net.Frames(1);
  }
  spawner->SetEnabled(false);
  ASSERT_EQ(host.FindObjectsWithTag("Zombie").size(), 3u);
  EXPECT_GT(sent[0], sent[1]);
  EXPECT_GT(sent[1], sent[2]);

  World& late = AddPlayer("Late");
  Join(late, "L");
  ZombiesSpawn* copy = late.FindComponent<ZombiesSpawn>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->realamount, sent.back());
  EXPECT_EQ(late.FindObjectsWithTag("Zombie").size(), 3u);
  copy->totseconds = 0.5f;
  net.Seconds(2.0f);
  EXPECT_EQ(late.FindObjectsWithTag("Zombie").size(), 3u) << "only the master client spawns";
}

// The offline match: this client is the master of a local room.
TEST(ZombiesSpawnOffline, SpawnsFortyZombiesOneEveryTwentySecondsThenStops) {
  World world;
  world.net().SetOfflineMode(true);
  ASSERT_TRUE(world.net().CreateRoom("SinglePlayer"));
  ASSERT_EQ(world.scenes().LoadSceneNow("Wiki"), "");
  ZombiesSpawn* spawner = world.FindComponent<ZombiesSpawn>();
  ASSERT_NE(spawner, nullptr);
  // A stand-in template: this test counts spawns, not what they do.
  spawner->zombies = {"Dead"};
  const float frame = 0.25f;  // exact in binary, so 80 frames are exactly 20 seconds
  auto spawned = [&] { return Named(world, "Dead").size(); };
  for (int f = 0; f < 79; ++f) world.Step(frame);
  EXPECT_EQ(spawned(), 0u);
  world.Step(frame);
  EXPECT_EQ(spawned(), 1u);
  EXPECT_EQ(spawner->realamount, 39);
  for (int f = 0; f < 80 * 39 - 1; ++f) world.Step(frame);
  EXPECT_EQ(spawned(), 39u);
  EXPECT_TRUE(spawner->IsEnabled());
  world.Step(frame);
  EXPECT_EQ(spawned(), 40u);
  EXPECT_EQ(spawner->amount, 0);
  EXPECT_EQ(spawner->realamount, 0);
  EXPECT_FALSE(spawner->IsEnabled());
  for (int f = 0; f < 200; ++f) world.Step(frame);
  EXPECT_EQ(spawned(), 40u);
}

}  // namespace
}  // namespace dm
