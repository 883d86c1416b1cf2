#pragma once
// The main menu of the scene "MENU": its panels, the difficulty and ambience choices, a random
// tip, the gameplay and graphics options, and the three ways to play (the campaign, the
// offline match in a local room, and the online lobby).

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class SceneObject;
class Slider;
class Text;
class Image;
class Light;
class PostProcessing;
class Dropdown;
class Toggle;
class UpdateSystem;

class MenuPrincipal : public Component {
  DM_COMPONENT(MenuPrincipal)
 public:
  // Top-level panels.
  Ref<SceneObject> menu, play, play2, settings, creditsmenu, credits, controls, NoDirectoryExist;
  // Sub-panels of the options panel.
  Ref<SceneObject> settingsmenu, graphicsettings, gameplaysettings, audiosettings;

  Ref<Slider> Difficulty;
  Ref<Text> DifficultyLabel;
  Ref<Slider> Difficulty2;
  Ref<Text> DifficultyLabel2;

  int ambient = 0;
  std::string mapName = "Wiki";

  // Per-ambience dressing of the menu scene.
  std::vector<float> fogDensity{0.1f, 0.15f, 0.15f};
  std::vector<float> sunIntensity{2.0f, 0.6f, 0.6f};
  std::vector<Color> ambientcolor, fogcolor, suncolor;
  std::vector<Material> skyboxmat;
  Ref<Light> sun;
  Ref<PostProcessing> main;
  std::vector<PostProcessProfile> full, lite;

  // The campaign panel's way back to the checkpoint, and the question before one is lost.
  Ref<SceneObject> continueCampaign, confirmNewCampaign;

  // Loading panels of single player and of the campaign.
  Ref<SceneObject> Loading;
  Ref<Slider> loadingbar;
  Ref<SceneObject> ambientmenuselect;
  Ref<SceneObject> Loading2;
  Ref<Slider> loadingbar2;
  Ref<SceneObject> ambientmenuselect2;

  Ref<Text> ambientselect;
  Ref<Image> background;
  std::vector<Picture> Ambientpreview;

  Ref<Text> Tipstext, Tipstext2;
  std::vector<std::string> Tips, TipsCampaign;
  std::vector<std::string> TipsEnglish, TipsSpanish, TipsEnglishCampaign, TipsSpanishCampaign;
  int tipselect = 0;
  int tipselectcampaign = 0;

  Ref<Dropdown> weapons, quality;
  Ref<Toggle> postprocessing, optimization;
  int postprocessingValue = 0;
  int optimizationValue = 0;
  Ref<Slider> sensitivitysl;
  Ref<dm::UpdateSystem> UpdateSystem;

  MenuPrincipal();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  // Navigation between panels.
  void PlayMaps();
  void PlayHistory();
  void Settings();
  void GraphicsSettings();
  void GameplaySettings();
  void AudioSettings();
  void CreditsMenu();
  void Credits();
  void Controls();
  void Atras();
  void UpdateCheck();

  // Choices and options.
  void Ambient(int value);
  void MapName(std::string name);
  void Quality(int level);
  void SaveOptions();

  // The ways to play.
  void SinglePlayer();
  void Campaign();
  void NewCampaign();       // asks first when a checkpoint would be lost
  void ContinueCampaign();  // loads the campaign at its checkpoint
  void Online();
  void Exit();

  Routine LoadingMap();
  Routine LoadingMap2();

 private:
  enum class Panel { Menu, Play, Play2, Settings, CreditsMenu, Credits, Controls };
  enum class SubPanel { List, Graphics, Gameplay, Audio };
  void ShowPanels(Panel panel, SubPanel sub);
  void DressForAmbience();
  // The label and picture of the map and ambience chosen now (pairs the game offers only).
  void ShowChoice();
  void LoadOptions();
  void UpdateDifficultyLabel(const Slider* slider, Text* label);
  Routine LoadWithProgress(std::string scene, SceneObject* loadingPanel, Slider* bar, SceneObject* choicePanel);
};

}  // namespace dm
