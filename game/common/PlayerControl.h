#pragma once
// The player control set: every player component that reads input is a ControlMember. The
// pause menus, the chat and the cutscenes take control away from the player and give it back
// by switching the whole set at once; each member knows what switching means for it, so this
// file knows none of them. Timers, regeneration and drains keep running while a member is
// switched off.

namespace dm {

class SceneObject;

// A component of the player's tree (his own, or on a child such as the weapon rig or the
// feet) that reads input.
class ControlMember {
 public:
  virtual ~ControlMember() = default;
  virtual void SetControlled(bool active) = 0;
};

class PlayerControl {
 public:
  // This client's online avatar: a "Player", or the regenerated enemy "PlayerEnemy". Head bob
  // and footsteps freeze where they are when switched off, so a player's steps are silenced.
  static void SetOnline(SceneObject& avatar, bool active);
  // The campaign player.
  static void SetOffline(SceneObject& player, bool active);
  // Silences the footsteps on the player's third child (they freeze where they are when
  // switched off, and must not ring on through a cutscene).
  static void StopFootsteps(SceneObject& player);
};

}  // namespace dm
