#pragma once
// A door that opens while players, NPCs or zombies are near. Occupants are not counted: the
// first one to leave closes it, even when another is still inside.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class Animator;

class DoorTrigger : public Component {
  DM_COMPONENT(DoorTrigger)
 public:
  Ref<Animator> anim;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  void Set(bool open);
};

}  // namespace dm
