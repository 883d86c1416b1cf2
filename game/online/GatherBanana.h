#pragma once
// A banana of the map, a room object owned by the master client. A player standing in its
// trigger volume who presses "Get" sends "GetABanana"; the owner takes the banana away over
// the network 2 seconds later. While this client's player stands in the volume, "Get" also
// bends his body (the avatar's animation flag `isobjetive`).

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Collider;

class GatherBanana : public Component {
  DM_COMPONENT(GatherBanana)
 public:
  static constexpr float kTakeSeconds = 2.0f;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

  void GetABanana();  // remote-call handler
  Routine DestroyBanana();

 private:
  bool IsLocalPlayer(const Collider& other) const;
};

}  // namespace dm
