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

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Animator;
class AudioSource;
class NavAgent;
class SceneObject;

class PogrelZombieBrain : public Component {
  DM_COMPONENT(PogrelZombieBrain)
 public:
  static constexpr float kAttackSeconds = 2.0f;
  static constexpr int kScreamChoices = 9;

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
  bool isScream = false;
  Ref<AudioSource> source;
  std::vector<AudioClip> screamers;
  float secondssound = 0.0f;
  int numb = 0;
  int health = 100;
  std::string dead;  // corpse template
  std::vector<Ref<SceneObject>> RandomPos;
  Ref<SceneObject> objetivoRandom;
  float offset = 1.0f;
  int posCount = 0;
  glm::vec3 realpos{0.0f};
  glm::quat realrot{1.0f, 0.0f, 0.0f, 0.0f};
  float lerp = 12.0f;
  int difficulty = 0;
  std::vector<float> allSpeed;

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
  // Whether this copy steers the chase and decides death (online: the owner only).
  virtual bool HasAuthority() const = 0;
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
  void Steer();
  void AdvanceWander();
  void SetGait(bool walking, bool running, bool standing, bool attacking);
  void Face(const glm::vec3& target);

  bool ready_ = false;
};

}  // namespace dm
