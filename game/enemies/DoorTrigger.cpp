/*
 * Turns enter and leave events of colliders with three accepted tags into animator flags; other
 * colliders leave the door as it is.
 */
#include "game/enemies/DoorTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

namespace {

bool OpensTheDoor(const Collider& other) {
  const std::string& tag = other.object().tag;
  return tag == "Player" || tag == "NPC" || tag == "Zombie";
}

}  // namespace

void DoorTrigger::Reflect(TypeBuilder<DoorTrigger>& type) { type.Field("anim", &DoorTrigger::anim); }

void DoorTrigger::OnTriggerEnter(Collider& other) {
  if (OpensTheDoor(other)) Set(true);
}

void DoorTrigger::OnTriggerLeave(Collider& other) {
  if (OpensTheDoor(other)) Set(false);
}

void DoorTrigger::Set(bool open) {
  // Both flags are written on each change to keep them opposite; writing one alone could leave
  // both true.
  anim->SetBool("open", open);
  anim->SetBool("close", !open);
}

DM_REGISTER_COMPONENT(DoorTrigger)

}  // namespace dm
