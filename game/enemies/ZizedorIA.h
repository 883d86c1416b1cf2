#pragma once
// The companion Zizedor: walks his own route of points tagged `positionsName` in list order,
// runs at the nearest object tagged `zombietag` within `distancemin` at twice his walking speed
// and stabs it with his knife within `distanceattack`. The campaign triggers move him, switch
// him, change his radius and enemy tag, restart his route and wake him (`isActive`).

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Animator;
class NavAgent;
class SceneObject;

class ZizedorIA : public Component {
  DM_COMPONENT(ZizedorIA)
 public:
  Ref<NavAgent> npc;
  Ref<Animator> anim;
  float speed1 = 0.0f;
  float speed2 = 0.0f;
  glm::vec3 position{0.0f};
  std::string walk = "Walk", run = "Run", idle = "Idle", attack = "Attack";
  bool chasing = false;
  bool isActive = true;
  bool isattack = false;
  bool isattacked = false;
  std::string zombietag = "Player";  // the campaign triggers give him his real enemies
  std::vector<Ref<SceneObject>> all;
  float distance = 0.0f;
  float distancemin = 30.0f;
  float distanceattack = 1.65f;
  float frequency = 1.0f;
  Ref<SceneObject> enemy;
  std::vector<Ref<SceneObject>> RandomPos;
  Ref<SceneObject> objetivoRandom;
  float offset = 1.0f;
  int posCount = 0;
  std::string positionsName;
  std::string blood;  // template of the blood effect at a stab
  int range = 0;
  int damage = 0;
  float attacktime = 0.0f;
  float attackendtime = 0.0f;
  Ref<SceneObject> direction;  // the knife hand: origin and forward of the stab ray
  int difficulty = 0;
  std::vector<float> allSpeed;

  void OnStart() override;
  void OnFrame() override;

  void GetAllPlayers();
  void ResetPos() { posCount = 0; }
  // Called by name by the attack animation, when its data asks for it.
  void KnifeAttack();
  void EndAttack();
  Routine Attack();
  // Gathers the route points again; `first` takes the first of them, otherwise a random one.
  void CollectRoute(bool first);

 private:
  void UpdateDistance();
  void UpdateGait();
  void Steer();
  void AdvanceRoute();
  void Stab();
  void SetGait(bool walking, bool running, bool standing, bool attacking);
  void SpawnBlood(const glm::vec3& point, const glm::vec3& normal);
  bool CastStab(struct RaycastHit& hit);

  bool ready_ = false;
};

}  // namespace dm
