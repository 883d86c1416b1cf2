// The carried weapon and the light as the other players of a room see them: the choice made
// in the menu reaches every copy of the avatar, also on a client who joins later; attacks
// sound on the others' clients only, and only while they are there; the owner's light
// switch reaches every copy.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Light.h"
#include "engine/scene/NetBridge.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/enemies/PogrelZombieIA.h"
#include "game/online/LobbyClassic.h"
#include "game/player/Flashlight.h"
#include "game/weapons/WeaponsType.h"
#include "tests/game/online/OnlineWorlds.h"

namespace dm {
namespace {

// Runs several clients in one room, each with its own `World`, and compares the copies they hold
// of the same avatar or zombie. `Enter` takes a client from its preferences through the lobby into
// the game scene, `Press` acts as that client's player, and `Own` and `Other` pick the avatar to
// look at. The creator of the room has to enter before anyone joins. Changes made on one client
// show on another only after further frames, so the checks come after the calls have had time to
// travel.
class WeaponSync : public ::testing::Test {
 protected:
  static constexpr const char* kRoom = "Arms";

  // Name and weapon are stored before the scene loads, so they're in place when the avatar is
  // made. A step that times out is recorded as a failure, but the function carries on.
  World& Enter(const std::string& nick, int weapon, bool create) {
    World& w = net.Add();
    w.prefs().SetString(PrefKeys::PlayerNameKey, nick);
    w.prefs().SetInt(PrefKeys::WeaponType, weapon);
    EXPECT_EQ(w.scenes().LoadSceneNow("Conexion"), "");
    EXPECT_TRUE(net.FramesUntil([&] { return w.net().InLobby(); }));
    LobbyClassic* lobby = LobbyClassic::Instance(w);
    if (create) {
      lobby->roomName->text = kRoom;
      lobby->CreateRoom();
    } else {
      // A joiner can name the room only after the lobby's list has arrived; the creator has
      // nothing to wait for here.
      EXPECT_TRUE(net.FramesUntil([&] { return !lobby->rooms.empty(); }));
      lobby->JoinRoom(kRoom);
    }
    EXPECT_TRUE(net.FramesUntil([&] { return w.scenes().ActiveSceneName() == "Wiki"; }));
    // A few extra frames let the avatars and their announced state reach the clients.
    net.Frames(3);
    return w;
  }
  // The copy of the other player's avatar (the first one not owned here).
  static SceneObject* Other(World& w) {
    // With three clients in the room there are two candidates, and the result depends on the order
    // in which the world lists them.
    for (SceneObject* avatar : w.FindObjectsWithTag("Player"))
      if (!w.netBridge().IsMine(*avatar)) return avatar;
    return nullptr;
  }
  static SceneObject* Own(World& w) {
    for (SceneObject* avatar : w.FindObjectsWithTag("Player"))
      if (w.netBridge().IsMine(*avatar)) return avatar;
    return nullptr;
  }
  // A path that doesn't exist counts as not shown, so a mistyped path satisfies an `EXPECT_FALSE`.
  // Only the object's own switch is read, not those of its parents.
  static bool Shown(SceneObject& avatar, const char* path) {
    SceneObject* o = avatar.FindChild(path);
    return o && o->ActiveSelf();
  }
  // Expects a "WeaponSound" child with a source on the avatar; neither is checked for null.
  static AudioSource& WeaponSound(SceneObject& avatar) {
    return *avatar.FindChild("WeaponSound")->GetComponent<AudioSource>();
  }
  void Press(World& w, const char* button) {
    w.input().SetButton(button, true);
    net.Frames(1);
    w.input().SetButton(button, false);
    // Long enough for the press to go out as a call and be carried out on the other clients.
    net.Frames(3);
  }

