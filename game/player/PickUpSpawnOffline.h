#pragma once
// Scatters magazines over the campaign level 5 seconds after it starts: one at each point
// tagged `tagSpawn`, in the order found, up to the difficulty's count (14, 10 or 8). A point
// that received one is retagged "Untagged". Then the spawner switches itself off.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class PickUpSpawnOffline : public Component {
  DM_COMPONENT(PickUpSpawnOffline)
 public:
  static constexpr float kDelaySeconds = 5.0f;

  std::string mag;  // template
  int amount = 0;
  int maxAmount = 14;
  int difficulty = 0;
  std::string tagSpawn = "Mag";
  std::vector<int> allAmount{14, 10, 8};

  void OnCreate() override;
  void OnStart() override;
  Routine Spawn();

 private:
  void Begin();
};

}  // namespace dm
