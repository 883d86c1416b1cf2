#pragma once
// Keyboard, mouse, text and finger events of SDL, fed into a World's virtual input.
// Mouse positions are reported in Display pixels with the origin at the bottom left; while
// the cursor is locked the position rests at the centre and the motion feeds the mouse axes.
// Fingers become touches with small ids (and SDL also reports the first as the mouse, so
// they work the widgets) (the lowest free one), so a touch's id is also its
// index in the touch list while fingers go down in order.

#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"

union SDL_Event;

namespace dm {

class Display;

class SdlInput {
 public:
  // Reports one event; `windowWidth` and `windowHeight` are the window's size in screen
  // coordinates, which Display's size may differ from.
  void HandleEvent(const SDL_Event& event, Input& input, const Display& display, int windowWidth, int windowHeight);
  // Publishes this frame's touches (Began and Ended last one frame); call before the step.
  void PublishTouches(Input& input);

  // The virtual input's name for an SDL key code ("left shift", "a", "return").
  static std::string KeyName(int keycode);
  static std::string MouseButtonName(int sdlButton);

 private:
  struct Finger {
    int id;
    glm::vec2 position;
    glm::vec2 moved{0.0f};
    bool began = true, ended = false;
  };
  int FreeTouchId() const;

  std::map<long long, Finger> fingers_;  // by SDL finger id
};

}  // namespace dm
