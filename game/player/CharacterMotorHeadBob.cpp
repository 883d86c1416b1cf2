/*
 * Bobs the camera up and down while the character moves on the ground. OnCreate and OnStart work
 * out the step rates and the size of the bob; then OnFrame picks a rate, lets Advance move a
 * cosine cycle on, or Settle run it out after a stop, and adds the resulting change, delta, to the
 * camera. The cycle works in differences: stream holds its last value. shownOffset_ sums what the
 * camera was given, so that it can be taken back.
 */
#include "game/player/CharacterMotorHeadBob.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/world/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/player/PlayerSprint.h"
#include "game/player/PlayerSprintOffline.h"

namespace dm {

namespace {
constexpr float kPi = glm::pi<float>();
constexpr float kTwoPi = 2.0f * glm::pi<float>();
constexpr const char* kEnemyControls = "PlayerEnemy";
}  // namespace

void CharacterMotorHeadBob::Reflect(TypeBuilder<CharacterMotorHeadBob>& type) {
  type.Field("type2", &CharacterMotorHeadBob::type2)
      .Field("player", &CharacterMotorHeadBob::player)
      .Field("frequency", &CharacterMotorHeadBob::frequency)
      .Field("proportion", &CharacterMotorHeadBob::proportion)
      .Field("multiplier", &CharacterMotorHeadBob::multiplier)
      .Field("character", &CharacterMotorHeadBob::character)
      .Field("controller", &CharacterMotorHeadBob::controller)
      .Field("playerstats", &CharacterMotorHeadBob::playerstats)
      .Field("playerstatsOffline", &CharacterMotorHeadBob::playerstatsOffline)
      .Field("playerenemy", &CharacterMotorHeadBob::playerenemy)
      .Field("main", &CharacterMotorHeadBob::main)
      .Field("h", &CharacterMotorHeadBob::h)
      .Field("amount", &CharacterMotorHeadBob::amount)
      .Field("dependency", &CharacterMotorHeadBob::dependency)
      .Field("stream", &CharacterMotorHeadBob::stream)
      .Field("delta", &CharacterMotorHeadBob::delta)
      .Field("phase", &CharacterMotorHeadBob::phase)
      .Field("mask", &CharacterMotorHeadBob::mask)
      .Field("pos", &CharacterMotorHeadBob::pos)
      .Field("walkf", &CharacterMotorHeadBob::walkf)
      .Field("runf", &CharacterMotorHeadBob::runf)
      .Property("isActive", &CharacterMotorHeadBob::IsActive, &CharacterMotorHeadBob::SetIsActive);
}

void CharacterMotorHeadBob::OnCreate() {
  // Taken before the first frame, because OnFrame overwrites frequency with one of these two.
  walkf = frequency;
  runf = frequency * multiplier;
}

void CharacterMotorHeadBob::OnStart() {
  if (!character) character = Ref<CharacterMotor>(GetComponent<CharacterMotor>());
  if (!controller) controller = Ref<CharacterController>(GetComponent<CharacterController>());
  if (!playerstats) playerstats = Ref<PlayerSprint>(GetComponent<PlayerSprint>());
  if (!playerstatsOffline) playerstatsOffline = Ref<PlayerSprintOffline>(GetComponent<PlayerSprintOffline>());
  // The type is found by name in the registry; when it is not registered an unset playerenemy
  // stays empty, and Running answers false for that body.
  if (!playerenemy)
    if (const TypeInfo* enemy = TypeRegistry::Instance().Find(kEnemyControls))
      playerenemy = Ref<Component>(object().GetComponent(*enemy));
  h = controller ? controller->height : 0.0f;
  if (SceneObject* camera = main.get()) pos = camera->localPosition;
  // Scales the bob with the body's height: scale 1, height 2 and multiplier 1.6 give 1.25. A
  // missing controller or a multiplier of 0 gives 0, which makes the bob flat.
  dependency = multiplier != 0.0f ? object().localScale.y * h / multiplier : 0.0f;
  stream = 0.0f;
}

bool CharacterMotorHeadBob::Running() const {
  if (player == Body::playerenemy) {
    const Component* enemy = playerenemy.get();
    // Read through reflection; an absent or non-boolean isRun counts as walking.
    const FieldInfo* field = enemy ? enemy->Type().FindField("isRun") : nullptr;
    if (!field) return false;
    const Value running = field->get(*enemy);
    return running.IsBool() && running.AsBool();
  }
  const SprintBase* sprint = type2 == PlayerSide::online ? static_cast<const SprintBase*>(playerstats.get())
                                                         : playerstatsOffline.get();
  return sprint && sprint->isRun;
}

void CharacterMotorHeadBob::OnFrame() {
  if (!m_isActive) return;
  const float dt = world().time().deltaTime;
  frequency = Running() ? runf : walkf;
  amount = proportion * dependency;
  const CharacterMotor* motor = character.get();
  // Being in the air counts as not moving, so a jump lets the cycle run out too.
  const bool moving = motor && motor->inputMoveDirection != glm::vec3(0.0f) && motor->grounded;
  if (moving) {
    Advance(1.0f, dt);
    mask = (mask | kMoving) & ~kSettling;
  } else if (mask & kMoving) {
    Settle(dt);
  } else {
    delta = 0.0f;
    mask = 0;
  }
  SceneObject* camera = main.get();
  if (!camera) return;
  // With the bob turned off ("HeadBob" 0) the camera stays at rest; the cycle runs on unseen,
  // so turning it back on mid-stride moves on from where the camera is.
  if (GetIntOr(world().prefs(), PrefKeys::HeadBob, 1) == 0) {
    if (shownOffset_ != 0.0f) camera->SetPosition(camera->Position() - glm::vec3(0.0f, shownOffset_, 0.0f));
    shownOffset_ = 0.0f;
    return;
  }
  if (delta != 0.0f) camera->SetPosition(camera->Position() + glm::vec3(0.0f, delta, 0.0f));
  shownOffset_ += delta;
}

void CharacterMotorHeadBob::Settle(float dt) {
  mask |= kSettling;
  // Takes the shorter way to a low point, at most half a cycle: a phase of -1 runs back to -pi, a
  // phase of 1 runs on to pi.
  Advance(phase <= 0.0f ? -1.0f : 1.0f, dt);
  if (!(mask & kStepped)) return;
  // At the low point: the camera goes back to rest and the cycle waits there. The cycle's
  // value at the low point is 0, so the next stride starts without a jump and the last
  // step's change is not added on top of the rest position.
  if (SceneObject* camera = main.get()) camera->localPosition = pos;
  shownOffset_ = 0.0f;
  phase = kPi;
  stream = 0.0f;
  delta = 0.0f;
  // Without kMoving, OnFrame takes its idle branch until the character moves again.
  mask &= ~kMoving;
}

void CharacterMotorHeadBob::Advance(float direction, float dt) {
  // The height runs from 0 at a phase of pi or -pi to twice the amount at 0: an amount of 0.05
  // lifts the camera by up to 0.1.
  const float next = (std::cos(phase) + 1.0f) * amount;
  delta = next - stream;
  stream = next;
  phase += dt * kTwoPi * frequency * direction;
  // Passing pi in either direction marks the low point. One turn is taken off, which is enough
  // while dt times frequency stays below 1. kStepped describes only the latest call, and Settle
  // reads it to know when to stop.
  if (std::fabs(phase) > kPi) {
    phase -= direction * kTwoPi;
    mask |= kStepped;
  } else {
    mask &= ~kStepped;
  }
}

DM_REGISTER_COMPONENT(CharacterMotorHeadBob)

}  // namespace dm
