#pragma once
// The look pad, a touch area of the screen: while a pointer is pressed on it, `RotAxis` is how
// far that pointer moved since the last frame, in pixels. The pointer is the touch whose index
// in the touch list is the press's id; an id that is not a valid index falls back to the mouse
// position (the desktop path). The screen's pointer handling calls PointerDown and PointerUp.
// While no pointer is on the pad, `RotAxis` is the mouse's look axes ("Mouse X", "Mouse Y"),
// which move only while the cursor is locked: the PC's mouse look.

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace dm {

class TouchPadTest : public Component {
  DM_COMPONENT(TouchPadTest)
 public:
  // A gamepad's full right stick turns as far in a second as 600 pixels of mouse do.
  static constexpr float kPadLookPerSecond = 60.0f;

  bool isPressed = false;
  glm::vec2 RotAxis{0.0f};
  glm::vec2 RotOld{0.0f};
  int RotId = 0;

  void OnPointerDown(int pointerId, const glm::vec2& position);
  void OnPointerUp();
  // The same, callable by name.
  void PointerDown(int pointerId, float x, float y) { OnPointerDown(pointerId, {x, y}); }
  void PointerUp() { OnPointerUp(); }

  void OnFrame() override;

 private:
  glm::vec2 PointerPosition() const;
};

}  // namespace dm
