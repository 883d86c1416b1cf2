#pragma once
// Virtual input: named buttons and axes over keys ("Fire1", "Jump", "Horizontal", ...), as
// assets/input.json maps them, plus the mouse, the on-screen stick and touches. A backend
// (the window, or the probe's script) reports raw key states; the World's input step turns
// them into this frame's states, so "down" and "up" last exactly one frame. A press that is
// released again before the frame reads it still counts: down this frame, up the next.
//
// Key names are lower case: letters and digits ("w", "1"), "space", "return", "escape",
// "tab", "backspace", "left shift", "right ctrl", "left alt", "up", "down", "left", "right",
// "f1".."f12", "keypad 1"; mouse buttons are "mouse 0" (left), "mouse 1" (right) and
// "mouse 2" (middle). An axis may follow the mouse's motion instead of keys:
// {"mouse": "x", "scale": 0.1} reads the pixels moved this frame times the scale (up is
// positive); the window reports that motion only while the cursor is locked.
//
// A gamepad's buttons are keys too: "pad a", "pad b", "pad x", "pad y", "pad back", "pad start",
// "pad left shoulder", "pad right shoulder", "pad left stick", "pad right stick" (the sticks
// pressed), "pad up", "pad down", "pad left", "pad right" (the d-pad) and "pad left trigger",
// "pad right trigger" (pulled past half way). Its sticks are pad axes "left x", "left y",
// "right x", "right y" (-1..1, up positive, a dead zone taken out); an axis of the map reads
// one with {"pad": "left x"}, its keys winning while any is held.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/ErrorText.h"

namespace dm {

struct AxisBinding {
  std::vector<std::string> negative;
  std::vector<std::string> positive;
  char mouse = 0;  // 'x' or 'y': the axis follows the mouse's motion
  float scale = 1.0f;
  std::string pad;  // a gamepad stick's axis ("left x"), read when no key is held
};

enum class InputDevice { KeyboardMouse, Gamepad };

struct Touch {
  int id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
  bool operator==(const Touch&) const = default;
};

// Everything the game can read of one frame's input, as the input step leaves it. A recording
// of a run keeps one of these per frame; its replay puts each back in place of the devices'.
struct InputFrame {
  std::set<std::string> keys, buttons;
  std::map<std::string, float> axes;     // axes held at a value (a stick, a probe)
  std::map<std::string, float> padAxes;  // raw gamepad sticks
  glm::vec2 mouseDelta{0.0f}, mousePosition{0.0f};
  std::string text;
  std::vector<Touch> touches;
  InputDevice lastDevice = InputDevice::KeyboardMouse;
  bool operator==(const InputFrame&) const = default;
};

class Input {
 public:
  // Reads the button and axis map; returns an error text or empty.
  ErrorText LoadMap(const std::string& path);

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
  glm::vec2 mousePosition{0.0f};  // window pixels, origin at the bottom left
  std::string inputString;        // the text typed this frame (UTF-8)
  glm::vec2 MouseDelta() const { return mouseDelta_; }  // pixels moved this frame, up positive
  const std::vector<Touch>& Touches() const { return touches_; }
  // The on-screen controls (stick, look pad, buttons) are shown and driven: on a phone, or on
  // a PC started with --touch, where the mouse works them (and its buttons then feed no
  // virtual button: a drag to look must not fire).
  bool touchHud = false;

  // What the player used last, for prompts that name its buttons.
  InputDevice LastDevice() const { return lastDevice_; }
  // A gamepad stick's axis after the dead zone, -1..1.
  float PadAxis(const std::string& name) const;
  static constexpr float kPadDeadZone = 0.2f;

  // Asks the gamepads to shake (0..1 strength) for a while; the backend takes the request.
  void Rumble(float strength, float seconds);
  struct RumbleRequest {
    float strength = 0.0f, seconds = 0.0f;
  };
  RumbleRequest TakeRumble();

  // ----- What a backend reports -------------------------------------------------------------
  void SetKey(const std::string& key, bool down);
  void SetButton(const std::string& name, bool down);  // a virtual button pressed directly
  void SetAxis(const std::string& name, float value);  // an axis held at a value (stick, probe)
  void ClearAxis(const std::string& name);
  void SetPadAxis(const std::string& name, float value);  // raw stick position, -1..1
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void AddMouseMotion(glm::vec2 pixels) {
    pendingMouseDelta_ += pixels;
    if (pixels != glm::vec2(0.0f)) lastDevice_ = InputDevice::KeyboardMouse;
  }
  void AddText(const std::string& utf8) { pendingText_ += utf8; }  // typed characters
  // Everything held is let go (the window lost the focus: its key releases go elsewhere).
  void ReleaseAll();

  // ----- Bindings: the shipped map with the player's changes over it -------------------------
  // The changes live in an override file of the map's own shape that holds only the controls
  // bound differently from the shipped map; the shipped file is never written.
  std::vector<std::string> ButtonNames() const;
  std::vector<std::string> KeyAxisNames() const;  // the axes worked by keys (not the mouse's, not a stick's alone)
  std::vector<std::string> ButtonKeys(const std::string& name) const;
  std::vector<std::string> AxisKeys(const std::string& name, bool positive) const;
  void BindButton(const std::string& name, std::vector<std::string> keys);
  void BindAxis(const std::string& name, bool positive, std::vector<std::string> keys);
  void ResetBindings();  // back to the shipped map
  // Reads the player's changes (a missing file is none) and remembers where they are kept;
  // a file that cannot be read leaves the shipped map and returns why.
  std::string LoadOverrides(const std::string& path);
  // Writes the controls that differ from the shipped map where LoadOverrides read them.
  std::string SaveOverrides() const;
  const std::string& OverridesPath() const { return overridesPath_; }
  // A key or mouse button that went down this frame (the first by name), or empty.
  std::string FirstKeyDown() const;

  // The World's input step.
  void BeginFrame();
  // Called at the end of every input step: a recorder reads the frame there, a replay
  // replaces it, before any component sees it.
  std::function<void(Input&)> onFrameBegun;
  InputFrame Frame() const;
  // This frame reads as `frame` says; the previous frame stays what it was, so presses and
  // releases still last one frame.
  void ReplaceFrame(const InputFrame& frame);

 private:
  bool ButtonHeld(const std::string& name, const std::set<std::string>& keys,
                  const std::set<std::string>& buttons) const;

  std::map<std::string, std::vector<std::string>> buttonKeys_;
  std::map<std::string, AxisBinding> axes_;
  // The shipped map, as LoadMap read it.
  std::map<std::string, std::vector<std::string>> shippedButtons_;
  std::map<std::string, AxisBinding> shippedAxes_;
  std::string overridesPath_;
  std::set<std::string> pendingKeys_, keys_, previousKeys_;
  std::set<std::string> pendingButtons_, buttons_, previousButtons_;
  // Pressed since the last frame began, released or not: a quick click is never lost.
  std::set<std::string> pressedKeys_, pressedButtons_;
  std::map<std::string, float> axisValues_;
  std::vector<Touch> touches_;
  glm::vec2 pendingMouseDelta_{0.0f}, mouseDelta_{0.0f};
  std::string pendingText_;
  std::map<std::string, float> pendingPadAxes_, padAxes_;
  InputDevice lastDevice_ = InputDevice::KeyboardMouse;
  RumbleRequest rumble_;
};

}  // namespace dm
