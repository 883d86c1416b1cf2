#pragma once
// What a zombie sounds like, so that a player hears it before he sees it and can tell by ear
// where it is: an idle groan every 3 to 6 seconds at a pitch of its own (0.85 to 1.15), its
// shuffling steps while it moves, a scream when it starts to chase, and a grunt as it strikes.
// It listens to the zombie's brain; the sounds come from placed sources on its body.
//
// In a room the owner's brain decides whom the zombie notices and strikes, so the owner's copy
// tells every other copy with the unbuffered call "Cry" (the cry and the scream chosen): each
// player hears the same scream at once, and a player who joins later hears none of the past.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace dm {

class AudioSource;
class PogrelZombieBrain;

class ZombieVoice : public Component {
  DM_COMPONENT(ZombieVoice)
 public:
  Ref<PogrelZombieBrain> brain;
  Ref<AudioSource> voice;   // groans, the scream and the grunt
  Ref<AudioSource> steps;   // the shuffling loop
  std::vector<AudioClip> groans;
  std::vector<AudioClip> screams;
  AudioClip grunt;
  float minGap = 3.0f, maxGap = 6.0f;
  float minPitch = 0.85f, maxPitch = 1.15f;
  float stepSpeed = 0.3f;   // units a second above which it is walking
  float nextGroan = 0.0f;   // seconds until the next groan

  enum CryKind { kScream = 0, kGrunt = 1 };

  void OnStart() override;
  void OnFrame() override;
  // Remote call from the owner's copy: `kind` is a CryKind, `index` the scream among `screams`.
  void Cry(int kind, int index);

 private:
  void Groan(float dt);
  void Shuffle(float dt);
  void Notice();
  bool Decides() const;  // this copy's brain is the one that notices and strikes
  void CryOut(int kind, int index);  // plays here and tells the other copies
  void Play(int kind, int index);

  // Its own numbers: what a zombie sounds like never shifts the world's draws (spawns, kill
  // effects), so a seeded match plays the same with or without its voices.
  Random random_;
  bool wasChasing_ = false;
  bool wasAttacking_ = false;
  glm::vec3 last_{0.0f};
};

}  // namespace dm
