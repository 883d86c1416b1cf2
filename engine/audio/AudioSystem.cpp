#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/scene/WorldServices.h"

namespace dm {

void AudioSystem::Started(AudioSource& source, const std::string& clip, bool oneShot, float volume,
                          double time) {
  if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end())
    playing_.emplace_back(&source);
  if (oneShot) ++totalOneShots_;
  history_.push_back({time, source.object().name, clip, oneShot, volume});
  // A long headless session must not grow without bound: keep the recent past only.
  if (history_.size() > kHistoryLimit) history_.pop_front();
}

void AudioSystem::LateFrame(WorldServices& world) {
  const float dt = world.time().unscaledDeltaTime;
  // Advance first, then drop: a source that restarts itself inside Advance stays listed.
  for (size_t i = 0; i < playing_.size(); ++i)
    if (AudioSource* s = playing_[i].get()) s->Advance(dt);
  std::erase_if(playing_, [](const Ref<AudioSource>& r) { return !r || !r->IsPlaying(); });
}

}  // namespace dm
