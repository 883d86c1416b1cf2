#pragma once
// A banana of the map, a room object owned by the master client. A player standing in its
// trigger volume who presses "Get" sends "GetABanana"; the owner takes the banana away over
// the network 2 seconds later. While this client's player stands in the volume, "Get" also
// bends his body (the avatar's animation flag `isobjetive`) and shows the "get" prompt.
//
// The press is read each frame for this client's player inside the volume, not in the physics
// steps: a frame may run no physics step, and a press in such a frame would be lost.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Collider;
class PressEtoGet;
class SceneObject;

class GatherBanana : public Component {
  DM_COMPONENT(GatherBanana)
 public:
  static constexpr float kTakeSeconds = 2.0f;

  Ref<PressEtoGet> get;

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

  void GetABanana();  // remote-call handler
  Routine DestroyBanana();

 private:
  bool IsLocalPlayer(const Collider& other) const;

  Ref<SceneObject> inside_;  // this client's player, while in the volume
};

}  // namespace dm
