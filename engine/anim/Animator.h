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
// A state keyed for a stride speed plays at the object's measured ground speed over it (see
// AnimatorController.h), so a walk slows with the walker; other states ignore the speed.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/TrackPoses.h"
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
  float GroundSpeed() const { return groundSpeed_; }     // smoothed, units a second
  const AnimatorController* Controller() const { return controller_.get(); }

  // Called by the AnimationSystem each frame.
  void Advance(float seconds);

  void OnStart() override;

 private:
  void PlayByName(const std::string& stateName) { Play(stateName); }
  bool EnsureController();
  void Enter(const AnimatorState& state);
  void TakeTransition();
  void ApplyPose();
  void MeasureGroundSpeed(float seconds);
  float StateRate() const;
  SceneObject* Resolve(const std::string& path);

  std::shared_ptr<const AnimatorController> controller_;
  std::string loadedName_;
  bool loadFailed_ = false;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> entries_;
  TrackPoses poses_;
  std::string current_;
  const AnimatorState* state_ = nullptr;
  float time_ = 0.0f;
  float groundSpeed_ = 0.0f;
  glm::vec3 lastPosition_{0.0f};
  bool measured_ = false;
};

}  // namespace dm
