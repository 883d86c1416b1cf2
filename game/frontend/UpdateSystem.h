#pragma once
// The version check of the main menu: fetches the latest version string and, when it
// differs from this build's, shows the new-version notice instead of the main panel. A
// failed fetch is logged and changes nothing.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class SceneObject;
class MenuPrincipal;

class UpdateSystem : public Component {
  DM_COMPONENT(UpdateSystem)
 public:
  std::string URL;
  std::string CurVersion;
  std::string lastestversion;
  Ref<SceneObject> versionavailable;
  bool newversion = false;
  Ref<MenuPrincipal> menu;

  void OnStart() override;
  // Opens the given address (the download page) in the system's browser.
  void UpdateVersion(std::string url);

 private:
  Routine CheckVersion();
};

}  // namespace dm
