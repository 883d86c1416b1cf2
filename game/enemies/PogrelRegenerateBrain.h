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

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/enemies/PogrelLocomotion.h"

namespace dm {

class Animator;
class NavAgent;
class SceneObject;

class PogrelRegenerateBrain : public PogrelLocomotion {
  DM_COMPONENT(PogrelRegenerateBrain)
 public:

  float speed2 = 0.0f;
  bool isActive = true;  // the campaign kind steers and follows its route only while set
  std::string postag = "DuzedPosition";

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
  // Whether steering and route progress run this frame.
  virtual bool Steers() const = 0;
  virtual void FollowOwner() {}

  bool ApplySpeed(bool report);

 private:
  void UpdateDistance();
  void UpdateGait();

  bool ready_ = false;
};

}  // namespace dm
