#include "game/player/TouchPadTest.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

void TouchPadTest::Reflect(TypeBuilder<TouchPadTest>& type) {
  type.Field("isPressed", &TouchPadTest::isPressed)
      .Field("RotAxis", &TouchPadTest::RotAxis)
      .Field("RotOld", &TouchPadTest::RotOld)
      .Field("RotId", &TouchPadTest::RotId)
      .Method("PointerDown", &TouchPadTest::PointerDown)
      .Method("PointerUp", &TouchPadTest::PointerUp);
}

void TouchPadTest::OnPointerDown(int pointerId, const glm::vec2& position) {
  isPressed = true;
  RotId = pointerId;
  RotOld = position;
}

void TouchPadTest::OnPointerUp() { isPressed = false; }

void TouchPadTest::OnFrame() {
  if (!isPressed) {
    // No pointer on the pad: a locked mouse turns the view (its axes read 0 otherwise), upside
    // down for a player who asked for the inverted vertical look.
    const Input& input = world().input();
    const PreferenceStore& prefs = world().prefs();
    const float vertical = GetIntOr(prefs, PrefKeys::InvertY, 0) != 0 ? -1.0f : 1.0f;
    RotAxis = glm::vec2(input.GetAxis("Mouse X"), vertical * input.GetAxis("Mouse Y"));
    // A gamepad's right stick turns at a speed, not by a distance: full deflection is
    // kPadLookPerSecond of the mouse's units a second, times its own sensitivity.
    const float padSpeed = kPadLookPerSecond * GetFloatOr(prefs, PrefKeys::PadSensitivity, 1.0f) * world().time().deltaTime;
    const float padVertical = GetIntOr(prefs, PrefKeys::PadInvertY, 0) != 0 ? -1.0f : 1.0f;
    if (input.HasAxis("Look X")) RotAxis += glm::vec2(input.GetAxis("Look X"), padVertical * input.GetAxis("Look Y")) * padSpeed;
    return;
  }
  const glm::vec2 position = PointerPosition();
  RotAxis = position - RotOld;
  RotOld = position;
}

glm::vec2 TouchPadTest::PointerPosition() const {
  const Input& input = world().input();
  const auto& touches = input.Touches();
  if (RotId >= 0 && static_cast<size_t>(RotId) < touches.size()) return touches[static_cast<size_t>(RotId)].position;
  return input.mousePosition;
}

DM_REGISTER_COMPONENT(TouchPadTest)

}  // namespace dm
