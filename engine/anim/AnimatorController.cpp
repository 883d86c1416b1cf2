/*
 * Turns JSON text into state tables and clip track lists, finds states by name and samples
 * keyframes. Parsing runs through nested helpers that return an error text, empty on success,
 * which goes up to the public parser and ends it at the first problem. Both public parsers build
 * into a local object and move it into the caller's at the end, so a returned error leaves the
 * caller's data as it was. State names used by transitions are checked after the whole file is
 * read, so a transition may name states in whatever order they are listed.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include <glm/common.hpp>
#include <nlohmann/json.hpp>

namespace dm {

using nlohmann::json;

// Scans for the first key at or after the time and blends towards it from the key before, which
// relies on keys sorted by time. With x 0.3 at 0 and 1.4 at 0.5, time 0.25 gives t = 0.5 and x =
// 0.85. An empty list yields zero, which is no neutral value for a scale, so callers test for
// empty lists first.
glm::vec3 AnimatorTrack::Sample(const std::vector<AnimatorKey>& keys, float time) {
  if (keys.empty()) return glm::vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimatorKey& a = keys[i - 1];
    const AnimatorKey& b = keys[i];
    // Two keys at the same time make a step: at that time the earlier one answers, just after it
    // the later one.
    if (time <= b.time) {
      const float span = b.time - a.time;
      const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
      return glm::mix(a.value, b.value, t);
    }
  }
  return keys.back().value;
}

// The first match wins when names repeat. The pointer leads into `states`, so it lasts only while
// that list is neither changed nor destroyed.
const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
  for (const AnimatorState& s : states)
    if (s.name == stateName) return &s;
  return nullptr;
}

const AnimatorState* AnimatorController::DefaultState() const {
  // A default that is named but unknown gives null, not the first state. Parse refuses such a
  // table, but one filled in by code can still get here.
  if (!defaultState.empty()) return FindState(defaultState);
  return states.empty() ? nullptr : &states.front();
}

namespace {

std::string ParseKeys(const json& j, std::vector<AnimatorKey>& out) {
  if (!j.is_array()) return "keys must be a list of [time, x, y, z]";
  for (const json& k : j) {
    // The size is checked before the four elements are read by index, since indexing past the end
    // of a const json array is undefined.
    if (!k.is_array() || k.size() != 4) return "a key must be [time, x, y, z]";
    for (const json& n : k)
      if (!n.is_number()) return "a key holds numbers only";
    out.push_back({k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}});
  }
  // Keys out of order would make sampling jump; order them by time once here.
  std::stable_sort(out.begin(), out.end(), [](const AnimatorKey& a, const AnimatorKey& b) { return a.time < b.time; });
  return {};
}

// Opacity keys are [time, alpha], held as (alpha, 0, 0) so they sample like the others.
std::string ParseAlphaKeys(const json& j, std::vector<AnimatorKey>& out) {
  if (!j.is_array()) return "alpha keys must be a list of [time, alpha]";
  json widened = json::array();
  for (const json& k : j) {
    if (!k.is_array() || k.size() != 2) return "an alpha key must be [time, alpha]";
    // The two values go on unchecked because ParseKeys tests that they are numbers: [0.5, 1]
    // becomes [0.5, 1, 0, 0].
    widened.push_back(json::array({k[0], k[1], 0, 0}));
  }
  return ParseKeys(widened, out);
}

// `owner` names what holds the tracks in error texts ("state \"Walk\"").
std::string ParseTracks(const json& j, const std::string& owner, std::vector<AnimatorTrack>& out) {
  // No "tracks" is a success with nothing added: a state or clip that moves no child.
  if (!j.contains("tracks")) return {};
  if (!j["tracks"].is_array()) return owner + ": \"tracks\" must be a list";
  for (const json& t : j["tracks"]) {
    if (!t.is_object()) return owner + ": every track must be an object";
    AnimatorTrack track;
    track.path = t.value("path", std::string());
    for (auto [key, keys] : {std::pair{"position", &track.position}, std::pair{"rotation", &track.rotation},
                             std::pair{"scale", &track.scale}}) {
      // A channel left out keeps its key list empty, which TrackPoses::Apply reads as leaving that
      // part of the child alone.
      if (!t.contains(key)) continue;
      if (auto e = ParseKeys(t[key], *keys); !e.empty()) return owner + ", track \"" + track.path + "\": " + e;
    }
    if (t.contains("alpha"))
      if (auto e = ParseAlphaKeys(t["alpha"], track.alpha); !e.empty()) return owner + ", track \"" + track.path + "\": " + e;
    out.push_back(std::move(track));
  }
  return {};
}

std::string ParseState(const json& j, AnimatorState& s) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return "every state needs a \"name\"";
  s.name = j["name"].get<std::string>();
  s.length = j.value("length", 1.0f);
  s.loop = j.value("loop", true);
  s.strideSpeed = j.value("strideSpeed", 0.0f);
  s.holds = j.value("holds", false);
  // The animator clamps its time between 0 and the length, which needs a length of at least 0.
  // Zero is allowed and holds the state at time 0.
  if (s.length < 0.0f) return "state \"" + s.name + "\" has a negative length";
  if (s.strideSpeed < 0.0f) return "state \"" + s.name + "\" has a negative stride speed";
  return ParseTracks(j, "state \"" + s.name + "\"", s.tracks);
}

std::string ParseTransition(const json& j, AnimatorTransition& t) {
  if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) return "every transition needs a \"to\"";
  t.to = j["to"].get<std::string>();
  t.from = j.value("from", std::string());
  // "any" and a missing "from" both end up empty, which the animator takes as every state except
  // the target itself. A state that is really named "any" can therefore not be singled out as a
  // source.
  if (t.from == "any") t.from.clear();
  t.exitTime = j.value("exitTime", false);
  t.interrupts = j.value("interrupts", false);
  // All conditions must hold together. Without "when" the list stays empty and counts as met, so
  // the transition fires as soon as its other gates allow.
  if (j.contains("when")) {
    if (!j["when"].is_object()) return "\"when\" must map parameter names to true or false";
    for (auto it = j["when"].begin(); it != j["when"].end(); ++it) {
      if (!it->is_boolean()) return "condition \"" + it.key() + "\" must be true or false";
      t.conditions.push_back({it.key(), it->get<bool>()});
    }
  }
  return {};
}

// Reads a JSON object whose main list is `what`.
std::string ParseObject(const std::string& text, const char* what, json& j) {
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    return std::string("malformed JSON: ") + e.what();
  }
  // Valid JSON such as a bare list stops here, because the keyed lookups that follow need an
  // object.
  if (!j.is_object()) return std::string("expected an object with \"") + what + "\"";
  return {};
}

}  // namespace

std::string ParseClipTracks(const std::string& text, std::vector<AnimatorTrack>& out) {
  json j;
  if (auto e = ParseObject(text, "tracks", j); !e.empty()) return e;
  std::vector<AnimatorTrack> tracks;
  if (auto e = ParseTracks(j, "the clip", tracks); !e.empty()) return e;
  out = std::move(tracks);
  return {};
}

std::string AnimatorController::Parse(const std::string& text, AnimatorController& out) {
  json j;
  if (auto e = ParseObject(text, "states", j); !e.empty()) return e;
  AnimatorController c;
  c.defaultState = j.value("defaultState", std::string());
  if (!j.contains("states") || !j["states"].is_array()) return "\"states\" must be a list";
  for (const json& s : j["states"]) {
    AnimatorState state;
    if (auto e = ParseState(s, state); !e.empty()) return e;
    c.states.push_back(std::move(state));
  }
  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) return "\"transitions\" must be a list";
    for (const json& t : j["transitions"]) {
      AnimatorTransition tr;
      if (auto e = ParseTransition(t, tr); !e.empty()) return e;
      c.transitions.push_back(std::move(tr));
    }
  }
  if (!c.defaultState.empty() && !c.FindState(c.defaultState))
    return "the default state \"" + c.defaultState + "\" is not among the states";
  for (const AnimatorTransition& t : c.transitions) {
    if (!c.FindState(t.to)) return "a transition leads to the unknown state \"" + t.to + "\"";
    if (!t.from.empty() && !c.FindState(t.from)) return "a transition starts at the unknown state \"" + t.from + "\"";
  }
  // The name is not read from the JSON. The one the caller had set is carried over before the
  // move, which would otherwise replace it with an empty string.
  c.name = out.name;
  out = std::move(c);
  return {};
}

}  // namespace dm
