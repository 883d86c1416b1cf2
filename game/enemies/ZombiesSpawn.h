#pragma once
// The timed spawner of networked zombies. On the master client it creates one zombie every
// `totseconds` seconds, a random template of `zombies` at a random one of `positions`, as a
// room object, until `realamount` of them exist, and tells every client (buffered, so late
// joiners learn it too) how many are still to come, scaled by the service's player count.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class SceneObject;

class ZombiesSpawn : public Component {
  DM_COMPONENT(ZombiesSpawn)
 public:
  int amount = 40;
  int realamount = 40;
  std::vector<std::string> zombies;
  float seconds = 0.0f;
  float totseconds = 20.0f;
  std::vector<Ref<SceneObject>> positions;

  void OnFrame() override;
  void SyncAmountZombies(int amount2);

 private:
  void SpawnOne();
};

}  // namespace dm
