/*
 * Builds a menu's entries, then draws them and reports what was picked. Entries makes the list and
 * Run takes it for one frame, with nothing kept between calls. The choice is only returned; acting
 * on it is left to the caller.
 */
#include "game/online/PlayerTagMenu.h"

#include "engine/input/Input.h"

namespace dm {

std::vector<PlayerTagMenu::Entry> PlayerTagMenu::Entries(bool muted, bool master, bool english) {
  std::vector<Entry> entries;
  if (muted)
    entries.push_back({Choice::Unmute, english ? "Unmute" : "Quitar silencio"});
  else
    entries.push_back({Choice::Mute, english ? "Mute" : "Silenciar"});
  if (master) entries.push_back({Choice::Kick, english ? "Kick" : "Expulsar"});
  entries.push_back({Choice::Close, english ? "Close" : "Cerrar"});
  // Numbered last, so the digits follow the final order and match the i + 1 key Run tests: Close
  // is 3 for a master, 2 otherwise.
  for (size_t i = 0; i < entries.size(); ++i) entries[i].text = std::to_string(i + 1) + "  " + entries[i].text;
  return entries;
}

PlayerTagMenu::Choice PlayerTagMenu::Run(GuiCanvas& gui, const Input& input, float x, float y,
                                         const std::vector<Entry>& entries, float screenHeight) {
  // The pointer's position in GUI pixels (the input's origin is the bottom left).
  const float px = input.mousePosition.x;
  const float py = screenHeight - input.mousePosition.y;
  const bool click = input.GetKeyDown("mouse 0");
  GuiStyle box;
  box.depth = 1;
  GuiStyle text;
  text.depth = 0;
  text.align = GuiAlign::MiddleLeft;
  Choice chosen = Choice::None;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Rows step by 26 pixels but are 24 high, so a click in the 2-pixel gap picks nothing.
    const GuiRect row{x, y + static_cast<float>(i) * kRowHeight, kWidth, kRowHeight - 2.0f};
    const bool hover = px >= row.x && px < row.x + row.width && py >= row.y && py < row.y + row.height;
    text.color = hover ? Color(1.0f, 0.85f, 0.3f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f);
    gui.Box(row, box);
    gui.Label({row.x + 10.0f, row.y, row.width - 10.0f, row.height}, entries[i].text, text);
    if ((hover && click) || input.GetKeyDown(std::to_string(i + 1))) chosen = entries[i].choice;
  }
  return chosen;
}

}  // namespace dm
