#pragma once
// The rest poses of the children that keyframed tracks move: remembered the first time a
// track poses a child, put back when nothing plays that track any more. Shared by the
// Animator's states and the legacy clips.

#include <map>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace dm {

class SceneObject;
struct AnimatorTrack;

class TrackPoses {
 public:
  // Poses `target` (the child at the track's path) at `time`, remembering its rest pose first.
  void Apply(const AnimatorTrack& track, SceneObject& target, float time);
  // Puts the child of one path back at rest and forgets it; unknown paths are ignored.
  void Restore(const std::string& path);
  // Puts every posed child back at rest and forgets them all.
  void RestoreAll();
  // Puts back every child whose path `keep` refuses.
  template <class Keep>
  void RestoreUnless(Keep keep) {
    for (auto it = rest_.begin(); it != rest_.end();) {
      if (keep(it->first)) {
        ++it;
        continue;
      }
      Put(it->second);
      it = rest_.erase(it);
    }
  }
  bool Empty() const { return rest_.empty(); }

 private:
  struct Pose {
    Ref<SceneObject> target;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  static void Put(const Pose& pose);

  std::map<std::string, Pose> rest_;  // by track path
};

}  // namespace dm
