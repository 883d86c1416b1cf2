#pragma once
// The level "Campaña" as a player starts it, stepped frame by frame: its player with the whole
// control set, the campaign manager, the pause menu and the story's triggers.

#include <gtest/gtest.h>

#include <string>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/campaign/CustSceneManager.h"
#include "game/frontend/RoomPauseMenu.h"

namespace dm::testing {

class CampaignLevel {
 public:
  static constexpr float kFrame = 1.0f / 50;

  CampaignLevel() = default;
  explicit CampaignLevel(WorldOptions options) : world(std::move(options)) {}

  void Load() {
    ASSERT_EQ(world.scenes().LoadSceneNow("Campaña"), "");
    Rebind();
  }
  // Finds the level's parts again, after a scene load.
  void Rebind() {
    manager = world.FindComponent<CustSceneManager>();
    pauseMenu = world.FindComponent<RoomPauseMenu>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(pauseMenu, nullptr);
    player = manager->player.get();
    ASSERT_NE(player, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Down for one frame, up the next.
  void Tap(const char* button) {
    world.input().SetButton(button, true);
    Frames(1);
    world.input().SetButton(button, false);
    Frames(1);
  }
  SceneObject* Find(const char* name) { return world.FindObjectIncludingInactive(name); }
  // The control set, one letter a member: motor, movement input, sprint, health, flashlight,
  // head bob, pistol, footsteps; 1 when it takes the player's input.
  std::string Control();

  World world;
  CustSceneManager* manager = nullptr;
  RoomPauseMenu* pauseMenu = nullptr;
  SceneObject* player = nullptr;
};

class CampaignScene : public ::testing::Test, public CampaignLevel {};

}  // namespace dm::testing
