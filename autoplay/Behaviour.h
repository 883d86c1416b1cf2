#pragma once
// One thing the autoplay player does: gather bananas, fight, reload, fetch a battery... Each
// frame every behaviour says how urgent it is; they act in that order, and the first to ask
// for the walk or the look gets it (see Controls). New behaviours (another creature to flee,
// an objective marker to follow) are added with Autoplay::Add, without touching these.

#include <string>

namespace dm {

class World;

namespace autoplay {

class Controls;
class Navigator;
struct Senses;

struct Context {
  World& world;
  const Senses& senses;
  Navigator& navigator;
};

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual const char* Name() const = 0;
  // 0: nothing to do now. Higher acts first.
  virtual float Urgency(const Context& context) = 0;
  virtual void Act(const Context& context, Controls& controls) = 0;
};

}  // namespace autoplay
}  // namespace dm
