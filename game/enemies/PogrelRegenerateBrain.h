#pragma once
// The shared mind of a regenerated pogrel: an enemy that cannot be killed. It walks its own
// route of points tagged `postag` in list order, picks the nearest object tagged `playertag`
// every `frequency` seconds, runs after it within `distancemin` at twice its walking speed and
// strikes within `distanceattack` (a 2-second attack whose motion sweeps its attack volume).
//
// The room kind and the campaign kind differ in where the difficulty comes from, who steers
// the chase and whether steering is switched by `isActive`; those are the virtual hooks.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Animator;
class NavAgent;
class SceneObject;

class PogrelRegenerateBrain : public Component {
  DM_COMPONENT(PogrelRegenerateBrain)
 public:
  static constexpr float kAttackSeconds = 2.0f;

  Ref<NavAgent> npc;
  Ref<Animator> anim;
  float speed1 = 0.0f;
  float speed2 = 0.0f;
  glm::vec3 position{0.0f};
  std::string walk = "Walk", run = "Run", idle = "Idle", attack = "Attack";
  bool chasing = false;
  bool isattack = false;
  bool isattacked = false;
  bool isActive = true;  // the campaign kind steers and follows its route only while set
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
  std::string postag = "DuzedPosition";
  float offset = 1.0f;
  int posCount = 0;
  glm::vec3 realpos{0.0f};
  glm::quat realrot{1.0f, 0.0f, 0.0f, 0.0f};
  float lerp = 12.0f;
  int difficulty = 0;
  std::vector<float> allSpeed;

  void OnStart() override;
  void OnFrame() override;

  void GetAllPlayers();
  SceneObject* ScanAllPlayers();
  Routine Attacked();
  // Gathers the route points again; `first` takes the first of them, otherwise a random one.
  // Start-up takes the first: the first frame's route step heads for RandomPos[posCount]
  // anyway, and a draw here would shift every later random choice of the match.
  void CollectRoute(bool first);

 protected:
  // Reads `difficulty`; false when the level lacks what it needs (the pogrel cannot start).
  virtual bool ReadDifficulty() = 0;
  // Whether this copy steers the chase (online: the owner only).
  virtual bool HasAuthority() const = 0;
  // Whether steering and route progress run this frame.
  virtual bool Steers() const = 0;
  virtual void FollowOwner() {}

  bool ApplySpeed(bool report);

 private:
  void UpdateDistance();
  void UpdateGait();
  void Steer();
  void AdvanceRoute();
  void SetGait(bool walking, bool running, bool standing, bool attacking);

  bool ready_ = false;
};

}  // namespace dm
