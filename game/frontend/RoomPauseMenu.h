#pragma once
// The campaign's pause menu. "Cancel" opens and closes it, except during a cutscene. While it
// is open the player's control set is off (the world goes on: zombies come, timers run, the
// flashlight drains); from it the player continues, changes the graphics settings, leaves to
// "MENU", retries from the last checkpoint or restarts the campaign from its beginning.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class CustSceneManager;
class Dropdown;
class SceneObject;
class Toggle;

class RoomPauseMenu : public Component {
  DM_COMPONENT(RoomPauseMenu)
 public:
  Ref<SceneObject> pause;
  Ref<SceneObject> main;
  Ref<SceneObject> graphics;
  Ref<Dropdown> quality;
  Ref<Toggle> PPSSettings;
  int PPSSettingsValue = 0;
  Ref<SceneObject> crosshair;
  bool isPause = false;
  Ref<CustSceneManager> csm;

  void OnStart() override;
  void OnFrame() override;

  void Continue();
  void QualityMenu();
  void Back();
  void Quality(int gr);
  void SaveOptions();
  void ExitLevel();
  void RetryLevel();
  void ResetLevel();

 private:
  void Apply();
};

}  // namespace dm
