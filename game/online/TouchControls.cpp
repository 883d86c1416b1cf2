/*
 * Translates fingers, or the mouse when there are none, into virtual buttons, movement axes and
 * look-pad calls. Each frame gathers the pointers and matches them by id with holds_: a pointer
 * without a hold is offered to Begin, one with a hold goes to Move or End. What a pointer grabs in
 * Begin stays its target until End, wherever it slides, and End has to undo what Begin set.
 */
#include "game/online/TouchControls.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "game/player/TouchPadTest.h"

namespace dm {

namespace {

constexpr int kMousePointer = -1;  // TouchPadTest reads the mouse for an id outside the touch list

const Canvas* CanvasAbove(const SceneObject& object) {
  for (const SceneObject* o = object.Parent(); o; o = o->Parent())
    if (const Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

}  // namespace

void TouchControls::Reflect(TypeBuilder<TouchControls>& type) {
  type.Field("buttons", &TouchControls::buttons)
      .Field("buttonNames", &TouchControls::buttonNames)
      .Field("stickWidth", &TouchControls::stickWidth)
      .Field("stickRadius", &TouchControls::stickRadius)
      .Field("stick", &TouchControls::stick)
      .Field("stickHeld", &TouchControls::stickHeld);
}

void TouchControls::OnStart() {
  if (!world().input().touchHud) object().SetActive(false);
}

// The pressed state lives in the world's Input, not here, so a hold left open would stay pressed
// after this component is gone.
void TouchControls::OnDestroy() { ReleaseAll(); }

// The mouse is reported in its release frame as well, through GetKeyUp, so that its hold reaches
// End with the ended flag set.
std::vector<TouchControls::Pointer> TouchControls::Pointers() const {
  const Input& input = world().input();
  std::vector<Pointer> pointers;
  for (const Touch& t : input.Touches())
    pointers.push_back({t.id, t.position, t.phase == Touch::Phase::Began, t.phase == Touch::Phase::Ended});
  // The mouse stands in for a finger when there is none (a PC with the touch HUD).
  if (pointers.empty() && (input.GetKey("mouse 0") || input.GetKeyUp("mouse 0")))
    pointers.push_back({kMousePointer, input.mousePosition, input.GetKeyDown("mouse 0"), input.GetKeyUp("mouse 0")});
  return pointers;
}

void TouchControls::OnFrame() {
  const std::vector<Pointer> pointers = Pointers();
  for (const Pointer& p : pointers) {
    auto it = holds_.find(p.id);
    if (it == holds_.end()) {
      // The lack of a hold decides, not began: a pointer that found nothing to grab is offered
      // again on each later frame.
      if (!p.ended) Begin(p);
      continue;
    }
    if (p.ended) {
      End(p, it->second);
      holds_.erase(it);
    } else {
      Move(p, it->second);
    }
  }
  // A pointer that vanished without ending (the window lost the focus) lets go too.
  for (auto it = holds_.begin(); it != holds_.end();) {
    const bool present = std::any_of(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == it->first; });
    if (present) {
      ++it;
      continue;
    }
    End(Pointer{it->first, {}, false, true}, it->second);
    it = holds_.erase(it);
  }
}

// Gives the index of the first active button whose rectangle holds the point, or -1. Where two
// overlap the lower index wins, and entries without a partner in buttonNames are ignored.
int TouchControls::ButtonAt(glm::vec2 screen) const {
  for (size_t i = 0; i < buttons.size() && i < buttonNames.size(); ++i) {
    SceneObject* button = buttons[i].get();
    if (!button || !button->ActiveInHierarchy()) continue;
    auto* canvas = const_cast<Canvas*>(CanvasAbove(*button));
    if (!canvas) continue;
    const UiNode* node = canvas->NodeOf(button);
    if (node && node->rect.Contains(canvas->ScreenToCanvas(screen))) return static_cast<int>(i);
  }
  return -1;
}

TouchPadTest* TouchControls::LookPad() const {
  // The local player's pad: other players' avatars carry one too.
  for (Component* c : world().FindComponents(TouchPadTest::StaticType()))
    if (world().netBridge().IsMine(c->object())) return static_cast<TouchPadTest*>(c);
  return nullptr;
}

void TouchControls::Begin(const Pointer& p) {
  Input& input = world().input();
  // Buttons come first, so one lying in the stick's area still works. With a stickWidth of 0.4 and
  // a screen 1920 wide the stick takes x below 768; a second pointer there while the stick is held
  // goes to the look pad.
  if (const int b = ButtonAt(p.position); b >= 0) {
    holds_[p.id] = Hold{Hold::Kind::Button, buttonNames[static_cast<size_t>(b)], p.position};
    input.SetButton(buttonNames[static_cast<size_t>(b)], true);
  } else if (p.position.x < stickWidth * static_cast<float>(world().display().width) && !stickHeld) {
    holds_[p.id] = Hold{Hold::Kind::Stick, {}, p.position};
    stickHeld = true;
    Move(p, holds_[p.id]);
  } else if (TouchPadTest* pad = LookPad()) {
    holds_[p.id] = Hold{Hold::Kind::Look, {}, p.position};
    pad->OnPointerDown(p.id, p.position);
  }
}

void TouchControls::Move(const Pointer& p, Hold& hold) {
  if (hold.kind != Hold::Kind::Stick) return;
  const Display& d = world().display();
  const float radius = stickRadius * CanvasScale(d.width, d.height);
  // The offset is limited by its length, not per axis, so a diagonal push is no stronger than a
  // straight one. With a radius of 90, (45, 0) gives 0.5, while (90, 90) gives (1, 1), cut to
  // about (0.71, 0.71). A radius of 0 gives no deflection instead of a division by zero.
  glm::vec2 offset = radius > 0.0f ? (p.position - hold.origin) / radius : glm::vec2(0.0f);
  if (const float length = glm::length(offset); length > 1.0f) offset /= length;
  stick = offset;
  world().input().SetAxis("Horizontal", offset.x);
  world().input().SetAxis("Vertical", offset.y);
}

void TouchControls::End(const Pointer&, const Hold& hold) {
  Input& input = world().input();
  switch (hold.kind) {
    case Hold::Kind::Button:
      input.SetButton(hold.button, false);
      break;
    case Hold::Kind::Stick:
      stick = glm::vec2(0.0f);
      stickHeld = false;
      input.ClearAxis("Horizontal");
      input.ClearAxis("Vertical");
      break;
    case Hold::Kind::Look:
      // Looked up again because the local player may have gone since Begin.
      if (TouchPadTest* pad = LookPad()) pad->OnPointerUp();
      break;
  }
}

void TouchControls::ReleaseAll() {
  // End leaves holds_ alone, so the loop stays valid; the map is emptied afterwards.
  for (const auto& [id, hold] : holds_) End(Pointer{id, {}, false, true}, hold);
  holds_.clear();
}

DM_REGISTER_COMPONENT(TouchControls)

}  // namespace dm
