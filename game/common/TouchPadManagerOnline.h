#pragma once
// The online touch HUD of a map scene, as a record: the match, sprint, flashlight and weapons
// change its pictures and show or hide its buttons. It does nothing by itself.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class Image;
class SceneObject;

class TouchPadManagerOnline : public Component {
  DM_COMPONENT(TouchPadManagerOnline)
 public:
  Ref<Image> weapon, flashlight, run, stats;
  Ref<SceneObject> getbanana, weaponcharger;
};

}  // namespace dm
