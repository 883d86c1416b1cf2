#pragma once
// A player made of code, for one World (one client): every frame, before the world steps, it
// reads what the player sees (Senses), lets its behaviours decide in order of urgency, and
// acts through the virtual input only (Controls). It never writes a game field, so a match it
// wins proves that the game's parts work together for a real player.
//
//   autoplay::Autoplay bot(world);
//   for (;;) { bot.Update(); world.Step(dt); }
//
// Add() takes further behaviours (a creature to flee, an objective marker to follow).

#include <memory>
#include <string>
#include <vector>

#include "autoplay/Behaviour.h"
#include "autoplay/Controls.h"
#include "autoplay/Navigator.h"
#include "engine/core/Ref.h"

namespace dm {

class World;
class SceneObject;

namespace autoplay {

class Autoplay {
 public:
  explicit Autoplay(World& world);  // with the standard behaviours
  ~Autoplay();

  void Add(std::unique_ptr<Behaviour> behaviour);
  // Plays through this avatar instead of the client's own first one (none: back to that).
  void Follow(SceneObject* avatar);
  // Reads the world and sets this frame's input; call it before the world's step.
  void Update();
  // Lets go of every button and axis (before the autoplay is switched off).
  void Release();

  // The behaviour that had the walk or the look in the last frame ("" when none).
  const std::string& Leading() const { return leading_; }

 private:
  World& world_;
  Ref<SceneObject> avatar_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  Controls controls_;
  Navigator navigator_;
  std::string leading_;
  double matchStart_ = -1.0;
  bool reportedWin_ = false;
  bool wantedToMove_ = false;
};

}  // namespace autoplay
}  // namespace dm
