#pragma once
// The first scene of the game. On the very first run it shows a small options panel
// (quality, the window, brightness, post-processing, maximum optimisation) that the player accepts once;
// afterwards it goes straight to the language buttons. Choosing a language stores it and
// loads "MENU" behind a loading bar.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class SceneObject;
class Slider;
class Text;
class Dropdown;
class Toggle;

class LanguajeMenu : public Component {
  DM_COMPONENT(LanguajeMenu)
 public:
  Ref<SceneObject> basicoptions, menu, loading;
  Ref<Slider> loadingbar;
  Ref<Text> loadingtext;
  Ref<Dropdown> quality;
  Ref<Toggle> postprocessing, optimization;
  int postvalue = 0;          // 0 full post-processing, 1 lite (stored as "PPS")
  int optimizationvalue = 0;  // 1 maximum optimisation (stored as "MaxOptimization")

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void Accept();
  void SaveOptions();
  void Quality(int level);
  void SelectLang(int id);

 private:
  void ShowFirstRunPanel();
  void RestoreOptions();
  Routine LoadMenu();

  bool loadingMenu_ = false;
};

}  // namespace dm
