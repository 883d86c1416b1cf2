#include "engine/platform/SdlGamepad.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>

#include "engine/input/Input.h"

namespace dm {

namespace {

constexpr float kTriggerPulled = 0.5f;

float Unit(int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlGamepad::~SdlGamepad() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlGamepad::Open() {
  // Pads keep working while another window has the focus only if the player wants; the game's
  // window loses its keys then too, so the pads follow it.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return SDL_GetError();
  open_ = true;
  // The pads already plugged in arrive as "added" events, which open them.
  return {};
}

void SdlGamepad::Add(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);
    return;
  }
  pads_[id] = pad;
}

void SdlGamepad::Remove(int instanceId, Input& input) {
  auto it = pads_.find(instanceId);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  // What the unplugged pad held is let go, and its sticks rest.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (auto name = ButtonName(b); !name.empty()) input.SetKey(name, false);
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    const std::string name = AxisName(a);
    if (name.rfind("pad ", 0) == 0) input.SetKey(name, false);
    else input.SetPadAxis(name, 0.0f);
  }
}

std::string SdlGamepad::ButtonName(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "pad a";
    case SDL_CONTROLLER_BUTTON_B: return "pad b";
    case SDL_CONTROLLER_BUTTON_X: return "pad x";
    case SDL_CONTROLLER_BUTTON_Y: return "pad y";
    case SDL_CONTROLLER_BUTTON_BACK: return "pad back";
    case SDL_CONTROLLER_BUTTON_START: return "pad start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "pad left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "pad right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "pad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "pad right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad right";
    default: return {};
  }
}

std::string SdlGamepad::AxisName(int a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "left x";
    case SDL_CONTROLLER_AXIS_LEFTY: return "left y";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "right x";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "right y";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "pad left trigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "pad right trigger";
    default: return {};
  }
}

bool SdlGamepad::HandleEvent(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Add(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Remove(event.cdevice.which, input);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto name = ButtonName(event.cbutton.button); !name.empty())
        input.SetKey(name, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const std::string name = AxisName(event.caxis.axis);
      const float value = Unit(event.caxis.value);
      if (name.rfind("pad ", 0) == 0) {
        input.SetKey(name, value > kTriggerPulled);  // a trigger is a button to the game
      } else if (!name.empty()) {
        // SDL's sticks read down as positive; the game's axes read up as positive.
        const bool vertical = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || event.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY;
        input.SetPadAxis(name, vertical ? -value : value);
      }
      return true;
    }
    default:
      return false;
  }
}

void SdlGamepad::Rumble(Input& input) {
  const Input::RumbleRequest request = input.TakeRumble();
  if (request.strength <= 0.0f) return;
  const auto strength = static_cast<uint16_t>(std::clamp(request.strength, 0.0f, 1.0f) * 0xFFFF);
  const auto ms = static_cast<uint32_t>(request.seconds * 1000.0f);
  // A pad without motors says so and is left alone.
  for (auto& [id, pad] : pads_) SDL_GameControllerRumble(pad, strength, strength, ms);
}

}  // namespace dm
