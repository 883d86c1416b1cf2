/*
 * Turns SDL keyboard, mouse, text and touch events into the virtual input's keys, pointer and
 * touches. Keys, text and the mouse are passed on as each event arrives, while fingers collect in
 * fingers_ until PublishTouches hands them over, so that call belongs after the frame's last
 * HandleEvent. Positions are in display pixels with y growing upwards, whereas SDL's grows
 * downwards.
 */
#include "engine/platform/SdlInput.h"

#include <algorithm>
#include <cctype>

#include <SDL.h>

#include "engine/render/Display.h"

namespace dm {

std::string SdlInput::KeyName(int keycode) {
  // SDL's own names ("Left Shift", "Return", "Keypad 1") in lower case are the map's names.
  std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(keycode));
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // bytes of a non-ASCII key name can be.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// SDL counts left, middle, right as 1, 2, 3, while the game's names put right before middle, so
// these three are mapped by hand.
std::string SdlInput::MouseButtonName(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return "mouse 0";
    case SDL_BUTTON_RIGHT: return "mouse 1";
    case SDL_BUTTON_MIDDLE: return "mouse 2";
    default: return "mouse " + std::to_string(sdlButton - 1);  // side buttons: 3, 4
  }
}

// Returns the lowest id that no tracked finger holds: with 0 and 2 in use it gives 1.
int SdlInput::FreeTouchId() const {
  for (int id = 0;; ++id)
    if (std::none_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second.id == id; })) return id;
}

void SdlInput::HandleEvent(const SDL_Event& event, Input& input, const Display& display, int windowWidth,
                           int windowHeight) {
  const float sx = windowWidth > 0 ? static_cast<float>(display.width) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(display.height) / static_cast<float>(windowHeight) : 1.0f;
  // For a 1600x900 display in an 800x450 window both scales are 2, and the window point (100, 50)
  // becomes (200, 800).
  auto screen = [&](int x, int y) {
    return glm::vec2(static_cast<float>(x) * sx, static_cast<float>(display.height) - static_cast<float>(y) * sy);
  };
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      input.SetKey(KeyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      input.SetKey(MouseButtonName(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      if (!SDL_GetRelativeMouseMode()) input.mousePosition = screen(event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (SDL_GetRelativeMouseMode()) {
        // Locked: the look turns by the motion, and the pointer stays where the crosshair is.
        input.AddMouseMotion({static_cast<float>(event.motion.xrel) * sx, -static_cast<float>(event.motion.yrel) * sy});
        input.mousePosition = glm::vec2(display.width, display.height) * 0.5f;
      } else {
        input.mousePosition = screen(event.motion.x, event.motion.y);
      }
      break;
    case SDL_TEXTINPUT:
      input.AddText(event.text.text);
      break;
    case SDL_FINGERDOWN:
      // SDL gives finger positions as fractions of the window, so they are multiplied by the
      // display size without sx and sy.
      fingers_[event.tfinger.fingerId] = Finger{FreeTouchId(), {event.tfinger.x * display.width, (1.0f - event.tfinger.y) * display.height}};
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (auto it = fingers_.find(event.tfinger.fingerId); it != fingers_.end()) {
        const glm::vec2 position{event.tfinger.x * display.width, (1.0f - event.tfinger.y) * display.height};
        // Summed rather than replaced, because several motions can arrive before the next
        // PublishTouches.
        it->second.moved += position - it->second.position;
        it->second.position = position;
        // Only marked here: the finger stays in the map so that its end can still be published.
        if (event.type == SDL_FINGERUP) it->second.ended = true;
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.ReleaseAll();
        for (auto& [id, finger] : fingers_) finger.ended = true;
      }
      break;
    default:
      break;
  }
}

void SdlInput::PublishTouches(Input& input) {
  std::vector<Touch> touches;
  for (auto& [sdlId, finger] : fingers_) {
    Touch t;
    t.id = finger.id;
    t.position = finger.position;
    t.deltaPosition = finger.moved;
    // The order of the tests decides: an ended finger reports Ended even if it also began or moved
    // since the last publish.
    t.phase = finger.ended ? Touch::Phase::Ended
              : finger.began ? Touch::Phase::Began
              : finger.moved != glm::vec2(0.0f) ? Touch::Phase::Moved
                                                : Touch::Phase::Stationary;
    touches.push_back(t);
    finger.began = false;
    finger.moved = glm::vec2(0.0f);
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) { return a.id < b.id; });
  input.SetTouches(std::move(touches));
  // Removed only after being published once, which frees the id for a later finger.
  std::erase_if(fingers_, [](const auto& f) { return f.second.ended; });
}

}  // namespace dm
