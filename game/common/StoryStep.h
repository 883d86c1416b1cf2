#pragma once
// A part of the campaign's story that leaves something behind once the player has passed it: a
// trigger that opened a gate or woke the companion, an item the player took, a wall switch he
// used. A campaign resumed at a checkpoint brings every step before it to that state at once,
// so the world the player comes back to is the one he saved in: no waits, no texts, no sounds,
// no cutscene and no zombie, only what stays (objects switched, keys counted, the companion
// ordered, the music changed).

namespace dm {

class StoryStep {
 public:
  virtual ~StoryStep() = default;
  // Leaves the world as this step leaves it once it has run to its end.
  virtual void CatchUp() = 0;
};

}  // namespace dm
