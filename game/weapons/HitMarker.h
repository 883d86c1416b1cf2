#pragma once
// The hit confirmation on the HUD: when a shot or a stab of this player damages a zombie, the
// tick around the crosshair shows for a moment and a short sound plays, so every hit given is
// seen and heard within the frame. The weapons find it by the HUD object's name.

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class AudioSource;
class SceneObject;
class World;

class HitMarker : public Component {
  DM_COMPONENT(HitMarker)
 public:
  static constexpr const char* kObjectName = "HitMarker";

  Ref<SceneObject> tick;
  Ref<AudioSource> sound;
  AudioClip clip;
  float seconds = 0.15f;
  int hits = 0;  // hits confirmed since the scene started

  void Show();
  void Hide();

  // The HUD's marker of this world, or null in a scene without one.
  static HitMarker* Find(World& world);
};

}  // namespace dm
