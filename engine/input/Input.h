#pragma once
// Virtual input: named buttons and axes over keys ("Fire1", "Jump", "Horizontal", ...), as
// assets/input.json maps them, plus the mouse, the on-screen stick and touches. A backend
// (the window, or the probe's script) reports raw key states; the World's input step turns
// them into this frame's states, so "down" and "up" last exactly one frame.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace dm {

struct AxisBinding {
  std::vector<std::string> negative;
  std::vector<std::string> positive;
};

struct Touch {
  int id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
 public:
  // Reads the button and axis map; returns an error text or empty.
  std::string LoadMap(const std::string& path);

  // ----- What the game reads ----------------------------------------------------------------
  bool GetButton(const std::string& name) const;
  bool GetButtonDown(const std::string& name) const;
  bool GetButtonUp(const std::string& name) const;
  float GetAxis(const std::string& name) const;  // -1..1; a button read as an axis is 0 or 1
  bool GetKey(const std::string& key) const;
  bool GetKeyDown(const std::string& key) const;
  bool GetKeyUp(const std::string& key) const;
  bool HasButton(const std::string& name) const;
  bool HasAxis(const std::string& name) const;
  glm::vec2 mousePosition{0.0f};
  const std::vector<Touch>& Touches() const { return touches_; }
  // The text typed this frame (UTF-8), as the keyboard layout composed it.
  const std::string& InputString() const { return typed_; }

  // ----- What a backend reports -------------------------------------------------------------
  void SetKey(const std::string& key, bool down);
  void SetButton(const std::string& name, bool down);  // a virtual button pressed directly
  void SetAxis(const std::string& name, float value);  // an axis held at a value (stick, probe)
  void ClearAxis(const std::string& name);
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  // Text the keyboard typed; it reads as InputString in the next frame.
  void TypeText(const std::string& text) { pendingTyped_ += text; }

  // The World's input step.
  void BeginFrame();

 private:
  bool ButtonHeld(const std::string& name, const std::set<std::string>& keys,
                  const std::set<std::string>& buttons) const;

  std::map<std::string, std::vector<std::string>> buttonKeys_;
  std::map<std::string, AxisBinding> axes_;
  std::set<std::string> pendingKeys_, keys_, previousKeys_;
  std::set<std::string> pendingButtons_, buttons_, previousButtons_;
  std::map<std::string, float> axisValues_;
  std::vector<Touch> touches_;
  std::string pendingTyped_, typed_;
};

}  // namespace dm
