/*
 * Turns device events into a steady state that game code polls once per frame. Setters write to
 * pending sets; BeginFrame publishes those as the current frame and keeps the former one, so that
 * presses and releases show as differences between the two. Button and axis names reach keys
 * through a map loaded from the shipped file, which rebinding and the player's overrides then
 * alter. The shipped copy stays untouched as the base for resetting and saving.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"

namespace dm {

namespace {

// Accepts one key name or a list of them. Anything else, such as the null given for an absent side
// of an axis, yields no keys, and list items that are not strings are dropped.
std::vector<std::string> ReadKeys(const nlohmann::json& j) {
  std::vector<std::string> keys;
  if (j.is_string()) keys.push_back(j.get<std::string>());
  if (j.is_array())
    for (const auto& k : j)
      if (k.is_string()) keys.push_back(k.get<std::string>());
  return keys;
}

using ButtonMap = std::map<std::string, std::vector<std::string>>;
using AxisMap = std::map<std::string, AxisBinding>;

// An error can leave the output maps partly filled, so callers pass local maps and commit them
// only on success.
std::string ParseMap(const std::string& path, const nlohmann::json& j, ButtonMap& buttons, AxisMap& axes) {
  if (!j.is_object() || !j.contains("buttons") || !j["buttons"].is_object())
    return path + ": expected {\"buttons\": {...}, \"axes\": {...}}";
  for (auto it = j["buttons"].begin(); it != j["buttons"].end(); ++it) buttons[it.key()] = ReadKeys(*it);
  // Axes are optional; a map with buttons alone is valid.
  if (!j.contains("axes") || !j["axes"].is_object()) return {};
  for (auto it = j["axes"].begin(); it != j["axes"].end(); ++it) {
    if (!it->is_object())
      return path + ": axis \"" + it.key() + "\" must be {\"negative\", \"positive\"} or {\"mouse\", \"scale\"}";
    AxisBinding binding{ReadKeys(it->value("negative", nlohmann::json())),
                        ReadKeys(it->value("positive", nlohmann::json()))};
    if (it->contains("pad")) {
      const auto& pad = (*it)["pad"];
      if (!pad.is_string()) return path + ": axis \"" + it.key() + "\": \"pad\" must name a stick's axis";
      binding.pad = pad.get<std::string>();
    }
    if (it->contains("mouse")) {
      const auto& m = (*it)["mouse"];
      if (!m.is_string() || (m != "x" && m != "y"))
        return path + ": axis \"" + it.key() + "\": \"mouse\" must be \"x\" or \"y\"";
      // A nonzero `mouse` is how the other methods tell a mouse axis from one driven by keys.
      binding.mouse = m.get<std::string>()[0];
      const auto& scale = it->value("scale", nlohmann::json(1.0));
      if (!scale.is_number()) return path + ": axis \"" + it.key() + "\": \"scale\" must be a number";
      binding.scale = scale.get<float>();
    }
    axes[it.key()] = std::move(binding);
  }
  return {};
}

}  // namespace

ErrorText Input::LoadMap(const std::string& path) {
  nlohmann::json j;
  if (auto e = ReadJsonFile(path, j); !e.empty()) return e;
  ButtonMap buttons;
  AxisMap axes;
  if (auto e = ParseMap(path, j, buttons, axes); !e.empty()) return e;
  // Both copies start equal; from here on only the working one changes with rebinding.
  buttonKeys_ = shippedButtons_ = std::move(buttons);
  axes_ = shippedAxes_ = std::move(axes);
  return {};
}

// ----- Bindings -------------------------------------------------------------------------------

std::vector<std::string> Input::ButtonNames() const {
  std::vector<std::string> names;
  for (const auto& [name, keys] : buttonKeys_) names.push_back(name);
  return names;
}

std::vector<std::string> Input::KeyAxisNames() const {
  std::vector<std::string> names;
  // Leaves out mouse axes and those with no key on either side, such as an axis driven by a pad
  // alone.
  for (const auto& [name, binding] : axes_)
    if (!binding.mouse && !(binding.negative.empty() && binding.positive.empty())) names.push_back(name);
  return names;
}

std::vector<std::string> Input::ButtonKeys(const std::string& name) const {
  auto it = buttonKeys_.find(name);
  return it == buttonKeys_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> Input::AxisKeys(const std::string& name, bool positive) const {
  auto it = axes_.find(name);
  if (it == axes_.end()) return {};
  return positive ? it->second.positive : it->second.negative;
}

// Unknown names are ignored, so rebinding cannot invent a control. An empty list leaves the button
// without keys.
void Input::BindButton(const std::string& name, std::vector<std::string> keys) {
  if (buttonKeys_.count(name)) buttonKeys_[name] = std::move(keys);
}

void Input::BindAxis(const std::string& name, bool positive, std::vector<std::string> keys) {
  auto it = axes_.find(name);
  if (it == axes_.end() || it->second.mouse) return;
  (positive ? it->second.positive : it->second.negative) = std::move(keys);
}

// Affects memory only; the overrides file keeps its content until SaveOverrides runs.
void Input::ResetBindings() {
  buttonKeys_ = shippedButtons_;
  axes_ = shippedAxes_;
}

std::string Input::LoadOverrides(const std::string& path) {
  // Kept before the existence check, so a first run without a file still gives SaveOverrides a
  // place to write.
  overridesPath_ = path;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  nlohmann::json j;
  if (auto e = ReadJsonFile(path, j); !e.empty()) return e;
  ButtonMap buttons;
  AxisMap axes;
  if (auto e = ParseMap(path, j, buttons, axes); !e.empty()) return e + "; the shipped controls stay";
  // Only controls the shipped map has: a name it lost since is dropped, not invented.
  for (auto& [name, keys] : buttons)
    if (buttonKeys_.count(name)) buttonKeys_[name] = std::move(keys);
  // Only the key lists are taken over; the pad axis stays as shipped, since saved overrides do not
  // carry it.
  for (auto& [name, binding] : axes)
    if (auto it = axes_.find(name); it != axes_.end() && !it->second.mouse && !binding.mouse) {
      it->second.negative = std::move(binding.negative);
      it->second.positive = std::move(binding.positive);
    }
  return {};
}

std::string Input::SaveOverrides() const {
  if (overridesPath_.empty()) return "no file to keep the controls in";
  nlohmann::json j = {{"buttons", nlohmann::json::object()}, {"axes", nlohmann::json::object()}};
  // Only differences are saved, so a changed default in the shipped map still reaches players who
  // never rebound that control. Binding the default again drops the entry.
  for (const auto& [name, keys] : buttonKeys_)
    if (auto it = shippedButtons_.find(name); it == shippedButtons_.end() || it->second != keys) j["buttons"][name] = keys;
  for (const auto& [name, binding] : axes_) {
    auto it = shippedAxes_.find(name);
    if (binding.mouse || (it != shippedAxes_.end() && it->second.negative == binding.negative &&
                          it->second.positive == binding.positive))
      continue;
    j["axes"][name] = {{"negative", binding.negative}, {"positive", binding.positive}};
  }
  // Written beside and renamed over: a crash leaves the old file or the new one, never half.
  const std::filesystem::path target(overridesPath_);
  std::error_code ec;
  // A folder that cannot be created shows up below, when the temporary file cannot be written.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string temp = overridesPath_ + ".tmp";
  {
    // The inner scope closes the stream, so its data is flushed before the rename.
    std::ofstream out(temp, std::ios::trunc);
    out << j.dump(1) << "\n";
    if (!out) return "cannot write " + temp;
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) return "cannot replace " + overridesPath_ + ": " + ec.message();
  return {};
}

// When several keys go down in one frame, the first in the set's sorted order wins. Empty when
// there is no new key.
std::string Input::FirstKeyDown() const {
  for (const std::string& key : keys_)
    if (!previousKeys_.count(key)) return key;
  return {};
}

bool Input::HasButton(const std::string& name) const { return buttonKeys_.count(name) > 0; }
// A button also counts as an axis, matching the 0 or 1 that GetAxis falls back to.
bool Input::HasAxis(const std::string& name) const { return axes_.count(name) > 0 || HasButton(name); }

// Takes the sets as parameters so the same test serves this frame and the previous one. A button
// set by name counts as held whatever its keys do.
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
  // The edge belongs to the button, not the key: with two keys bound, pressing the second while
  // the first is held gives no new press.
  return ButtonHeld(name, keys_, buttons_) && !ButtonHeld(name, previousKeys_, previousButtons_);
}

bool Input::GetButtonUp(const std::string& name) const {
  return !ButtonHeld(name, keys_, buttons_) && ButtonHeld(name, previousKeys_, previousButtons_);
}

float Input::GetAxis(const std::string& name) const {
  // A value forced through SetAxis outranks every device.
  if (auto it = axisValues_.find(name); it != axisValues_.end()) return it->second;
  if (auto it = axes_.find(name); it != axes_.end()) {
    // Mouse motion is not a -1..1 deflection: a fast flick reads as many pixels.
    if (it->second.mouse) return (it->second.mouse == 'x' ? mouseDelta_.x : mouseDelta_.y) * it->second.scale;
    auto held = [&](const std::vector<std::string>& ks) {
      return std::any_of(ks.begin(), ks.end(), [&](const std::string& k) { return keys_.count(k) > 0; });
    };
    const float keys = (held(it->second.positive) ? 1.0f : 0.0f) - (held(it->second.negative) ? 1.0f : 0.0f);
    // Keys outrank the stick, but opposite keys held together cancel to 0 and let the stick
    // through.
    if (keys != 0.0f || it->second.pad.empty()) return keys;
    return PadAxis(it->second.pad);
  }
  return GetButton(name) ? 1.0f : 0.0f;
}

bool Input::GetKey(const std::string& key) const { return keys_.count(key) > 0; }
bool Input::GetKeyDown(const std::string& key) const { return keys_.count(key) && !previousKeys_.count(key); }
bool Input::GetKeyUp(const std::string& key) const { return !keys_.count(key) && previousKeys_.count(key); }

void Input::SetKey(const std::string& key, bool down) {
  // Only a press changes the last device; letting go of a key does not.
  if (down) lastDevice_ = key.rfind("pad ", 0) == 0 ? InputDevice::Gamepad : InputDevice::KeyboardMouse;
  if (down) {
    pendingKeys_.insert(key);
    // Release does not erase from this set, so a tap that begins and ends between two frames is
    // still seen for one frame.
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

void Input::SetPadAxis(const std::string& name, float value) {
  pendingPadAxes_[name] = std::clamp(value, -1.0f, 1.0f);
  // Small drift of a resting stick must not take over as the last device.
  if (std::fabs(value) > kPadDeadZone) lastDevice_ = InputDevice::Gamepad;
}

float Input::PadAxis(const std::string& name) const {
  auto it = padAxes_.find(name);
  if (it == padAxes_.end()) return 0.0f;
  // Inside the dead zone a stick at rest reads 0; beyond it the travel left is the full range.
  const float v = it->second, magnitude = std::fabs(v);
  if (magnitude <= kPadDeadZone) return 0.0f;
  // Rescaling avoids a jump at the edge: were the dead zone 0.2, a reading of 0.6 would give 0.4 /
  // 0.8 = 0.5.
  return std::copysign((magnitude - kPadDeadZone) / (1.0f - kPadDeadZone), v);
}

void Input::Rumble(float strength, float seconds) {
  if (strength <= 0.0f || seconds <= 0.0f) return;
  // Requests made before the next take merge by their maxima: 0.3 for 1 s and 0.8 for 0.2 s become
  // 0.8 for 1 s.
  rumble_.strength = std::max(rumble_.strength, std::min(strength, 1.0f));
  rumble_.seconds = std::max(rumble_.seconds, seconds);
}

// Taking also clears, so a request is handed out once.
Input::RumbleRequest Input::TakeRumble() { return std::exchange(rumble_, RumbleRequest{}); }

// The value holds across frames until ClearAxis or ReplaceFrame removes it.
void Input::SetAxis(const std::string& name, float value) { axisValues_[name] = std::clamp(value, -1.0f, 1.0f); }
void Input::ClearAxis(const std::string& name) { axisValues_.erase(name); }

// Clears pending state only. Held keys stay in the current frame until the next BeginFrame, which
// then reports them as released. Values forced by SetAxis remain.
void Input::ReleaseAll() {
  pendingPadAxes_.clear();
  pendingKeys_.clear();
  pendingButtons_.clear();
  pressedKeys_.clear();
  pressedButtons_.clear();
  pendingMouseDelta_ = glm::vec2(0.0f);
}

void Input::BeginFrame() {
  // Must come before the current sets are overwritten, or no press or release would ever show.
  previousKeys_ = keys_;
  previousButtons_ = buttons_;
  keys_ = pendingKeys_;
  keys_.insert(pressedKeys_.begin(), pressedKeys_.end());
  pressedKeys_.clear();
  buttons_ = pendingButtons_;
  buttons_.insert(pressedButtons_.begin(), pressedButtons_.end());
  pressedButtons_.clear();
  // A stick's position persists until it changes, so it is copied and kept; mouse motion belongs
  // to one frame and is zeroed after the copy.
  padAxes_ = pendingPadAxes_;
  mouseDelta_ = pendingMouseDelta_;
  pendingMouseDelta_ = glm::vec2(0.0f);
  inputString = std::move(pendingText_);
  // A moved-from string has unspecified content, so it is emptied explicitly.
  pendingText_.clear();
  // Runs last, so the hook sees the finished frame and can swap it through ReplaceFrame before the
  // game polls.
  if (onFrameBegun) onFrameBegun(*this);
}

InputFrame Input::Frame() const {
  return InputFrame{keys_, buttons_, axisValues_, padAxes_, mouseDelta_, mousePosition, inputString, touches_, lastDevice_};
}

// Leaves the previous sets alone, so presses and releases are judged against the last frame.
// Pending state is untouched too, and the devices' own input returns at the next BeginFrame.
void Input::ReplaceFrame(const InputFrame& frame) {
  keys_ = frame.keys;
  buttons_ = frame.buttons;
  axisValues_ = frame.axes;
  padAxes_ = frame.padAxes;
  mouseDelta_ = frame.mouseDelta;
  mousePosition = frame.mousePosition;
  inputString = frame.text;
  touches_ = frame.touches;
  lastDevice_ = frame.lastDevice;
}

}  // namespace dm
