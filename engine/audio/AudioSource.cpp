/*
 * Models playback as plain numbers: a position for the main clip and a countdown for each
 * one-shot. Starting either kind reports to the world's AudioSystem, which then calls Advance
 * every frame until nothing sounds. Stopping sends no report; the system drops the source once
 * IsPlaying() turns false.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/WorldServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
  type.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("time", &AudioSource::time)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

void AudioSource::OnCreate() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDestroy() {
  playing_ = false;
  oneShots_.clear();
}

bool AudioSource::CanPlay(const char* what) {
  if (IsActiveAndEnabled()) return true;
  // Once per source: code that keeps asking every frame must not flood the log.
  if (warned_) return false;
  warned_ = true;
  services().log().Line(std::string("AudioSource on '") + object().name + "' cannot " + what +
                     ": it is disabled or inactive");
  return false;
}

void AudioSource::Play() {
  if (!clip || !CanPlay("play")) return;
  playing_ = true;
  // Play() on a clip that already sounds restarts it from zero and counts again, while one-shots
  // run on.
  time = 0.0f;
  ++playCount_;
  services().audio().Started(*this, clip.Name(), false, Audibility(), services().time().time);
}

void AudioSource::Stop() {
  playing_ = false;
  time = 0.0f;
  oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClip oneShot, float volumeScale) {
  if (!oneShot || !CanPlay("play a one-shot")) return;
  const float v = std::clamp(volumeScale, 0.0f, 1.0f);
  // The shot keeps only its own scale; the source's volume is multiplied in for the report alone.
  oneShots_.push_back({oneShot, v, oneShot.asset->length});
  ++oneShotCount_;
  services().audio().Started(*this, oneShot.Name(), true, Audibility() * v, services().time().time);
}

bool AudioSource::IsPlaying() const { return playing_ || !oneShots_.empty(); }

bool AudioSource::Advance(float realSeconds) {
  if (!IsActiveAndEnabled()) {
    Stop();
    return false;
  }
  // Steps are seconds of clip, not of real time: 0.5 s at pitch 2 uses up 1 s of sound. At pitch 0
  // nothing moves, so nothing ends.
  const float step = realSeconds * std::fabs(pitch);
  if (playing_) {
    const float length = clip ? clip.asset->length : 0.0f;
    time += step;
    if (!clip) {
      playing_ = false;
      time = 0.0f;
    } else if (time >= length) {
      // The overshoot carries into the next round: 2.2 s into a 2 s clip becomes 0.2. The length
      // test keeps fmod from a zero divisor; a looping clip of length 0 takes neither branch and
      // stays playing.
      if (loop && length > 0.0f) {
        time = std::fmod(time, length);
      } else if (!loop) {
        playing_ = false;
        time = 0.0f;
      }
    }
  }
  for (OneShot& shot : oneShots_) shot.remaining -= step;
  std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 0.0f; });
  return IsPlaying();
}

DM_REGISTER_COMPONENT(AudioSource)

}  // namespace dm
