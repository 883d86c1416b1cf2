#pragma once
// The GUI canvas that the game's chat and name tags draw on in their OnGui hook: labels, boxes
// and a text field, in screen pixels with the origin at the top left. Each frame's calls
// become a list of items, kept as state (a test reads exactly what a player would see), and
// at the end of the GUI pass the list is drawn through the world's Dear ImGui frame
// (engine/ui/ImmediateGui.h), lower depths over higher ones.
//
// Text is plain: no markup is interpreted, so nothing a player writes can change how other
// items are laid out. Bold is a style, not a tag in the text.
//
// Typing is ours, not ImGui's: the keyboard's text reaches Input::inputString, and the
// focused text field (or the on-screen keyboard, while one is open) takes it, so a windowed
// run and a scripted one edit text the same way.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflection.h"

namespace dm {

class Input;

struct GuiRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

enum class GuiAlign { UpperLeft, MiddleLeft, LowerCenter, MiddleCenter };

struct GuiStyle {
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool bold = false;
  GuiAlign align = GuiAlign::UpperLeft;
  // Items of a lower depth are drawn over those of a higher one.
  int depth = 0;
};

struct GuiItem {
  enum class Kind { Label, Box, TextField, Keyboard };
  Kind kind = Kind::Label;
  GuiRect rect;
  std::string text;
  GuiStyle style;
  std::string control;  // a text field's control name
  bool focused = false;
};

// The on-screen keyboard of touch devices, shown as a window holding the text typed into it.
// Whoever opened it reads `text` and `done`; Close() dismisses it.
class OnScreenKeyboard {
 public:
  std::string text;
  bool done = false;    // the player confirmed the text
  bool active = true;   // shown on screen
  void Close() { active = false; }
};

class GuiCanvas {
 public:
  explicit GuiCanvas(Input& input) : input_(input) {}

  // The World's GUI step: a new list of items, and this frame's typing reaches the keyboard.
  void BeginFrame();

  void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});
  void Box(const GuiRect& rect, const GuiStyle& style = {});
  // Edits `text` with this frame's typing (printable characters, backspace) while the control
  // has the focus, keeping at most maxChars characters.
  void TextField(const std::string& control, const GuiRect& rect, std::string& text, size_t maxChars,
                 const GuiStyle& style = {});
  void FocusControl(std::string control) { focused_ = std::move(control); }
  const std::string& FocusedControl() const { return focused_; }

  // Opens the on-screen keyboard holding `text`; one keyboard at a time.
  std::shared_ptr<OnScreenKeyboard> OpenKeyboard(const std::string& text);
  const std::shared_ptr<OnScreenKeyboard>& Keyboard() const { return keyboard_; }

  const std::vector<GuiItem>& Items() const { return items_; }
  // Draws the items into the current ImGui frame.
  void Draw() const;

 private:
  bool KeyboardOpen() const { return keyboard_ && keyboard_->active && !keyboard_->done; }
  void Edit(std::string& text, size_t maxChars) const;

  Input& input_;
  std::vector<GuiItem> items_;
  std::string focused_;
  std::shared_ptr<OnScreenKeyboard> keyboard_;
};

}  // namespace dm
