#pragma once
// A state machine driven by bool parameters, with keyframed transform tracks per state that
// move child objects (so an attack state really sweeps its attack volume forward and back),
// and opacity tracks that fade a child's picture (a black screen fading in and out).
// The state table is a named AnimatorController (see AnimatorController.h); assigning another
// name to `runtimeAnimatorController` swaps it at the next update, entering its default state.
//
// Each frame, after the components' updates, the AnimationSystem takes at most one transition
// (the first in the table whose conditions hold), advances the state's time by the scaled
// frame time times `speed`, and poses the tracked children. A child tracked by the state that
// was left but not by the new one returns to the pose it had before any track moved it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

struct AnimatorController;
struct AnimatorState;

class Animator : public Component {
  DM_COMPONENT(Animator)
 public:
  std::string runtimeAnimatorController;  // controller name
  float speed = 1.0f;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Enters a state at once, from its start; false (and a log line) for an unknown state.
  bool Play(const std::string& stateName);
  const std::string& CurrentState() const { return current_; }
  bool IsInState(const std::string& stateName) const { return current_ == stateName; }
  float StateTime() const { return time_; }
  float NormalizedTime() const;
  int StateEntries(const std::string& stateName) const;  // how often a state was entered
  const AnimatorController* Controller() const { return controller_.get(); }

  // Called by the AnimationSystem each frame.
  void Advance(float seconds);

  void OnStart() override;

 private:
  struct Pose {
    Ref<SceneObject> target;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  void PlayByName(const std::string& stateName) { Play(stateName); }
  bool EnsureController();
  void Enter(const AnimatorState& state);
  void TakeTransition();
  void ApplyPose();
  SceneObject* Resolve(const std::string& path);
  Pose& RestPose(const std::string& path, SceneObject& target);

  std::shared_ptr<const AnimatorController> controller_;
  std::string loadedName_;
  bool loadFailed_ = false;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> entries_;
  std::map<std::string, Pose> rest_;  // by track path
  std::string current_;
  const AnimatorState* state_ = nullptr;
  float time_ = 0.0f;
};

}  // namespace dm
