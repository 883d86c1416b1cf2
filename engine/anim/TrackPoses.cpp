/*
 * Writes sampled track values into scene objects and later puts their saved transforms back. Apply
 * saves a child's transform before its first write; restoring writes it back and drops the record,
 * so the next Apply saves the child's transform anew.
 */
#include "engine/anim/TrackPoses.h"

#include <algorithm>

#include "engine/anim/AnimatorController.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace dm {

void TrackPoses::Apply(const AnimatorTrack& track, SceneObject& target, float time) {
  auto it = rest_.find(track.path);
  // A child replaced under the same path (destroyed and made again) has a rest pose of its own.
  if (it == rest_.end() || it->second.target.get() != &target)
    rest_.insert_or_assign(track.path, Pose{Ref<SceneObject>(&target), target.localPosition, target.localRotation,
                                            target.localScale});
  // Empty channels are skipped because Sample would answer zero for them, and a track with
  // position keys alone would shrink its child to nothing.
  if (!track.position.empty()) target.localPosition = AnimatorTrack::Sample(track.position, time);
  if (!track.rotation.empty()) target.localRotation = EulerToQuat(AnimatorTrack::Sample(track.rotation, time));
  if (!track.scale.empty()) target.localScale = AnimatorTrack::Sample(track.scale, time);
  if (!track.alpha.empty())
    if (auto* picture = target.GetComponent<Image>())
      picture->color.a = std::clamp(AnimatorTrack::Sample(track.alpha, time).x, 0.0f, 1.0f);
}

// A target that is gone is passed over, so its record can still be dropped by the callers.
void TrackPoses::Put(const Pose& pose) {
  if (SceneObject* o = pose.target.get()) {
    o->localPosition = pose.position;
    o->localRotation = pose.rotation;
    o->localScale = pose.scale;
  }
}

void TrackPoses::Restore(const std::string& path) {
  auto it = rest_.find(path);
  if (it == rest_.end()) return;
  Put(it->second);
  rest_.erase(it);
}

// Put leaves the map alone, so the records can be cleared in one go after the loop.
void TrackPoses::RestoreAll() {
  for (auto& [path, pose] : rest_) Put(pose);
  rest_.clear();
}

}  // namespace dm
