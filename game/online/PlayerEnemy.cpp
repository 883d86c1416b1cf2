/*
 * Drives the creature on every client: animation, attack, running, footsteps and what its owner
 * sees. An attack travels through two flags. The owner's input sends the remote call, its handler
 * raises `attacked`, the next OnFrame to see that without `onattack` starts the attack routine,
 * and the routine clears both flags after `timeattack` seconds. Input is read on the owner's copy
 * only, while walking is judged from the change of position, which works on the other copies too.
 */
#include "game/online/PlayerEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "game/online/PlayerControllerManager.h"
#include "game/online/PlayerNameGUI.h"
#include "game/common/TouchPadManagerOnline.h"
#include "game/common/WireContract.h"

namespace dm {

void PlayerEnemy::Reflect(TypeBuilder<PlayerEnemy>& type) {
  type.Field("touchpad", &PlayerEnemy::touchpad)
      .Field("runB", &PlayerEnemy::runB)
      .Field("npc", &PlayerEnemy::npc)
      .Field("walk", &PlayerEnemy::walk)
      .Field("idle", &PlayerEnemy::idle)
      .Field("attack", &PlayerEnemy::attack)
      .Field("isRun", &PlayerEnemy::isRun)
      .Field("onattack", &PlayerEnemy::onattack)
      .Field("attacked", &PlayerEnemy::attacked)
      .Field("timeattack", &PlayerEnemy::timeattack)
      .Field("allcustoms", &PlayerEnemy::allcustoms)
      .Field("luz", &PlayerEnemy::luz)
      .Field("scream", &PlayerEnemy::scream)
      .Field("motor", &PlayerEnemy::motor)
      .Field("walkspeed", &PlayerEnemy::walkspeed)
      .Field("backwardsspeed", &PlayerEnemy::backwardsspeed)
      .Field("multiplier", &PlayerEnemy::multiplier)
      .Field("footsteps", &PlayerEnemy::footsteps)
      .Field("clip", &PlayerEnemy::clip)
      .Field("Sounds", &PlayerEnemy::Sounds)
      .Field("tags", &PlayerEnemy::tags)
      .Property("isActive", &PlayerEnemy::IsActive, &PlayerEnemy::SetIsActive)
      .Method("Attacked", &PlayerEnemy::Attacked)
      .Method("OnAttack", &PlayerEnemy::OnAttack);
}

bool PlayerEnemy::Mine() const { return world().netBridge().IsMine(object()); }

void PlayerEnemy::SetControlled(bool active) {
  SetIsActive(active);
  if (auto* setUp = object().GetComponent<PlayerControllerManager>()) setUp->SetEnabled(active);
}

void PlayerEnemy::OnStart() {
  // Set on every copy before the ownership test, so that the first frame does not count the
  // distance from the origin as a step.
  pos = object().Position();
  if (!Mine()) return;
  SetSpeeds(1.0f);
  touchpad = Ref<TouchPadManagerOnline>(world().FindComponent<TouchPadManagerOnline>());
  if (touchpad) runB = touchpad->run;
}

void PlayerEnemy::OnFrame() {
  const bool mine = Mine();
  const glm::vec3 now = object().Position();
  const bool moved = now != pos;
  // An attack in progress keeps its own animation; `pos` is still updated below, so the first
  // frame after it compares with a recent position.
  if (!onattack && !attacked) Animate(moved, !moved, false);
  pos = now;
  // Done each frame and before the activity test, so limbs added later are hidden too, even while
  // the creature is inactive.
  if (mine)
    for (const Ref<MeshRenderer>& part : allcustoms)  // the owner looks out of the body, not at it
      if (part)
        for (MeshRenderer* limb : part->object().GetComponentsInChildren<MeshRenderer>(true)) limb->SetEnabled(false);
  if (!m_isActive) return;
  if (mine) OrderAttack();
  if (attacked && !onattack) {
    // Raised before the routine starts, so a later frame cannot start a second one for the same
    // attack.
    onattack = true;
    StartRoutine(OnAttack());
  }
  if (mine && world().input().GetButtonDown("Sprint")) ToggleRun();
  Footsteps();
  ShowFor(mine);
}

void PlayerEnemy::OrderAttack() {
  // The call sets `attacked` here at once, so one press orders one attack.
  Input& input = world().input();
  // GetButton stays true while the button is held, so holding it orders the next attack once the
  // routine has cleared `attacked`.
  if (input.GetButton("Fire1") && !attacked) wire::Send(world().netBridge(), object(), "Attacked");
  // Testing `attacked` again keeps the axis from sending a second call when the button has just
  // sent one.
  if (input.GetAxis("Fire1") == 1.0f && !attacked) wire::Send(world().netBridge(), object(), "Attacked");
}

Routine PlayerEnemy::OnAttack() {
  onattack = true;
  attacked = true;
  Animate(false, false, true);
  co_await WaitSeconds(timeattack);
  onattack = false;
  attacked = false;
  // Rests in idle until the next OnFrame chooses between walking and idle.
  Animate(false, true, false);
}

void PlayerEnemy::Animate(bool walking, bool idling, bool attacking) {
  Animator* body = npc.get();
  if (!body) return;
  body->SetBool(walk, walking);
  body->SetBool(idle, idling);
  body->SetBool(attack, attacking);
}

void PlayerEnemy::ToggleRun() {
  isRun = !isRun;
  if (Image* button = runB.get()) button->color = isRun ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1);
  if (AudioSource* steps = footsteps.get()) steps->pitch = isRun ? kRunPitch : 1.0f;
  SetSpeeds(isRun ? multiplier : 1.0f);
}

// Speeds are derived from the base fields, not from the motor's current values, so repeated
// toggling does not compound. With the defaults, running gives 6 * 2 = 12 forward and 4 * 2 = 8
// backward and sideways.
void PlayerEnemy::SetSpeeds(float factor) {
  CharacterMotor* m = motor.get();
  if (!m) return;
  m->maxForwardSpeed = factor * walkspeed;
  m->maxBackwardsSpeed = factor * backwardsspeed;
  m->maxSidewaysSpeed = factor * backwardsspeed;
}

void PlayerEnemy::Footsteps() {
  AudioSource* source = footsteps.get();
  if (!source) return;
  RaycastHit hit;
  const bool ground = world().physics().Raycast(source->object().Position(), glm::vec3(0.0f, -1.0f, 0.0f),
                                                kGroundRay, hit) && hit.collider;
  // Stops at the shorter of the two parallel lists. Ground with an unlisted tag keeps the last
  // clip, and if a tag is listed twice the later entry wins.
  for (size_t k = 0; ground && k < Sounds.size() && k < tags.size(); ++k)
    if (hit.collider->object().tag == tags[k]) source->clip = Sounds[k];
  const CharacterMotor* m = motor.get();
  // Play is called only when the source is silent; calling it each frame would keep restarting the
  // sound.
  if (!m || !m->isWalking || !m->grounded) source->Stop();
  else if (!source->IsPlaying()) source->Play();
}

// Runs every active frame, so the name tag of a player who joins later is switched off as well.
void PlayerEnemy::ShowFor(bool owner) {
  if (Light* light = luz.get()) light->SetEnabled(owner);
  if (SceneObject* s = scream.get()) s->SetActive(!owner);
  if (!owner) return;
  // The creature hunts by sight and sound alone: no name tags on its screen.
  for (Component* tag : world().FindComponents(PlayerNameGUI::StaticType()))
    if (tag->IsEnabled()) tag->SetEnabled(false);
}

DM_REGISTER_COMPONENT(PlayerEnemy)

}  // namespace dm
