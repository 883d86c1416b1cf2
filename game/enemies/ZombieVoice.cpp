#include "game/enemies/ZombieVoice.h"

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/world/World.h"
#include "game/enemies/PogrelZombieBrain.h"

namespace dm {

void ZombieVoice::Reflect(TypeBuilder<ZombieVoice>& type) {
  type.Field("brain", &ZombieVoice::brain)
      .Field("voice", &ZombieVoice::voice)
      .Field("steps", &ZombieVoice::steps)
      .Field("groans", &ZombieVoice::groans)
      .Field("screams", &ZombieVoice::screams)
      .Field("grunt", &ZombieVoice::grunt)
      .Field("minGap", &ZombieVoice::minGap)
      .Field("maxGap", &ZombieVoice::maxGap)
      .Field("minPitch", &ZombieVoice::minPitch)
      .Field("maxPitch", &ZombieVoice::maxPitch)
      .Field("stepSpeed", &ZombieVoice::stepSpeed)
      .Field("nextGroan", &ZombieVoice::nextGroan);
}

// Zombies that appear together do not groan in chorus: each starts at a time of its own.
void ZombieVoice::OnStart() {
  last_ = object().Position();
  random_.Seed(std::hash<std::string>{}(object().name) ^ static_cast<uint64_t>(std::llround(last_.x * 977.0f + last_.z * 131.0f)));
  nextGroan = random_.Range(0.0f, maxGap);
}

void ZombieVoice::OnFrame() {
  const float dt = world().time().deltaTime;
  Groan(dt);
  Shuffle(dt);
  Notice();
}

void ZombieVoice::Groan(float dt) {
  nextGroan -= dt;
  if (nextGroan > 0.0f || groans.empty()) return;
  nextGroan = random_.Range(minGap, maxGap);
  AudioSource* source = voice.get();
  if (!source || source->IsPlayingClip()) return;  // the last groan has not ended yet
  source->clip = groans[static_cast<size_t>(random_.Range(0, static_cast<int>(groans.size())))];
  source->pitch = random_.Range(minPitch, maxPitch);
  source->loop = false;
  source->Play();
}

// Steps sound while the body moves over the ground, faster as it runs.
void ZombieVoice::Shuffle(float dt) {
  const glm::vec3 now = object().Position();
  const glm::vec3 moved{now.x - last_.x, 0.0f, now.z - last_.z};
  last_ = now;
  AudioSource* source = steps.get();
  if (!source || dt <= 0.0f) return;
  const float speed = glm::length(moved) / dt;
  if (speed > stepSpeed) {
    source->pitch = glm::clamp(0.8f + speed * 0.08f, 0.8f, 1.4f);
    if (!source->IsPlayingClip()) source->Play();
  } else if (source->IsPlayingClip()) {
    source->Stop();
  }
}

// The scream as the chase begins and the grunt as a strike begins, once each time.
void ZombieVoice::Notice() {
  const PogrelZombieBrain* mind = brain.get();
  if (!mind) return;
  if (mind->chasing && !wasChasing_ && !screams.empty())
    PlayOnce(screams[static_cast<size_t>(random_.Range(0, static_cast<int>(screams.size())))]);
  if (mind->isattack && !wasAttacking_) PlayOnce(grunt);
  wasChasing_ = mind->chasing;
  wasAttacking_ = mind->isattack;
}

void ZombieVoice::PlayOnce(const AudioClip& clip) {
  if (AudioSource* source = voice.get(); source && clip.asset) source->PlayOneShot(clip);
}

DM_REGISTER_COMPONENT(ZombieVoice)

}  // namespace dm
