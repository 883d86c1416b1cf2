#pragma once
// Which match is being played: its difficulty, its mode and its map. A map's match manager
// (the "RoomManager" object's component) settles them as the map starts: from the room, or,
// on the master client, from the preferences the room was made from. The campaign has no
// room: its difficulty is the preference the single-player menu writes.
//
// Players, weapons and enemies ask here rather than reaching for the match manager itself.

#include <string>

namespace dm {

class World;
class SceneObject;
class PreferenceStore;

class Match {
 public:
  virtual ~Match() = default;

  virtual int Difficulty() const = 0;
  virtual const std::string& Mode() const = 0;
  // The map is played as a Massacre (the level data marks such a map's manager).
  virtual bool IsMassacre() const = 0;
  // The map's name as the room knows it (the scene's own name in the offline match).
  virtual std::string MapName() const = 0;
  // The HUD's crosshair, which a carried weapon animates; none when the map has none.
  virtual SceneObject* Crosshair() const = 0;

  // The running map's match, enabled or not; none outside a map (the campaign, the menus).
  static const Match* Of(const World& world);
  // The campaign's difficulty (0 when never chosen).
  static int CampaignDifficulty(const PreferenceStore& prefs);
};

}  // namespace dm
