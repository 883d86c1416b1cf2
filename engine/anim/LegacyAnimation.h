#pragma once
// Named animation clips played one at a time, as the older animation component does it: the
// clip's length comes from assets.json (kind "animation"); each clip has its own playback
// speed. A clip with tracks (animators/clips/<name>.json, see AnimationSystem.h) poses the
// object's children while it plays, the first-person weapon's kick and reload for one; they go
// back to rest when it stops. Other clips are state only, read by whoever cares.
//
// Play(name) stops the other clips and starts the named one from its beginning, unless it is
// already playing, in which case it carries on. A clip plays once and stops at its end, or
// wraps when its state's `loop` is set. Playback follows scaled game time.

#include <string>
#include <vector>

#include "engine/anim/TrackPoses.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace dm {

using AnimationClip = AssetRef<AnimationKind>;

class LegacyAnimation : public Component {
  DM_COMPONENT(LegacyAnimation)
 public:
  struct ClipState {
    std::string name;
    float length = 0.0f;
    float speed = 1.0f;   // playback rate of this clip; negative plays backwards
    float time = 0.0f;    // seconds into the clip
    bool loop = false;
    bool playing = false;
    int plays = 0;        // how many times it was started
  };

  std::vector<AnimationClip> clips;
  AnimationClip clip;            // the default clip
  bool playAutomatically = true; // plays the default clip before the first frame

  // Plays a clip by name (empty: the default clip); false, and a log line, for an unknown one.
  bool Play(const std::string& name = {});
  void Stop();                        // every clip, rewound
  void Stop(const std::string& name); // one clip, rewound
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;             // any clip
  std::string PlayingClip() const;    // the clip that plays, or empty

  // Per-clip state (speed, time, loop); none for a name that is not among the clips.
  ClipState* State(const std::string& name);
  const ClipState* State(const std::string& name) const;
  void SetSpeed(const std::string& name, float speed);
  float GetSpeed(const std::string& name) const;

  // Called by the AnimationSystem each frame; returns whether a clip still plays.
  bool Advance(float seconds);

  void OnStart() override;

 private:
  void StopByName(const std::string& name) { Stop(name); }
  void StopAll() { Stop(); }
  void PlayByName(const std::string& name) { Play(name); }
  bool StatesMatchClips() const;
  void SyncStates();
  void PoseTracks();

  std::vector<ClipState> states_;
  TrackPoses poses_;
};

}  // namespace dm
