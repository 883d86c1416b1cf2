#pragma once
// A state table for Animator: named states with a length, a loop flag and keyframed transform
// tracks for child objects, and transitions guarded by bool parameters. Read from JSON:
//
//   {"defaultState": "Idle",
//    "states": [
//      {"name": "Idle", "length": 1, "loop": true},
//      {"name": "Attack", "length": 1, "loop": false, "tracks": [
//        {"path": "Hand/AttackVolume",
//         "position": [[0, 0, 1, 0.3], [0.5, 0, 1, 1.4], [1, 0, 1, 0.3]],
//         "rotation": [[0, 0, 0, 0], [0.5, 30, 0, 0]]}]}],
//    "transitions": [
//      {"from": "any", "to": "Attack", "when": {"Attack": true}},
//      {"from": "Attack", "to": "Idle", "when": {"Attack": false}, "exitTime": true}]}
//
// A key is [time, x, y, z]: local position, local Euler angles in degrees, or local scale.
// Tracks interpolate linearly between keys and hold the first and last key outside them.
//
// A state may also say
//   "strideSpeed": 1.4  the ground speed (units a second) its cycle is keyed for: the state
//                       plays faster or slower as the animator's object moves faster or slower,
//                       so a walk's feet keep pace with the ground;
//   "holds": true       it plays to its end before a transition leaves it (a flinch, a jump),
//                       except by a transition marked "interrupts": true (a strike is never
//                       delayed by a flinch).

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace dm {

struct AnimatorKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

struct AnimatorTrack {
  std::string path;  // child path from the animator's object ("" is the object itself)
  std::vector<AnimatorKey> position;
  std::vector<AnimatorKey> rotation;
  std::vector<AnimatorKey> scale;
  // The opacity of the picture on the tracked object, keys [time, alpha] (a fade).
  std::vector<AnimatorKey> alpha;

  static glm::vec3 Sample(const std::vector<AnimatorKey>& keys, float time);
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;
  bool loop = true;
  float strideSpeed = 0.0f;  // 0: plays at its own rate whatever the object's speed
  bool holds = false;
  std::vector<AnimatorTrack> tracks;
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

struct AnimatorTransition {
  std::string from;  // empty: from any other state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool exitTime = false;  // only once the source state has played to its end
  bool interrupts = false;  // may leave a state that holds before its end
};

struct AnimatorController {
  std::string name;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  const AnimatorState* FindState(const std::string& stateName) const;
  const AnimatorState* DefaultState() const;

  // Parses the JSON form above; returns an error text or empty.
  static std::string Parse(const std::string& text, AnimatorController& out);
};

// The tracks a legacy clip moves its object's children by: {"tracks": [...]}, keyed as a
// state's tracks are, over the clip's length. Returns an error text or empty.
std::string ParseClipTracks(const std::string& text, std::vector<AnimatorTrack>& out);

}  // namespace dm
