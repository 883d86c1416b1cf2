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
#include "engine/scene/NetBridge.h"
#include "game/common/WireContract.h"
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
      .Field("nextGroan", &ZombieVoice::nextGroan)
      .Method("Cry", &ZombieVoice::Cry);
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

// The scream as the chase begins and the grunt as a strike begins, once each time. Only the
// copy whose brain decides listens to it: another copy's brain sees other players at other
// places and would cry out on its own.
void ZombieVoice::Notice() {
  const PogrelZombieBrain* mind = brain.get();
  if (!mind || !Decides()) return;
  if (mind->chasing && !wasChasing_ && !screams.empty())
    CryOut(kScream, random_.Range(0, static_cast<int>(screams.size())));
  if (mind->isattack && !wasAttacking_) CryOut(kGrunt, 0);
  wasChasing_ = mind->chasing;
  wasAttacking_ = mind->isattack;
}

// A zombie with no network identity (the campaign's) is this client's alone.
bool ZombieVoice::Decides() const { return object().viewId <= 0 || world().netBridge().IsMine(object()); }

void ZombieVoice::CryOut(int kind, int index) {
  Play(kind, index);
  if (object().viewId > 0) wire::Send(world().netBridge(), object(), "Cry", {net::NetArg(kind), net::NetArg(index)});
}

// The owner's own call comes back to it too: it has cried out already.
void ZombieVoice::Cry(int kind, int index) {
  if (Decides() || !wire::SentByOwner(world().netBridge(), object())) return;
  Play(kind, index);
}

// What a peer sends is checked: an unknown cry or a scream outside the list plays nothing.
void ZombieVoice::Play(int kind, int index) {
  AudioSource* source = voice.get();
  if (!source) return;
  const AudioClip* clip = nullptr;
  if (kind == kScream && index >= 0 && static_cast<size_t>(index) < screams.size()) clip = &screams[static_cast<size_t>(index)];
  else if (kind == kGrunt) clip = &grunt;
  if (clip && clip->asset) source->PlayOneShot(*clip);
}

DM_REGISTER_COMPONENT(ZombieVoice)

}  // namespace dm
