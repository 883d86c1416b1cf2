#pragma once
// Drops pickups (batteries, or weapon chargers) on this client only, one every `totseconds`,
// at a random one of `positions` with the rotation of another random one, until `amount` is
// used up. Each player sees his own pickups. Reset() clears this client's dropped pickups and
// starts the drops over; the match manager calls it when the local player respawns.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class SceneObject;

class PickUpSpawn : public Component {
  DM_COMPONENT(PickUpSpawn)
 public:
  int amount = 10;
  int maxAmount = 10;
  float seconds = 0.0f;
  float totseconds = 30.0f;
  std::vector<Ref<SceneObject>> positions;
  std::string pickup;  // template
  bool isWeapon = false;
  std::string Objtag;

  void OnCreate() override;
  void OnFrame() override;
  void Reset();

 private:
  void Drop();
};

}  // namespace dm
