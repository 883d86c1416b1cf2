#include "engine/ui/ImmediateGui.h"

#include <cstdint>

#include "engine/input/Input.h"

namespace dm {

namespace {

bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

size_t CharCount(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

void PopChar(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}

}  // namespace

void ImmediateGui::BeginFrame() {
  items_.clear();
  if (!KeyboardOpen()) return;
  Edit(keyboard_->text, SIZE_MAX);
  if (input_.GetKeyDown("return")) keyboard_->done = true;
  // The keyboard's window, along the bottom third of the screen, over everything else.
  GuiStyle style;
  style.depth = -100;
  items_.push_back({GuiItem::Kind::Keyboard, {}, keyboard_->text, style, {}, false});
}

void ImmediateGui::Edit(std::string& text, size_t maxChars) const {
  if (input_.GetKeyDown("backspace")) PopChar(text);
  // Typed text arrives whole characters at a time; control characters are the keys' business.
  const std::string& typed = input_.inputString;
  for (size_t i = 0; i < typed.size();) {
    size_t length = 1;
    while (i + length < typed.size() && IsContinuation(typed[i + length])) ++length;
    const bool control = static_cast<uint8_t>(typed[i]) < 0x20 || typed[i] == 0x7F;
    if (!control && CharCount(text) < maxChars) text.append(typed, i, length);
    i += length;
  }
}

void ImmediateGui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  items_.push_back({GuiItem::Kind::Label, rect, std::string(text), style, {}, false});
}

void ImmediateGui::Box(const GuiRect& rect, const GuiStyle& style) {
  items_.push_back({GuiItem::Kind::Box, rect, {}, style, {}, false});
}

void ImmediateGui::TextField(const std::string& control, const GuiRect& rect, std::string& text, size_t maxChars,
                             const GuiStyle& style) {
  const bool focused = !control.empty() && control == focused_;
  if (focused && !KeyboardOpen()) Edit(text, maxChars);
  items_.push_back({GuiItem::Kind::TextField, rect, text, style, control, focused});
}

std::shared_ptr<OnScreenKeyboard> ImmediateGui::OpenKeyboard(const std::string& text) {
  if (keyboard_) keyboard_->Close();
  keyboard_ = std::make_shared<OnScreenKeyboard>();
  keyboard_->text = text;
  return keyboard_;
}

}  // namespace dm
