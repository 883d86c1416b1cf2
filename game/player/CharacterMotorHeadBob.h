#pragma once
// The head bob: while the player moves on the ground the camera rises and falls on a cosine
// cycle whose rhythm quickens while sprinting. On stopping, the cycle runs on to the nearer
// low point and the camera is put back at its rest position. A player can turn it off
// ("HeadBob" 0): the camera then stays at rest.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"
#include "game/player/PlayerSide.h"

namespace dm {

class CharacterController;
class CharacterMotor;
class PlayerSprint;
class PlayerSprintOffline;
class SceneObject;

class CharacterMotorHeadBob : public Component, public ControlMember {
  DM_COMPONENT(CharacterMotorHeadBob)
 public:
  enum class Body : int { player = 0, playerenemy = 1 };
  enum Flags : int { kMoving = 1, kStepped = 2, kSettling = 4 };

  PlayerSide type2 = PlayerSide::offline;
  Body player = Body::player;
  float frequency = 0.0f;
  float proportion = 0.0f;
  float multiplier = 0.0f;
  Ref<CharacterMotor> character;
  Ref<CharacterController> controller;
  Ref<PlayerSprint> playerstats;
  Ref<PlayerSprintOffline> playerstatsOffline;
  Ref<Component> playerenemy;  // the regenerated enemy's controls; only their `isRun` is read
  Ref<SceneObject> main;
  float h = 0.0f;
  float amount = 0.0f;
  float dependency = 0.0f;
  float stream = 0.0f;
  float delta = 0.0f;
  float phase = 0.0f;
  int mask = 0;
  glm::vec3 pos{0.0f};
  float walkf = 0.0f;
  float runf = 0.0f;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  bool Running() const;
  void Advance(float direction, float dt);
  void Settle(float dt);

  bool m_isActive = true;
  float shownOffset_ = 0.0f;  // how far the bob has moved the camera from where it would be
};

}  // namespace dm
