#pragma once
// The weapon a player carries, on his networked avatar. On his own client it shows the
// first-person weapon chosen in the menu ("WeaponType": 0 pistol, 1 knife) and tells the other
// clients; on theirs it puts the matching model in his body's hands, gives the body the
// weapon's animation set, and sounds his attacks.
//
// The choice travels as one buffered "SyncWeapon" call each time it changes (once per avatar):
// a client who joins later receives it with the avatar. The attack sound "PlaySound" is sent
// to the players present only; a later joiner has no use for a backlog of old shots. Calls
// from anyone but the avatar's owner are ignored.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class Animator;
class AudioSource;
class SceneObject;

class WeaponsType : public Component {
  DM_COMPONENT(WeaponsType)
 public:
  static constexpr int kPistol = 0;
  static constexpr int kKnife = 1;
  static constexpr size_t kBodyModels = 3;

  std::vector<Ref<SceneObject>> weapons;        // first-person, by weapon number
  int weapon = 0;
  std::vector<Ref<SceneObject>> weaponsplayer;  // in the body's hands, by weapon number
  std::vector<std::string> animations;          // body animator controllers, by weapon number
  Ref<Animator> pac;                            // the body's animator
  Ref<AudioSource> weaponsound;
  AudioClip knifeclip;
  AudioClip weaponclip;

  void OnCreate() override;
  void OnFrame() override;

  // Remote-call handlers.
  void SyncWeapon(int weapon2);
  void PlaySound();

 private:
  bool IsMine() const;
  void ShowOwnWeapon();
  void ShowCopyWeapon();
  void GiveAnimations();
  void Send(const char* call, const std::vector<int>& args);

  int sentWeapon_ = -1;
};

}  // namespace dm
