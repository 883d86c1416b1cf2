/*
 * Smooths the unscaled frame time in OnFrame and writes it to the object's label in OnGui.
 * `deltaTime` links the two, and Format turns it into text.
 */
#include "game/frontend/FpsCounter.h"

#include <cstdio>

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace dm {

void FpsCounter::Reflect(TypeBuilder<FpsCounter>& type) { type.Field("deltaTime", &FpsCounter::deltaTime); }

// From a steady 0.020 s, a single 0.120 s frame moves the value to 0.020 + 0.100 × 0.1 = 0.030 s.
void FpsCounter::OnFrame() {
  // Real frame time: a paused game (time scale 0) still shows how fast it draws.
  deltaTime += (world().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

void FpsCounter::OnGui() {
  if (Text* label = object().GetComponent<Text>()) label->text = Format(deltaTime);
}

std::string FpsCounter::Format(float frameSeconds) {
  // The smoothed time starts at zero, so the division is guarded and zero reads as 0 fps. A value
  // of 0.025 gives "25.0 ms (40 fps)".
  const double fps = frameSeconds > 0.0f ? 1.0 / frameSeconds : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", frameSeconds * 1000.0, fps);
  return text;
}

DM_REGISTER_COMPONENT(FpsCounter)

}  // namespace dm