  // A service that relays calls from anyone, as a server of another build might: what is
  // looked at here is each client's own check of who sent a call.
  static net::RoomServiceOptions RelayAnything() {
    net::RoomServiceOptions options;
    options.rules = net::RoomRules::Open();
    return options;
  }
  testing::OnlineWorlds net{0, {}, RelayAnything()};
};

TEST_F(WeaponSync, ALateJoinerSeesTheKnifeInTheHandsOfThePlayerWhoChoseIt) {
  World& host = Enter("Host", WeaponsType::kKnife, true);
  net.Seconds(2.0f);  // the host's weapon was announced long before anyone joins
  World& guest = Enter("Guest", WeaponsType::kPistol, false);

  SceneObject* hostCopy = Other(guest);
  ASSERT_NE(hostCopy, nullptr);
  EXPECT_EQ(hostCopy->GetComponent<WeaponsType>()->weapon, WeaponsType::kKnife);
  EXPECT_TRUE(Shown(*hostCopy, "BodyWeapons/BodyKnife"));
  EXPECT_FALSE(Shown(*hostCopy, "BodyWeapons/BodyPistol"));
  EXPECT_FALSE(Shown(*hostCopy, "BodyWeapons/BodyThird"));
  EXPECT_FALSE(Shown(*hostCopy, "Camera/Hands/Knife")) << "the first-person knife is the host's own";

  // The owner gets the opposite set of models: the knife in the first-person hands is on and the
  // one on the body is off.
  SceneObject* hostOwn = Own(host);
  EXPECT_TRUE(Shown(*hostOwn, "Camera/Hands/Knife"));
  EXPECT_FALSE(Shown(*hostOwn, "Camera/Hands/9mm"));
  EXPECT_FALSE(Shown(*hostOwn, "BodyWeapons/BodyKnife"));
  EXPECT_EQ(host.FindObject("Ammo")->GetComponent<Text>()->text, "Munición: - -/- -");

  // The same check in the other direction: the guest arrived last, yet the host shows the guest's
  // pistol.
  SceneObject* guestCopy = Other(host);
  ASSERT_NE(guestCopy, nullptr);
  EXPECT_EQ(guestCopy->GetComponent<WeaponsType>()->weapon, WeaponsType::kPistol);
  EXPECT_TRUE(Shown(*guestCopy, "BodyWeapons/BodyPistol"));
  EXPECT_TRUE(Shown(*Own(guest), "Camera/Hands/9mm"));
}

TEST_F(WeaponSync, AnAttackSoundsOnTheOthersClientsOnlyAndIsNotReplayedToALaterJoiner) {
  World& host = Enter("Host", WeaponsType::kKnife, true);
  World& guest = Enter("Guest", WeaponsType::kPistol, false);
  // Pressed while the knife is still drawing: the others hear it all the same.
  Press(host, "Fire1");
  AudioSource& onGuest = WeaponSound(*Other(guest));
  EXPECT_EQ(onGuest.playCount(), 1);
  EXPECT_EQ(onGuest.clip.Name(), "knife_swing");
  // The owner's copy of this source stays silent, since the call goes to the others.
  EXPECT_EQ(WeaponSound(*Own(host)).playCount(), 0);

  Press(guest, "Fire1");
  EXPECT_EQ(WeaponSound(*Other(host)).clip.Name(), "pistol_shot");

  // Joins after both attacks. The weapon choice is kept for late joiners, but an attack is a
  // passing event and must not sound again on entry.
  World& late = Enter("Late", WeaponsType::kPistol, false);
  for (SceneObject* avatar : late.FindObjectsWithTag("Player"))
    EXPECT_EQ(WeaponSound(*avatar).playCount(), 0) << "no backlog of earlier shots";
}

TEST_F(WeaponSync, TheOwnersLightSwitchReachesEveryCopy) {
  World& host = Enter("Host", WeaponsType::kPistol, true);
  World& guest = Enter("Guest", WeaponsType::kPistol, false);
  Flashlight* copy = Other(guest)->GetComponent<Flashlight>();
  // The light starts switched on, so the first press below turns it off.
  ASSERT_TRUE(copy->flashlight->IsEnabled());
  Press(host, "Flashlight");
  EXPECT_FALSE(Own(host)->GetComponent<Flashlight>()->isUse);
  EXPECT_FALSE(copy->flashlight->IsEnabled());
  EXPECT_FALSE(copy->flashlight2->IsEnabled());
  EXPECT_FALSE(copy->isUse);
  EXPECT_EQ(copy->sound->playCount(), 1) << "the click is heard there too";
  EXPECT_FLOAT_EQ(copy->batteryLife, 100.0f) << "a copy's charge is not run";

  // An empty battery puts the light out everywhere.
  Press(host, "Flashlight");
  ASSERT_TRUE(copy->flashlight->IsEnabled());
  // Emptied on the owner's side, where the charge is run; the copy learns of it through a call.
  Own(host)->GetComponent<Flashlight>()->batteryLife = 0.0f;
  net.Frames(3);
  EXPECT_FALSE(copy->flashlight->IsEnabled());
  // One click for switching off, one for switching on again and one for the battery running out.
  EXPECT_EQ(copy->sound->playCount(), 3);
}

TEST_F(WeaponSync, ALateJoinerSeesTheLightAsItsOwnerHasIt) {
  World& host = Enter("Host", WeaponsType::kPistol, true);
  Press(host, "Flashlight");
  ASSERT_FALSE(Own(host)->GetComponent<Flashlight>()->flashlight->IsEnabled());
  World& guest = Enter("Guest", WeaponsType::kPistol, false);
  Flashlight* copy = Other(guest)->GetComponent<Flashlight>();
  EXPECT_FALSE(copy->flashlight->IsEnabled());
  EXPECT_FALSE(copy->flashlight2->IsEnabled());
  EXPECT_FALSE(copy->isUse);
  // The newcomer gets the state of the light without the click that came with the switch.
  EXPECT_EQ(copy->sound->playCount(), 0) << "told silently";
}

TEST_F(WeaponSync, OnlyTheOwnerSwitchesHisLightAndAnnouncesHisWeapon) {
  World& host = Enter("Host", WeaponsType::kKnife, true);
  World& guest = Enter("Guest", WeaponsType::kPistol, false);
  World& third = Enter("Third", WeaponsType::kPistol, false);
  // Has to be the host's avatar, not the third player's, since the knife expected below is the
  // host's choice.
  SceneObject* hostOnGuest = Other(guest);
  // Both calls name the host's avatar but come from the guest. The open rules let them through, so
  // each receiving client must compare sender and owner itself.
  guest.net().Rpc(hostOnGuest->viewId, "OnFlashlight", net::RpcTarget::All);
  guest.net().Rpc(hostOnGuest->viewId, "SyncWeapon", net::RpcTarget::AllBuffered, {net::NetArg(0)});
  net.Frames(3);
  // The light was on; had the call been accepted, it would have gone out.
  EXPECT_TRUE(Own(host)->GetComponent<Flashlight>()->flashlight->IsEnabled());
  for (SceneObject* avatar : third.FindObjectsWithTag("Player")) {
    // The shared view id singles out the host's avatar among the three on this client.
    if (avatar->viewId != hostOnGuest->viewId) continue;
    EXPECT_TRUE(avatar->GetComponent<Flashlight>()->flashlight->IsEnabled());
    EXPECT_EQ(avatar->GetComponent<WeaponsType>()->weapon, WeaponsType::kKnife);
  }
  // The third client notes the refusal in its own log, which shows that the call arrived and was
  // turned down there, not lost on the way.
  const auto& lines = third.log().Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("who does not own it; ignored") != std::string::npos; }));
}

