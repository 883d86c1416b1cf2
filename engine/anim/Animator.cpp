#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/WorldServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"

namespace dm {

void Animator::Reflect(TypeBuilder<Animator>& type) {
  type.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
      .Field("speed", &Animator::speed)
      .Method("SetBool", &Animator::SetBool)
      .Method("Play", &Animator::PlayByName);
}

void Animator::OnStart() { services().animation().Track(*this); }

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
  services().animation().Track(*this);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::NormalizedTime() const {
  return state_ && state_->length > 0.0f ? time_ / state_->length : 0.0f;
}

int Animator::StateEntries(const std::string& stateName) const {
  auto it = entries_.find(stateName);
  return it == entries_.end() ? 0 : it->second;
}

bool Animator::Play(const std::string& stateName) {
  services().animation().Track(*this);
  if (!EnsureController()) return false;
  const AnimatorState* s = controller_->FindState(stateName);
  if (!s) {
    services().log().Line("Animator on '" + object().name + "' has no state \"" + stateName + "\"");
    return false;
  }
  Enter(*s);
  ApplyPose();
  return true;
}

// Loads the named controller when the name changed; a name that cannot be loaded is reported
// once and leaves the animator without states until the name changes again.
bool Animator::EnsureController() {
  if (controller_ && loadedName_ == runtimeAnimatorController) return true;
  if (!controller_ && loadedName_.empty() && runtimeAnimatorController.empty()) return false;
  if (loadFailed_ && loadedName_ == runtimeAnimatorController) return false;
  loadedName_ = runtimeAnimatorController;
  loadFailed_ = false;
  // Children moved by the old table go back to their rest poses before the new one starts.
  poses_.RestoreAll();
  controller_.reset();
  state_ = nullptr;
  current_.clear();
  if (runtimeAnimatorController.empty()) return false;
  std::string error;
  controller_ = services().animation().FindController(services(), runtimeAnimatorController, error);
  if (!controller_) {
    loadFailed_ = true;
    services().log().Line("Animator on '" + object().name + "': " + error);
    return false;
  }
  if (const AnimatorState* d = controller_->DefaultState()) Enter(*d);
  return true;
}

void Animator::Enter(const AnimatorState& state) {
  // Children the old state moved and the new one does not go back to rest.
  poses_.RestoreUnless([&](const std::string& path) {
    return std::any_of(state.tracks.begin(), state.tracks.end(), [&](const auto& t) { return t.path == path; });
  });
  state_ = &state;
  current_ = state.name;
  time_ = 0.0f;
  ++entries_[state.name];
}

void Animator::TakeTransition() {
  const bool holding = state_ && state_->holds && time_ < state_->length;
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.from.empty() ? t.to == current_ : t.from != current_) continue;
    if (holding && !t.interrupts) continue;
    if (t.exitTime && state_ && time_ < state_->length) continue;
    const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(),
                                   [&](const AnimatorCondition& c) { return GetBool(c.parameter) == c.value; });
    if (!holds) continue;
    if (const AnimatorState* s = controller_->FindState(t.to)) Enter(*s);
    return;
  }
}

void Animator::Advance(float seconds) {
  if (!IsActiveAndEnabled() || !EnsureController() || !state_) return;
  MeasureGroundSpeed(seconds);
  TakeTransition();
  time_ += seconds * speed * StateRate();
  const float length = state_->length;
  if (state_->loop && length > 0.0f) {
    time_ = std::fmod(time_, length);
    if (time_ < 0.0f) time_ += length;
  } else {
    time_ = std::clamp(time_, 0.0f, length);
  }
  ApplyPose();
}

// The object's speed over the ground (height changes are no stride), eased over a few frames so
// that the steering's small corrections do not make the legs stutter. A jump of more than a few
// metres in one frame is a teleport (a spawn, a respawn), not a stride.
void Animator::MeasureGroundSpeed(float seconds) {
  const glm::vec3 here = object().Position();
  if (measured_ && seconds > 0.0f) {
    const glm::vec2 step{here.x - lastPosition_.x, here.z - lastPosition_.z};
    const float distance = glm::length(step);
    if (distance < 3.0f) {
      const float instant = distance / seconds;
      groundSpeed_ += (instant - groundSpeed_) * (1.0f - std::exp(-seconds * 10.0f));
    }
  }
  lastPosition_ = here;
  measured_ = true;
}

// How much faster than its keyed rate the state plays: the ground speed over the stride speed,
// kept within bounds so that a body pushed still or flung fast neither freezes nor whirls.
float Animator::StateRate() const {
  if (!state_ || state_->strideSpeed <= 0.0f) return 1.0f;
  return std::clamp(groundSpeed_ / state_->strideSpeed, 0.35f, 2.5f);
}

SceneObject* Animator::Resolve(const std::string& path) {
  return path.empty() ? &object() : object().FindChild(path);
}

void Animator::ApplyPose() {
  if (!state_) return;
  for (const AnimatorTrack& track : state_->tracks) {
    SceneObject* target = Resolve(track.path);
    if (!target) continue;  // a missing child is a level-data slip; the other tracks still play
    poses_.Apply(track, *target, time_);
  }
}

DM_REGISTER_COMPONENT(Animator)

}  // namespace dm
