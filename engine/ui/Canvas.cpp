/*
 * Turns one frame's pointer and key input into operations on the widgets of a canvas. OnFrame
 * rebuilds the layout first, because hit tests and slider drags read layout_, then updates the
 * hover, handles the press, drag and release, and last gives the keys to the focused field or to
 * Navigate. The mouse and the keyboard meet in Activate, which clicks a button, flips a toggle,
 * opens a list or focuses a field. While a list is open, it takes clicks and navigation keys
 * before the other widgets.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <initializer_list>

#include "engine/scene/WorldServices.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace dm {
namespace {

constexpr const char* kPointer = "mouse 0";

// Whether the pointer or keys may use the widget. Being active is not checked here, since the
// layout leaves out inactive objects.
bool Interactive(const SceneObject& o) {
  if (const Button* b = o.GetComponent<Button>()) return b->interactable && b->IsEnabled();
  if (const InputField* f = o.GetComponent<InputField>()) return f->interactable && f->IsEnabled();
  const Component* c = o.GetComponent<Slider>();
  if (!c) c = o.GetComponent<Toggle>();
  if (!c) c = o.GetComponent<Dropdown>();
  return c && c->IsEnabled();
}

// Removes the last UTF-8 code point.
void EraseLast(std::string& s) {
  // For a two-byte character such as C3 A9, A9 is a continuation byte and the loop goes on; C3 is
  // the lead byte and ends it.
  while (!s.empty()) {
    const char c = s.back();
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
  type.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("touchOnly", &Canvas::touchOnly)
      .Field("hovered", &Canvas::hovered)
      .Field("pressed", &Canvas::pressed)
      .Field("focused", &Canvas::focused)
      .Field("selected", &Canvas::selected)
      .Field("openDropdown", &Canvas::openDropdown)
      .Field("dropdownHighlight", &Canvas::dropdownHighlight);
}

glm::vec2 Canvas::Size() const {
  const Display& d = services().display();
  return glm::vec2(d.width, d.height) / CanvasScale(d.width, d.height);
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
  const Display& d = services().display();
  // Flips y and divides by the scale: on a 1920 x 1080 screen (scale 1.5) the pixel (960, 810)
  // becomes (640, 180).
  return glm::vec2(p.x, static_cast<float>(d.height) - p.y) / CanvasScale(d.width, d.height);
}

const std::vector<UiNode>& Canvas::Layout() {
  layout_ = LayoutCanvas(object(), Size());
  return layout_;
}

// The result points into layout_, so it holds only until the next Layout call.
const UiNode* Canvas::NodeOf(const SceneObject* o) {
  for (const UiNode& n : layout_)
    if (n.object == o) return &n;
  return nullptr;
}

UiRect Canvas::OptionRect(const UiRect& r, int index) {
  // Each option is as large as the dropdown itself: with the box at y 100 and 40 high, option 0
  // starts at 140 and option 2 at 220.
  return {{r.min.x, r.Max().y + static_cast<float>(index) * r.size.y}, r.size};
}

SceneObject* Canvas::Interactable(glm::vec2 point) {
  // Later nodes draw on top, so the last hit wins.
  for (auto it = layout_.rbegin(); it != layout_.rend(); ++it)
    if (it->rect.Contains(point) && Interactive(*it->object)) return it->object;
  return nullptr;
}

// Exit actions run before hovered changes and enter actions after it, so each finds its own widget
// there.
void Canvas::Hover(SceneObject* widget) {
  if (hovered.get() == widget) return;
  // A button hears the pointer arrive and leave (highlights are bound to it in level data).
  if (SceneObject* old = hovered.get())
    if (Button* button = old->GetComponent<Button>()) button->PointerExit();
  hovered = Ref<SceneObject>(widget);
  if (widget)
    if (Button* button = widget->GetComponent<Button>()) button->PointerEnter();
}

bool Canvas::Shown() const {
  return IsActiveAndEnabled() && !object().IsStaged() && (!touchOnly || services().input().touchHud);
}

void Canvas::OnFrame() {
  if (!Shown()) return;
  Input& input = services().input();
  Layout();
  if (openDropdown && !openDropdown->IsActiveAndEnabled()) openDropdown = {};
  if (focused && !focused->ActiveInHierarchy()) focused = {};
  const glm::vec2 point = ScreenToCanvas(input.mousePosition);
  Hover(Interactable(point));
  // PointerDown already moves a slider, so the held case waits for the next frame. The release is
  // tested apart, so a press and release reported in one frame still make a click.
  if (input.GetKeyDown(kPointer)) PointerDown(point);
  else if (input.GetKey(kPointer)) PointerHeld(point);
  if (input.GetKeyUp(kPointer)) PointerUp(point);
  // The pointer's hover picks the list's highlight only when it moves, so that it does not
  // undo the keyboard's choice.
  if (openDropdown && point != lastPointer_ && !input.GetKey(kPointer)) DropdownPointer(point, false);
  lastPointer_ = point;
  // The keys belong to the field being typed into, including the enter that ends the edit.
  // While the game holds the mouse for looking, the arrows and space move the avatar: the
  // interface takes no keyboard selection then.
  if (focused) Type();
  else if (services().display().cursorLock == CursorLock::Locked) selected = {};
  else Navigate();
}

// Sets the highlight to the option under the point, or -1, and returns whether there is one. With
// released set it also chooses that option and closes the list; a release elsewhere leaves the
// list open.
bool Canvas::DropdownPointer(glm::vec2 point, bool released) {
  Dropdown* dropdown = openDropdown.get();
  const UiNode* node = dropdown ? NodeOf(&dropdown->object()) : nullptr;
  if (!node) return false;
  dropdownHighlight = -1;
  for (int i = 0; i < static_cast<int>(dropdown->options.size()); ++i)
    if (OptionRect(node->rect, i).Contains(point)) dropdownHighlight = i;
  if (!released || dropdownHighlight < 0) return dropdownHighlight >= 0;
  // The index is copied and the list closed first, so that the actions SetValue runs find the list
  // already shut.
  const int chosen = dropdownHighlight;
  openDropdown = {};
  dropdownHighlight = -1;
  dropdown->SetValue(chosen);
  return true;
}

void Canvas::PointerDown(glm::vec2 point) {
  if (openDropdown) {
    // The open list takes this click; a click outside it closes the list and does nothing else.
    if (!DropdownPointer(point, false)) openDropdown = {};
    // With nothing pressed, the release that follows cannot click a widget under the list or open
    // the same dropdown again.
    pressed = {};
    return;
  }
  SceneObject* hit = Interactable(point);
  pressed = Ref<SceneObject>(hit);
  // A press anywhere but on an input field ends the current edit; focused is cleared before
  // EndEdit runs.
  if (!hit || !hit->GetComponent<InputField>()) {
    if (InputField* field = focused ? focused->GetComponent<InputField>() : nullptr) {
      focused = {};
      field->EndEdit();
    }
  }
  if (hit) selected = pressed;
  if (hit && hit->GetComponent<Slider>()) DragSlider(*hit, point);
}

void Canvas::PointerHeld(glm::vec2 point) {
  // Follows the pressed widget, not the one under the pointer, so a drag goes on outside the
  // slider's rectangle.
  if (SceneObject* widget = pressed.get(); widget && widget->GetComponent<Slider>()) DragSlider(*widget, point);
}

void Canvas::PointerUp(glm::vec2 point) {
  if (openDropdown) {
    DropdownPointer(point, true);
    return;
  }
  SceneObject* widget = pressed.get();
  pressed = {};
  // A click is a press and a release over the same widget; sliders act while dragged.
  if (widget && widget == Interactable(point) && !widget->GetComponent<Slider>()) Activate(*widget);
}

void Canvas::DragSlider(SceneObject& widget, glm::vec2 point) {
  Slider* slider = widget.GetComponent<Slider>();
  const UiNode* node = NodeOf(&widget);
  if (!slider || !node || node->rect.size.x <= 0.0f) return;
  // A pointer 90 units into a slider 360 wide gives t = 0.25, so a range of 0 to 10 gets 2.5.
  const float t = std::clamp((point.x - node->rect.min.x) / node->rect.size.x, 0.0f, 1.0f);
  slider->SetValue(slider->minValue + t * (slider->maxValue - slider->minValue));
}

void Canvas::Activate(SceneObject& widget) {
  if (Button* button = widget.GetComponent<Button>()) {
    button->Click();
  } else if (Toggle* toggle = widget.GetComponent<Toggle>()) {
    toggle->SetIsOn(!toggle->isOn);
  } else if (Dropdown* dropdown = widget.GetComponent<Dropdown>()) {
    openDropdown = Ref<Dropdown>(dropdown);
    dropdownHighlight = dropdown->value;
  } else if (widget.GetComponent<InputField>()) {
    focused = Ref<SceneObject>(&widget);
  }
}

void Canvas::Type() {
  InputField* field = focused ? focused->GetComponent<InputField>() : nullptr;
  if (!field) return;
  Input& input = services().input();
  // Edits a copy, so SetText is called at most once a frame and only when the text differs. Typing
  // is added before backspace, so "ab" with backspace adds "a".
  std::string text = field->text;
  // Control characters never enter a field: enter ends the edit, tabs and the like are dropped.
  for (char c : input.inputString)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
  if (input.GetKeyDown("backspace")) EraseLast(text);
  if (text != field->text) field->SetText(text);
  if (input.GetKeyDown("return") || input.GetKeyDown("enter")) {
    focused = {};
    field->EndEdit();
  }
}

namespace {

// The keyboard's and a gamepad's ways to move through the widgets.
bool Pressed(const Input& input, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (input.GetKeyDown(key)) return true;
  return false;
}
bool Down(const Input& i) { return Pressed(i, {"down", "pad down"}); }
bool Up(const Input& i) { return Pressed(i, {"up", "pad up"}); }
bool Left(const Input& i) { return Pressed(i, {"left", "pad left"}); }
bool Right(const Input& i) { return Pressed(i, {"right", "pad right"}); }
bool Confirm(const Input& i) { return Pressed(i, {"return", "enter", "pad a"}); }
bool Dismiss(const Input& i) { return Pressed(i, {"escape", "pad b"}); }

}  // namespace

void Canvas::Navigate() {
  Input& input = services().input();
  if (Dropdown* dropdown = openDropdown.get()) {
    const int count = static_cast<int>(dropdown->options.size());
    // The highlight stops at the last option, while the widget selection further down wraps round.
    if (Down(input)) dropdownHighlight = std::min(dropdownHighlight + 1, count - 1);
    if (Up(input)) dropdownHighlight = std::max(dropdownHighlight - 1, 0);
    if (Dismiss(input)) openDropdown = {};
    if (Confirm(input) && dropdownHighlight >= 0) {
      openDropdown = {};
      dropdown->SetValue(dropdownHighlight);
    }
    return;
  }
  // Widgets are visited in drawing order, not by their position on screen.
  std::vector<SceneObject*> order;
  for (const UiNode& n : layout_)
    if (Interactive(*n.object)) order.push_back(n.object);
  if (order.empty()) return;
  if (input.GetKeyDown("pad b")) {
    // B goes back: the page's own way back, as a click on it would.
    for (SceneObject* o : order)
      if (Button* b = o->GetComponent<Button>(); b && b->cancel) return b->Click();
  }
  const int step = Down(input) ? 1 : Up(input) ? -1 : 0;
  auto at = std::find(order.begin(), order.end(), selected.get());
  if (step != 0) {
    const int n = static_cast<int>(order.size());
    // With three widgets, up from the first gives (0 - 1 + 3) % 3 = 2, the last. If the selection
    // is not in the list, down takes the first and up the last.
    const int index = at == order.end() ? (step > 0 ? 0 : n - 1)
                                        : (static_cast<int>(at - order.begin()) + step + n) % n;
    selected = Ref<SceneObject>(order[static_cast<size_t>(index)]);
    return;
  }
  if (at == order.end()) return;
  if (Slider* slider = (*at)->GetComponent<Slider>()) {
    // A range of 0 to 5 moves by 0.5 a press; a whole-number slider moves by 1.
    const float span = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) * 0.1f;
    if (Right(input)) slider->SetValue(slider->value + span);
    if (Left(input)) slider->SetValue(slider->value - span);
  } else if (Confirm(input) || input.GetKeyDown("space")) {
    Activate(**at);
  }
}

DM_REGISTER_COMPONENT(Canvas)

}  // namespace dm
