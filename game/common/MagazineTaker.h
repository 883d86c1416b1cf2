#pragma once
// What a magazine pickup fills. The pickups lie in game/player, below the weapons and the
// campaign, so they reach the pistol through these: the pistols take the rounds, and a level
// that names its player's pistol (the campaign manager) says which one its pickups fill.

namespace dm {

class SceneObject;

class MagazineTaker {
 public:
  virtual ~MagazineTaker() = default;
  // Adds the rounds to those carried and shows the new count at once.
  virtual void TakeMagazine(int rounds) = 0;
};

class PistolKeeper {
 public:
  virtual ~PistolKeeper() = default;
  // The object of the pistol the level's pickups fill; none when it names none.
  virtual SceneObject* KeptPistol() const = 0;
};

}  // namespace dm
