#pragma once
// The root of an interface: its widgets (the objects under it) are laid out on a surface that
// scales with the window, and the mouse and keyboard use them as a player expects. Each frame
// it reads the pointer and keys from the input and acts through the widgets' own operations,
// so a click runs exactly what the probe's `call @X:Button.Click` runs.
//
//  - hovering shows on buttons, toggles, sliders, dropdowns and fields; pressing shows while
//    the button is held over the widget, and the click happens on release over it;
//  - a slider follows the pointer while it is dragged;
//  - a dropdown opens on a click and its list takes the next click (elsewhere closes it);
//  - a clicked input field takes the typed text, backspace, and enter (which ends the edit);
//  - up and down (or a gamepad's d-pad) move the keyboard selection among the widgets, enter,
//    space or the pad's A uses it, left and right move a slider, B closes a list (not
//    while the cursor is locked for mouse look: then those keys are the player's).
//
// The state is readable (hovered, pressed, focused, selected, openDropdown) for the renderer
// and for tests; all of it is headless.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasLayout.h"

namespace dm {

class Dropdown;

class Canvas : public Component {
  DM_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;  // canvases draw in this order, higher on top
  bool touchOnly = false;  // the touch HUD: shown and used only when touch controls are on

  // Whether the canvas is on screen (active, enabled, and not a touch HUD on a PC).
  bool Shown() const;

  Ref<SceneObject> hovered;
  Ref<SceneObject> pressed;
  Ref<SceneObject> focused;   // the input field being typed into
  Ref<SceneObject> selected;  // the keyboard's choice
  Ref<Dropdown> openDropdown;
  int dropdownHighlight = -1;  // the option under the pointer or keyboard in the open list

  void OnFrame() override;

  // This frame's layout for the current screen (interface units), and the conversions.
  const std::vector<UiNode>& Layout();
  glm::vec2 Size() const;
  glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const;  // screen origin at the bottom left
  // The rectangle of option `index` in the open list of `dropdown` (below its own rectangle).
  static UiRect OptionRect(const UiRect& dropdownRect, int index);
  const UiNode* NodeOf(const SceneObject* object);

 private:
  SceneObject* Interactable(glm::vec2 point);
  void Hover(SceneObject* widget);
  void PointerDown(glm::vec2 point);
  void PointerHeld(glm::vec2 point);
  void PointerUp(glm::vec2 point);
  bool DropdownPointer(glm::vec2 point, bool released);
  void Activate(SceneObject& widget);
  void Type();
  void Navigate();
  void DragSlider(SceneObject& widget, glm::vec2 point);

  std::vector<UiNode> layout_;
  glm::vec2 lastPointer_{-1.0f};
};

}  // namespace dm
