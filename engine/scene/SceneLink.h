#pragma once
// Loads a named scene when asked (a button's action) or as soon as its scene starts. Scenes
// that only lead somewhere else, like a splash, are made of this.

#include <string>

#include "engine/scene/Component.h"

namespace dm {

class SceneLink : public Component {
  DM_COMPONENT(SceneLink)
 public:
  std::string scene;
  bool loadOnStart = false;

  void OnStart() override;
  void Load();
};

}  // namespace dm
