#pragma once
// The player control set: every player component that reads input has an `isActive` switch.
// The pause menus, the chat and the cutscenes take control away from the player and give it
// back by switching the whole set at once. The members are listed once, in PlayerControl.cpp;
// timers, regeneration and drains keep running while a member is switched off.

namespace dm {

class SceneObject;

class PlayerControl {
 public:
  // This client's online avatar: a "Player", or the regenerated enemy "PlayerEnemy".
  static void SetOnline(SceneObject& avatar, bool active);
  // The campaign player.
  static void SetOffline(SceneObject& player, bool active);
  // Silences the footsteps on the player's third child (they freeze where they are when
  // switched off, and must not ring on through a cutscene).
  static void StopFootsteps(SceneObject& player);
};

}  // namespace dm
