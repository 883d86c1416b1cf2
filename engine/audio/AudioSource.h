#pragma once
// A sound emitter. The world's AudioSystem advances playback by the clips' lengths from
// assets.json, so what plays, and when, is state a test reads; the sound device of a windowed
// game (engine/platform) plays exactly that state.
//
// The main clip plays through Play()/Stop(); one-shots overlap it and each other and end on
// their own. IsPlaying() is true while the main clip or any one-shot sounds. Playback follows
// real (unscaled) time times the pitch, so slowing the game's time does not stretch sounds.
// A disabled or inactive source stops.

#include <vector>

#include "engine/audio/UnitFloat.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace dm {

class AudioSource : public Component {
  DM_COMPONENT(AudioSource)
 public:
  AudioClip clip;             // changing it while playing swaps the sound without a restart
  UnitFloat volume = 1.0f;    // always within 0..1
  float pitch = 1.0f;         // playback rate; negative values play at the same rate
  bool loop = false;
  bool playOnAwake = true;    // plays `clip` when the object first becomes active
  bool mute = false;          // plays silently: timing goes on
  float time = 0.0f;          // seconds into the main clip
  // 0 sounds the same everywhere (music, the player's own breath); 1 is heard from where the
  // object is: full volume within minDistance, fainter with distance (minDistance / distance)
  // and silent from maxDistance on, panned toward its side of the listener (the camera).
  UnitFloat spatialBlend = 0.0f;
  float minDistance = 2.0f;
  float maxDistance = 60.0f;

  void Play();
  void Stop();  // the main clip and every one-shot
  void PlayOneShot(AudioClip oneShot, float volumeScale = 1.0f);
  bool IsPlaying() const;

  // Headless state.
  bool IsPlayingClip() const { return playing_; }
  int ActiveOneShots() const { return static_cast<int>(oneShots_.size()); }
  int playCount() const { return playCount_; }        // Play() calls that started the clip
  int oneShotCount() const { return oneShotCount_; }  // PlayOneShot() calls that sounded
  float Audibility() const { return mute ? 0.0f : volume.get(); }
  struct OneShot {
    AudioClip clip;
    float volume;
    float remaining;
  };
  const std::vector<OneShot>& OneShots() const { return oneShots_; }  // in the order started

  // Called by the AudioSystem once per frame; returns whether anything still plays.
  bool Advance(float realSeconds);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  bool CanPlay(const char* what);

  bool playing_ = false;
  bool warned_ = false;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace dm
