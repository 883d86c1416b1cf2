/*
 * Keeps one playback state per distinct clip name and moves the playing clip's time on each frame.
 * Play brings the states in line with the clip list, stops the other clips and hands the player to
 * the AnimationSystem, which then drives it through Advance. Advance steps the time, wraps or ends
 * the clip, and poses the children from its tracks. Stopping a clip changes its state only; the
 * children go back to rest in the next Advance that finds the player enabled.
 */
#include "engine/anim/LegacyAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/WorldServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void LegacyAnimation::Reflect(TypeBuilder<LegacyAnimation>& type) {
  type.Field("clips", &LegacyAnimation::clips)
      .Field("clip", &LegacyAnimation::clip)
      .Field("playAutomatically", &LegacyAnimation::playAutomatically)
      .Method("Play", &LegacyAnimation::PlayByName)
      .Method("Stop", &LegacyAnimation::StopAll)
      .Method("StopClip", &LegacyAnimation::StopByName)
      .Method("SetSpeed", &LegacyAnimation::SetSpeed);
}

void LegacyAnimation::OnStart() {
  if (playAutomatically && clip) Play(clip.Name());
}

// Clips may be replaced by level data or code at any time; states follow the list by name and
// keep their speed and loop settings. While the list is unchanged the states stay where they
// are, so a state handed out by State() stays valid across further calls.
void LegacyAnimation::SyncStates() {
  if (StatesMatchClips()) return;
  std::vector<ClipState> next;
  auto add = [&](const AnimationClip& c) {
    if (!c) return;
    for (const ClipState& s : next)
      if (s.name == c.Name()) return;
    // The whole old state is copied, so a clip that is playing carries on from its time. Only the
    // length is taken afresh from the asset. A clip no longer listed loses its state, even in
    // mid-play.
    auto old = std::find_if(states_.begin(), states_.end(), [&](const ClipState& s) { return s.name == c.Name(); });
    ClipState s = old != states_.end() ? *old : ClipState{};
    s.name = c.Name();
    s.length = c.asset->length;
    next.push_back(std::move(s));
  };
  for (const AnimationClip& c : clips) add(c);
  // The default clip comes last, and StatesMatchClips walks in the same order. If the two orders
  // differed, the states could be rebuilt on every call and pointers from State() would go stale.
  add(clip);
  states_ = std::move(next);
}

// Repeats the walk of SyncStates without building anything; `k` counts the states matched so far.
// Clips A, B, A with default B match the states A, B: the first two raise `k` to 2, the repeats
// are found among those, and 2 equals the number of states.
bool LegacyAnimation::StatesMatchClips() const {
  size_t k = 0;
  auto matches = [&](const AnimationClip& c) {
    if (!c) return true;
    for (size_t i = 0; i < k; ++i)
      if (states_[i].name == c.Name()) return true;  // listed twice: one state
    if (k >= states_.size() || states_[k].name != c.Name() || states_[k].length != c.asset->length) return false;
    ++k;
    return true;
  };
  for (const AnimationClip& c : clips)
    if (!matches(c)) return false;
  return matches(clip) && k == states_.size();
}

LegacyAnimation::ClipState* LegacyAnimation::State(const std::string& name) {
  SyncStates();
  for (ClipState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

// Unlike the other overload this cannot sync, so it sees the states as last synced. A clip added
// since then is not found: IsPlaying says false and GetSpeed says 1.
const LegacyAnimation::ClipState* LegacyAnimation::State(const std::string& name) const {
  for (const ClipState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool LegacyAnimation::Play(const std::string& name) {
  const std::string wanted = name.empty() ? clip.Name() : name;
  ClipState* target = State(wanted);
  if (!target) {
    services().log().Line("LegacyAnimation on '" + object().name + "' has no clip \"" + wanted + "\"");
    return false;
  }
  for (ClipState& s : states_)
    if (&s != target && s.playing) {
      s.playing = false;
      s.time = 0.0f;
    }
  if (!target->playing) {
    target->playing = true;
    // A backwards clip starts at its end, since Advance treats time 0 as the end for a negative
    // speed. With length 2 and speed -1 it runs from 2 down to 0.
    target->time = target->speed < 0.0f ? target->length : 0.0f;
    ++target->plays;
  }
  services().animation().Track(*this);
  return true;
}

void LegacyAnimation::Stop() {
  for (ClipState& s : states_) {
    s.playing = false;
    s.time = 0.0f;
  }
}

void LegacyAnimation::Stop(const std::string& name) {
  if (ClipState* s = State(name)) {
    s->playing = false;
    s->time = 0.0f;
  }
}

bool LegacyAnimation::IsPlaying(const std::string& name) const {
  const ClipState* s = State(name);
  return s && s->playing;
}

bool LegacyAnimation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
}

std::string LegacyAnimation::PlayingClip() const {
  for (const ClipState& s : states_)
    if (s.playing) return s.name;
  return {};
}

void LegacyAnimation::SetSpeed(const std::string& name, float speed) {
  if (ClipState* s = State(name)) s->speed = speed;
}

float LegacyAnimation::GetSpeed(const std::string& name) const {
  const ClipState* s = State(name);
  return s ? s->speed : 1.0f;
}

bool LegacyAnimation::Advance(float seconds) {
  if (!IsActiveAndEnabled()) return isPlaying();  // a disabled player holds its pose
  for (ClipState& s : states_) {
    if (!s.playing) continue;
    s.time += seconds * s.speed;
    // Speed 0 counts as forwards: the time stands still and the clip goes on playing. A clip of
    // length 0 is past its end at the first step and stops, even with `loop` set.
    const bool pastEnd = s.speed >= 0.0f ? s.time >= s.length : s.time <= 0.0f;
    if (!pastEnd) continue;
    if (s.loop && s.length > 0.0f) {
      // The overshoot is kept, so a loop does not drift: with length 2, time 2.1 becomes 0.1. fmod
      // keeps the sign, so backwards -0.1 stays -0.1 and the next line lifts it to 1.9.
      s.time = std::fmod(s.time, s.length);
      if (s.time < 0.0f) s.time += s.length;
    } else {
      s.playing = false;
      s.time = 0.0f;
    }
  }
  // Also runs when the clip has just ended, since this is what puts its children back to rest.
  PoseTracks();
  return isPlaying();
}

// The playing clip's tracks pose their children; children that no playing clip moves go back
// to rest (a clip that ended, or was stopped for another).
void LegacyAnimation::PoseTracks() {
  auto playing = std::find_if(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
  const std::vector<AnimatorTrack>* tracks =
      playing != states_.end() ? services().animation().ClipTracks(services(), playing->name) : nullptr;
  // Paths the new clip also moves keep their stored rest pose. Restoring comes before posing, and
  // the old clip's last pose is never taken for the rest pose of a child both clips move.
  poses_.RestoreUnless([&](const std::string& path) {
    return tracks && std::any_of(tracks->begin(), tracks->end(), [&](const AnimatorTrack& t) { return t.path == path; });
  });
  if (!tracks) return;
  for (const AnimatorTrack& track : *tracks)
    if (SceneObject* target = track.path.empty() ? &object() : object().FindChild(track.path))
      poses_.Apply(track, *target, playing->time);
}

DM_REGISTER_COMPONENT(LegacyAnimation)

}  // namespace dm
