// The shipped pistol in the player's hands: its flash bursts from the muzzle of the gun as the
// player sees it, wherever the kick has the gun, not from a fixed point beside it.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "game/common/PrefKeys.h"
#include "game/online/RoomManager.h"
#include "game/weapons/Colt45.h"
#include "tests/game/online/OnlineWorlds.h"

namespace dm {
namespace {

TEST(MuzzleFlash, RidesTheGunThroughItsKick) {
  testing::OnlineWorlds net(1);
  World& w = net[0];
  w.prefs().SetString(PrefKeys::GameMode, "Classic");
  w.net().SetOfflineMode(true);
  w.net().CreateRoom("SinglePlayer", net::RoomOptions{});
  ASSERT_EQ(w.scenes().LoadSceneNow("Wiki"), "");
  net.Seconds(1.5f);  // the pistol is drawn
  SceneObject* avatar = w.FindComponent<RoomManager>()->playerAvatar.get();
  ASSERT_NE(avatar, nullptr);
  auto* pistol = avatar->GetComponentInChildren<Colt45>();
  ASSERT_TRUE(pistol && pistol->muzzleflash && pistol->model);
  SceneObject& flash = *pistol->muzzleflash;
  // The gun as drawn: its look is the model's "Model" child, which the clips move.
  SceneObject* look = pistol->model->FindChild("Model");
  ASSERT_NE(look, nullptr);
  const glm::vec3 flashOnGun = look->InverseTransformPoint(flash.Position());
  const glm::vec3 restInHand = pistol->object().InverseTransformPoint(flash.Position());

  w.input().SetButton("Fire1", true);
  net.Frames(3);
  w.input().SetButton("Fire1", false);
  ASSERT_TRUE(flash.ActiveInHierarchy()) << "the shot flashes";
  // Mid-kick the gun has moved in the hand, and the flash with it: it stays at the muzzle.
  const glm::vec3 kickedInHand = pistol->object().InverseTransformPoint(flash.Position());
  EXPECT_GT(glm::distance(kickedInHand, restInHand), 0.01f) << "the kick moves the muzzle";
  EXPECT_LT(glm::distance(look->InverseTransformPoint(flash.Position()), flashOnGun), 1e-4f);
}

}  // namespace
}  // namespace dm
