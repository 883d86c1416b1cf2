#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/MathUtil.h"
#include "engine/world/World.h"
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

void Animator::OnStart() { world().animation().Track(*this); }

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
  world().animation().Track(*this);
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
  world().animation().Track(*this);
  if (!EnsureController()) return false;
  const AnimatorState* s = controller_->FindState(stateName);
  if (!s) {
    world().log().Line("Animator on '" + object().name + "' has no state \"" + stateName + "\"");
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
  for (auto& [path, pose] : rest_)
    if (SceneObject* o = pose.target.get()) {
      o->localPosition = pose.position;
      o->localRotation = pose.rotation;
      o->localScale = pose.scale;
    }
  rest_.clear();
  controller_.reset();
  state_ = nullptr;
  current_.clear();
  if (runtimeAnimatorController.empty()) return false;
  std::string error;
  controller_ = world().animation().FindController(world(), runtimeAnimatorController, error);
  if (!controller_) {
    loadFailed_ = true;
    world().log().Line("Animator on '" + object().name + "': " + error);
    return false;
  }
  if (const AnimatorState* d = controller_->DefaultState()) Enter(*d);
  return true;
}

void Animator::Enter(const AnimatorState& state) {
  // Children the old state moved and the new one does not go back to rest.
  if (state_)
    for (const auto& track : state_->tracks) {
      const bool kept = std::any_of(state.tracks.begin(), state.tracks.end(),
                                    [&](const auto& t) { return t.path == track.path; });
      auto it = rest_.find(track.path);
      if (kept || it == rest_.end()) continue;
      if (SceneObject* o = it->second.target.get()) {
        o->localPosition = it->second.position;
        o->localRotation = it->second.rotation;
        o->localScale = it->second.scale;
      }
    }
  state_ = &state;
  current_ = state.name;
  time_ = 0.0f;
  ++entries_[state.name];
}

void Animator::TakeTransition() {
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.from.empty() ? t.to == current_ : t.from != current_) continue;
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
  TakeTransition();
  time_ += seconds * speed;
  const float length = state_->length;
  if (state_->loop && length > 0.0f) {
    time_ = std::fmod(time_, length);
    if (time_ < 0.0f) time_ += length;
  } else {
    time_ = std::clamp(time_, 0.0f, length);
  }
  ApplyPose();
}

SceneObject* Animator::Resolve(const std::string& path) {
  return path.empty() ? &object() : object().FindChild(path);
}

Animator::Pose& Animator::RestPose(const std::string& path, SceneObject& target) {
  auto it = rest_.find(path);
  if (it == rest_.end() || it->second.target.get() != &target)
    it = rest_.insert_or_assign(path, Pose{Ref<SceneObject>(&target), target.localPosition, target.localRotation,
                                           target.localScale}).first;
  return it->second;
}

void Animator::ApplyPose() {
  if (!state_) return;
  for (const AnimatorTrack& track : state_->tracks) {
    SceneObject* target = Resolve(track.path);
    if (!target) continue;  // a missing child is a level-data slip; the other tracks still play
    RestPose(track.path, *target);
    if (!track.position.empty()) target->localPosition = AnimatorTrack::Sample(track.position, time_);
    if (!track.rotation.empty()) target->localRotation = EulerToQuat(AnimatorTrack::Sample(track.rotation, time_));
    if (!track.scale.empty()) target->localScale = AnimatorTrack::Sample(track.scale, time_);
    if (!track.alpha.empty())
      if (auto* picture = target->GetComponent<Image>())
        picture->color.a = std::clamp(AnimatorTrack::Sample(track.alpha, time_).x, 0.0f, 1.0f);
  }
}

DM_REGISTER_COMPONENT(Animator)

}  // namespace dm
