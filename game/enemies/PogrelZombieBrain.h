#pragma once
// The shared mind of a zombie pogrel, online and in the campaign: it wanders between the
// level's "RandomPos" points in list order, picks the nearest player every `frequency` seconds,
// runs after him within `distancemin` at half its base speed, strikes within `distanceattack`
// (a 2-second attack whose motion sweeps the attack volume), screams every `secondssound`
// seconds and is replaced by its corpse once its health is spent.
//
// The two concrete zombies differ only in where the difficulty comes from, how damage enters,
// who steers the chase and decides death, and what the corpse is; those are the virtual hooks.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/enemies/PogrelLocomotion.h"

namespace dm {

class Animator;
class AudioSource;
class NavAgent;
class SceneObject;

class PogrelZombieBrain : public PogrelLocomotion {
  DM_COMPONENT(PogrelZombieBrain)
 public:
  static constexpr int kScreamChoices = 9;

  bool isScream = false;
  Ref<AudioSource> source;
  std::vector<AudioClip> screamers;
  float secondssound = 0.0f;
  int numb = 0;
  int health = 100;
  std::string dead;  // corpse template

  void OnStart() override;
  void OnFrame() override;

  virtual void NewDamage(int damage) = 0;
  // The body jerks back where the hit landed; a strike under way plays on (its timing is the
  // attack's), so only a zombie that is not attacking flinches.
  void Flinch();
  void GetAllPlayers();
  SceneObject* ScanAllPlayers();
  void Play();
  Routine PlayScreamers();
  Routine Attacked();

 protected:
  // Reads `difficulty`; false when the level lacks what it needs (the zombie cannot start).
  virtual bool ReadDifficulty() = 0;
  virtual void Die() = 0;
  // Runs after the death and scream steps (online: remote copies follow the owner).
  virtual void FollowOwner() {}

  void CollectWanderPoints();
  // Takes the base speed of the difficulty; false (reported when asked) when the table lacks it.
  bool ApplySpeed(bool report);

 private:
  void Refuse();
  void UpdateDistance();
  void UpdateGait();
  void Face(const glm::vec3& target);

  bool ready_ = false;
};

}  // namespace dm
