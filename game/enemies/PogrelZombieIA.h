#pragma once
// The networked zombie of online rooms and of the offline match (a local room in which this
// client owns everything). Damage goes to every copy as "AddDamage"; only the owner (the
// master client, for the spawner's room objects) steers the chase, decides death and streams
// position, rotation, health and wander index; the other copies follow that stream.

#include "engine/scene/NetBridge.h"
#include "game/enemies/PogrelZombieBrain.h"

namespace dm {

class PogrelZombieIA : public PogrelZombieBrain, public NetStreamed {
  DM_COMPONENT(PogrelZombieIA)
 public:
  PogrelZombieIA() { dead = "deadzombie"; }

  void OnCreate() override;
  void NewDamage(int damage) override;
  void AddDamage(int newdamage);

  void WriteStream(net::StreamData& out) override;
  void ReadStream(const net::StreamData& in, size_t& at) override;

 protected:
  bool ReadDifficulty() override;
  bool HasAuthority() const override;
  void Die() override;
  void FollowOwner() override;
};

}  // namespace dm
