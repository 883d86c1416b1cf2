#pragma once
// The touch HUD at work: on a phone, or on a PC started with --touch (where the mouse is the
// finger), the pointers that go down on the screen drive the game, each for as long as it
// stays down:
//
//  - on one of `buttons` (the HUD's pictures and buttons): holds the virtual button of the
//    same index in `buttonNames` ("Fire1", "Sprint", ...);
//  - on the left part of the screen (`stickWidth`, a fraction of its width): an on-screen
//    stick centred where the pointer went down, which holds the axes "Horizontal" and
//    "Vertical" at the pointer's offset over `stickRadius` (interface units), within 1;
//  - anywhere else: the look pad (the local player's TouchPadTest) follows it.
//
// Without the touch HUD the object hides itself: keyboard and mouse do all of this.

#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class Canvas;
class SceneObject;
class TouchPadTest;

class TouchControls : public Component {
  DM_COMPONENT(TouchControls)
 public:
  std::vector<Ref<SceneObject>> buttons;
  std::vector<std::string> buttonNames;
  float stickWidth = 0.4f;
  float stickRadius = 90.0f;
  // Read-only state, for the HUD's drawing and for tests.
  glm::vec2 stick{0.0f};  // the stick's deflection, -1..1 on each axis
  bool stickHeld = false;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  // What a pointer went down on.
  struct Hold {
    enum class Kind { Button, Stick, Look } kind;
    std::string button;
    glm::vec2 origin{0.0f};
  };
  struct Pointer {
    int id;
    glm::vec2 position;
    bool began, ended;
  };
  std::vector<Pointer> Pointers() const;
  void Begin(const Pointer& p);
  void Move(const Pointer& p, Hold& hold);
  void End(const Pointer& p, const Hold& hold);
  int ButtonAt(glm::vec2 screen) const;
  TouchPadTest* LookPad() const;
  void ReleaseAll();

  std::map<int, Hold> holds_;  // by pointer id; the mouse is -1
};

}  // namespace dm