TEST_F(WeaponSync, AShotFromAJoinerTakesTheZombiesHealthOnEveryScreen) {
  World& host = Enter("Host", WeaponsType::kPistol, true);
  World& guest = Enter("Guest", WeaponsType::kPistol, false);
  // A zombie of the room four units before the players' sights; it comes at them.
  const glm::vec3 feet = Own(guest)->Position() - glm::vec3(0, 1, 0);
  // Created through the host as an object of the room, so the guest receives a copy under the same
  // view id.
  SceneObject* zombie = host.netBridge().InstantiateRoomObject("PogrelZombie", feet + glm::vec3(0, 0, 4),
                                                               glm::quat(1, 0, 0, 0));
  ASSERT_NE(zombie, nullptr);
  // Kept as a number because the object disappears with the third hit; afterwards the id is looked
  // up again instead of using the old pointers.
  const int32_t view = zombie->viewId;
  // Gives the guest's pistol time to be drawn and the zombie's copy time to arrive.
  net.Seconds(1.0f);
  SceneObject* copy = guest.netBridge().FindView(view);
  ASSERT_NE(copy, nullptr);
  auto health = [](SceneObject* z) { return z->GetComponent<PogrelZombieIA>()->health; };

  Press(guest, "Fire1");
  EXPECT_EQ(health(zombie), 66);
  EXPECT_EQ(health(copy), 66);
  // The second between shots lets the fire lock go. Health runs from 100 to 66, 32 and then below
  // zero, so the last shot kills.
  for (int shot = 0; shot < 2; ++shot) {
    net.Seconds(1.0f);
    Press(guest, "Fire1");
  }
  net.Frames(3);
  // The dead zombie's view must be gone on both clients, not just on the one that fired.
  EXPECT_EQ(host.netBridge().FindView(view), nullptr);
  EXPECT_EQ(guest.netBridge().FindView(view), nullptr);
  EXPECT_NE(guest.FindObject("deadzombie"), nullptr) << "the host's corpse, on the joiner's screen";
}

}  // namespace
}  // namespace dm
