#pragma once
// What the two pogrel brains (the zombie and the regenerated pogrel) share: the state they
// walk, chase and strike with, and the steps that move them. Each frame a brain steers its
// navigation agent toward its prey (when it has the authority to) or its next route point,
// advances the route once a point is reached and sets its gait on the animator.
//
// The level data names these fields on each brain; they are declared and reflected once here.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class Animator;
class NavAgent;
class SceneObject;

class PogrelLocomotion : public Component {
  DM_COMPONENT(PogrelLocomotion)
 public:
  static constexpr float kAttackSeconds = 2.0f;

  Ref<NavAgent> npc;
  Ref<Animator> anim;
  float speed1 = 0.0f;
  glm::vec3 position{0.0f};
  std::string walk = "Walk", run = "Run", idle = "Idle", attack = "Attack";
  bool chasing = false;
  bool isattack = false;
  bool isattacked = false;
  std::string playertag = "Player";
  std::vector<Ref<SceneObject>> all;
  float distance = 0.0f;
  float distancemin = 30.0f;
  float distanceattack = 1.65f;
  Ref<SceneObject> screamer;
  float frequency = 1.0f;
  Ref<SceneObject> enemy;
  std::vector<Ref<SceneObject>> RandomPos;
  Ref<SceneObject> objetivoRandom;
  float offset = 1.0f;
  int posCount = 0;
  glm::vec3 realpos{0.0f};
  glm::quat realrot{1.0f, 0.0f, 0.0f, 0.0f};
  float lerp = 12.0f;
  int difficulty = 0;
  std::vector<float> allSpeed;

 protected:
  // Whether this copy steers the chase (and a zombie's death); online: the owner only.
  virtual bool HasAuthority() const = 0;

  // The agent heads for the prey while chasing (unless striking), else for the route point.
  void Steer();
  // From the first frame on the route points are visited in list order.
  void AdvanceRoute();
  void SetGait(bool walking, bool running, bool standing, bool attacking);
};

}  // namespace dm
