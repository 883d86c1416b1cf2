/*
 * Gathers the labels, boxes and text fields of one frame in items_ and later paints them through
 * ImGui. BeginFrame has to run first: it empties the list and hands the frame's typing to an open
 * on-screen keyboard. The drawing calls then append items, and the focused TextField edits its
 * caller's string only while no keyboard is open. Draw comes last and leaves the list as it is, so
 * it stays readable until the next BeginFrame.
 */
#include "engine/ui/GuiCanvas.h"

#include <algorithm>

#include <cstdint>

#include <imgui.h>

#include "engine/input/Input.h"

namespace dm {

namespace {

bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character, so "né" is 2 characters though it has 3 bytes.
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

void GuiCanvas::BeginFrame() {
  items_.clear();
  if (!KeyboardOpen()) return;
  // The keyboard's text has no length limit. Return is read after the edit, so typing from the
  // same frame is kept.
  Edit(keyboard_->text, SIZE_MAX);
  if (input_.GetKeyDown("return")) keyboard_->done = true;
  // The keyboard's window, along the bottom third of the screen, over everything else.
  GuiStyle style;
  style.depth = -100;
  items_.push_back({GuiItem::Kind::Keyboard, {}, keyboard_->text, style, {}, false});
}

void GuiCanvas::Edit(std::string& text, size_t maxChars) const {
  // Backspace goes first and so makes room: at a limit of 3, "abc" with backspace and "d" becomes
  // "abd".
  if (input_.GetKeyDown("backspace")) PopChar(text);
  // Typed text arrives whole characters at a time; control characters are the keys' business.
  const std::string& typed = input_.inputString;
  for (size_t i = 0; i < typed.size();) {
    size_t length = 1;
    while (i + length < typed.size() && IsContinuation(typed[i + length])) ++length;
    const bool control = static_cast<uint8_t>(typed[i]) < 0x20 || typed[i] == 0x7F;
    // A character over the limit is dropped whole; text that was already too long is not cut.
    if (!control && CharCount(text) < maxChars) text.append(typed, i, length);
    i += length;
  }
}

void GuiCanvas::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  items_.push_back({GuiItem::Kind::Label, rect, std::string(text), style, {}, false});
}

void GuiCanvas::Box(const GuiRect& rect, const GuiStyle& style) {
  items_.push_back({GuiItem::Kind::Box, rect, {}, style, {}, false});
}

void GuiCanvas::TextField(const std::string& control, const GuiRect& rect, std::string& text, size_t maxChars,
                             const GuiStyle& style) {
  // focused_ starts empty, so without the first test a field with no control name would count as
  // focused.
  const bool focused = !control.empty() && control == focused_;
  if (focused && !KeyboardOpen()) Edit(text, maxChars);
  items_.push_back({GuiItem::Kind::TextField, rect, text, style, control, focused});
}

std::shared_ptr<OnScreenKeyboard> GuiCanvas::OpenKeyboard(const std::string& text) {
  // Whoever still holds the old keyboard sees active turn false.
  if (keyboard_) keyboard_->Close();
  keyboard_ = std::make_shared<OnScreenKeyboard>();
  keyboard_->text = text;
  return keyboard_;
}

namespace {

ImU32 Colour(const Color& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

ImVec2 TextAt(const GuiItem& item, const ImVec2& size) {
  const GuiRect& r = item.rect;
  switch (item.style.align) {
    case GuiAlign::UpperLeft: return {r.x, r.y};
    case GuiAlign::MiddleLeft: return {r.x, r.y + (r.height - size.y) * 0.5f};
    case GuiAlign::LowerCenter: return {r.x + (r.width - size.x) * 0.5f, r.y + r.height - size.y};
    // A text of 80 x 20 in a 200 x 40 rectangle at (100, 50) goes to (160, 60).
    case GuiAlign::MiddleCenter: return {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f};
  }
  return {r.x, r.y};
}

void DrawText(ImDrawList& list, const GuiItem& item) {
  const char* begin = item.text.data();
  const char* end = begin + item.text.size();
  const ImVec2 at = TextAt(item, ImGui::CalcTextSize(begin, end));
  const ImU32 colour = Colour(item.style.color);
  list.AddText(at, colour, begin, end);
  if (item.style.bold) list.AddText(ImVec2(at.x + 1.0f, at.y), colour, begin, end);  // a second pass, one pixel on
}

void DrawKeyboard(ImDrawList& list, const GuiItem& item) {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const ImVec2 top(0.0f, screen.y * 2.0f / 3.0f);
  list.AddRectFilled(top, screen, IM_COL32(20, 20, 20, 230));
  list.AddText(ImVec2(top.x + 20.0f, top.y + 20.0f), IM_COL32_WHITE, item.text.c_str());
}

}  // namespace

void GuiCanvas::Draw() const {
  // Without an ImGui context nothing is drawn, but the items are still kept.
  if (!ImGui::GetCurrentContext()) return;
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  std::vector<const GuiItem*> order;
  order.reserve(items_.size());
  for (const GuiItem& item : items_) order.push_back(&item);
  // Depths 0, -100 and 5 are painted as 5, 0, -100. The stable sort keeps call order within one
  // depth, so later items cover earlier ones.
  std::stable_sort(order.begin(), order.end(),
                   [](const GuiItem* a, const GuiItem* b) { return a->style.depth > b->style.depth; });
  for (const GuiItem* item : order) {
    const GuiRect& r = item->rect;
    const ImVec2 min(r.x, r.y), max(r.x + r.width, r.y + r.height);
    switch (item->kind) {
      case GuiItem::Kind::Label: DrawText(list, *item); break;
      case GuiItem::Kind::Box: list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 110), 3.0f); break;
      case GuiItem::Kind::TextField:
        list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 160), 3.0f);
        list.AddRect(min, max, Colour(item->style.color, item->focused ? 1.0f : 0.5f), 3.0f);
        {
          // The caret, inset and alignment go into a copy, so Items() still holds the plain text.
          GuiItem inside = *item;
          inside.rect = {r.x + 6.0f, r.y, r.width - 12.0f, r.height};
          inside.style.align = GuiAlign::MiddleLeft;
          if (item->focused) inside.text += "_";  // the caret
          DrawText(list, inside);
        }
        break;
      case GuiItem::Kind::Keyboard: DrawKeyboard(list, *item); break;
    }
  }
}

}  // namespace dm
