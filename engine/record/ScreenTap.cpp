/*
 * Copies size, full-screen flag, modes and desktop size between the display and a recording's own
 * form of them. Applying writes the fields directly, so a recorded size returns exactly, without
 * the minimums of SetResolution.
 */
#include "engine/record/ScreenTap.h"

#include "engine/render/Display.h"

namespace dm::record {

ScreenFrame ScreenOf(const Display& display) {
  ScreenFrame s;
  s.width = display.width;
  s.height = display.height;
  s.fullScreen = display.fullScreen;
  for (const glm::ivec2& m : display.displayModes) s.modes.emplace_back(m.x, m.y);
  s.desktop = {display.desktopSize.x, display.desktopSize.y};
  return s;
}

void ApplyScreen(const ScreenFrame& screen, Display& display) {
  if (screen.width <= 0) return;
  display.width = screen.width;
  display.height = screen.height;
  display.fullScreen = screen.fullScreen;
  // Replaced rather than appended, so applying a screen repeatedly does not grow the list.
  display.displayModes.clear();
  for (const auto& [w, h] : screen.modes) display.displayModes.emplace_back(w, h);
  display.desktopSize = {screen.desktop.first, screen.desktop.second};
}

}  // namespace dm::record
