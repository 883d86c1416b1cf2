#include "engine/input/Input.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace dm {

namespace {

std::vector<std::string> ReadKeys(const nlohmann::json& j) {
  std::vector<std::string> keys;
  if (j.is_string()) keys.push_back(j.get<std::string>());
  if (j.is_array())
    for (const auto& k : j)
      if (k.is_string()) keys.push_back(k.get<std::string>());
  return keys;
}

}  // namespace

std::string Input::LoadMap(const std::string& path) {
  std::ifstream in(path);
  if (!in) return path + ": cannot open the file";
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    return path + ": malformed JSON: " + e.what();
  }
  if (!j.is_object() || !j.contains("buttons") || !j["buttons"].is_object())
    return path + ": expected {\"buttons\": {...}, \"axes\": {...}}";
  buttonKeys_.clear();
  axes_.clear();
  for (auto it = j["buttons"].begin(); it != j["buttons"].end(); ++it) buttonKeys_[it.key()] = ReadKeys(*it);
  if (j.contains("axes") && j["axes"].is_object()) {
    for (auto it = j["axes"].begin(); it != j["axes"].end(); ++it) {
      if (!it->is_object())
        return path + ": axis \"" + it.key() + "\" must be {\"negative\", \"positive\"} or {\"mouse\", \"scale\"}";
      AxisBinding binding{ReadKeys(it->value("negative", nlohmann::json())),
                          ReadKeys(it->value("positive", nlohmann::json()))};
      if (it->contains("mouse")) {
        const auto& m = (*it)["mouse"];
        if (!m.is_string() || (m != "x" && m != "y"))
          return path + ": axis \"" + it.key() + "\": \"mouse\" must be \"x\" or \"y\"";
        binding.mouse = m.get<std::string>()[0];
        const auto& scale = it->value("scale", nlohmann::json(1.0));
        if (!scale.is_number()) return path + ": axis \"" + it.key() + "\": \"scale\" must be a number";
        binding.scale = scale.get<float>();
      }
      axes_[it.key()] = std::move(binding);
    }
  }
  return {};
}

bool Input::HasButton(const std::string& name) const { return buttonKeys_.count(name) > 0; }
bool Input::HasAxis(const std::string& name) const { return axes_.count(name) > 0 || HasButton(name); }

bool Input::ButtonHeld(const std::string& name, const std::set<std::string>& keys,
                       const std::set<std::string>& buttons) const {
  if (buttons.count(name)) return true;
  auto it = buttonKeys_.find(name);
  if (it == buttonKeys_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& k) {
    // With the touch HUD the mouse is a finger: its buttons work the HUD, not the bindings.
    if (touchHud && k.rfind("mouse ", 0) == 0) return false;
    return keys.count(k) > 0;
  });
}

bool Input::GetButton(const std::string& name) const { return ButtonHeld(name, keys_, buttons_); }

bool Input::GetButtonDown(const std::string& name) const {
  return ButtonHeld(name, keys_, buttons_) && !ButtonHeld(name, previousKeys_, previousButtons_);
}

bool Input::GetButtonUp(const std::string& name) const {
  return !ButtonHeld(name, keys_, buttons_) && ButtonHeld(name, previousKeys_, previousButtons_);
}

float Input::GetAxis(const std::string& name) const {
  if (auto it = axisValues_.find(name); it != axisValues_.end()) return it->second;
  if (auto it = axes_.find(name); it != axes_.end()) {
    // Mouse motion is not a -1..1 deflection: a fast flick reads as many pixels.
    if (it->second.mouse) return (it->second.mouse == 'x' ? mouseDelta_.x : mouseDelta_.y) * it->second.scale;
    auto held = [&](const std::vector<std::string>& ks) {
      return std::any_of(ks.begin(), ks.end(), [&](const std::string& k) { return keys_.count(k) > 0; });
    };
    return (held(it->second.positive) ? 1.0f : 0.0f) - (held(it->second.negative) ? 1.0f : 0.0f);
  }
  return GetButton(name) ? 1.0f : 0.0f;
}

bool Input::GetKey(const std::string& key) const { return keys_.count(key) > 0; }
bool Input::GetKeyDown(const std::string& key) const { return keys_.count(key) && !previousKeys_.count(key); }
bool Input::GetKeyUp(const std::string& key) const { return !keys_.count(key) && previousKeys_.count(key); }

void Input::SetKey(const std::string& key, bool down) {
  if (down) {
    pendingKeys_.insert(key);
    pressedKeys_.insert(key);
  } else
    pendingKeys_.erase(key);
}

void Input::SetButton(const std::string& name, bool down) {
  if (down) {
    pendingButtons_.insert(name);
    pressedButtons_.insert(name);
  } else
    pendingButtons_.erase(name);
}

void Input::SetAxis(const std::string& name, float value) { axisValues_[name] = std::clamp(value, -1.0f, 1.0f); }
void Input::ClearAxis(const std::string& name) { axisValues_.erase(name); }

void Input::ReleaseAll() {
  pendingKeys_.clear();
  pendingButtons_.clear();
  pressedKeys_.clear();
  pressedButtons_.clear();
  pendingMouseDelta_ = glm::vec2(0.0f);
}

void Input::BeginFrame() {
  previousKeys_ = keys_;
  previousButtons_ = buttons_;
  keys_ = pendingKeys_;
  keys_.insert(pressedKeys_.begin(), pressedKeys_.end());
  pressedKeys_.clear();
  buttons_ = pendingButtons_;
  buttons_.insert(pressedButtons_.begin(), pressedButtons_.end());
  pressedButtons_.clear();
  mouseDelta_ = pendingMouseDelta_;
  pendingMouseDelta_ = glm::vec2(0.0f);
  inputString = std::move(pendingText_);
  pendingText_.clear();
}

}  // namespace dm
