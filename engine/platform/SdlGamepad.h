#pragma once
// Gamepads through SDL's GameController API (its mapping database names every pad's buttons
// alike): pads plugged in or out while the game runs are opened and closed, their buttons
// become the virtual input's "pad ..." keys, the triggers keys once pulled past half way, and
// the sticks the pad axes. A rumble the game asks for shakes every pad that can.

#include <map>
#include <string>

union SDL_Event;
struct _SDL_GameController;

namespace dm {

class Input;

class SdlGamepad {
 public:
  SdlGamepad() = default;
  ~SdlGamepad();
  SdlGamepad(const SdlGamepad&) = delete;
  SdlGamepad& operator=(const SdlGamepad&) = delete;

  // Starts SDL's controller support and opens the pads already there; returns an error text.
  std::string Open();
  // Handles the event when it is a pad's; returns true then.
  bool HandleEvent(const SDL_Event& event, Input& input);
  // Passes on a rumble the game asked for this frame.
  void Rumble(Input& input);
  int Count() const { return static_cast<int>(pads_.size()); }

  static std::string ButtonName(int sdlButton);  // "pad a", or empty for one the game does not use
  static std::string AxisName(int sdlAxis);      // "left x", "pad right trigger", ...

 private:
  void Add(int deviceIndex);
  void Remove(int instanceId, Input& input);

  bool open_ = false;
  std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
};

}  // namespace dm
