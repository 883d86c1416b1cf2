#pragma once
// The statistics panel that Tab opens (the HUD object "Stats"): the health components play its
// clips "Open" and "close", and this shows or hides the panel's contents to match, so the
// panel is seen, not only animated. It shows the time survived, the bananas taken and left
// and the zombies killed; in a room, the players too, the master marked " (Host)". The same
// lines are the offline match's death summary.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class LegacyAnimation;
class SceneObject;
class Text;
class World;

class StatsPanel : public Component {
  DM_COMPONENT(StatsPanel)
 public:
  Ref<SceneObject> backdrop;  // shown while the panel is open, with the text on it
  Ref<Text> text;
  bool open = false;
  int zombiesKilled = 0;
  int bananasTotal = 0;       // the most bananas seen at once: those the map started with
  double lifeStart = 0.0;     // game time this client's player last came into the match

  void OnStart() override;
  void OnFrame() override;

  void Show(bool shown);
  // Counted by every corpse that appears in the scene.
  void ZombieKilled() { ++zombiesKilled; }
  // The player is back in the match (first spawn or respawn): his time survived starts again.
  void PlayerSpawned();
  int BananasLeft() const;
  int BananasTaken() const;
  // "Tiempo sobrevivido: 2:05" or "Time survived: 2:05", and the lines that follow it.
  std::string Summary(bool english) const;

  static StatsPanel* Find(World& world);

 private:
  void FollowClips();
  std::string PlayerLines(bool english) const;

  int openPlays_ = 0, closePlays_ = 0;
};

}  // namespace dm
