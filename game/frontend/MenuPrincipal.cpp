/*
 * Runs the main menu: its panels, the backdrop, the stored options and the ways into a game.
 * OnCreate picks the tips, then OnStart dresses the scene for the stored ambience and fills the
 * option controls. After that the buttons drive it: Ambient and MapName record the choice,
 * ShowPanels switches pages, and SinglePlayer, Campaign and ContinueCampaign store what the level
 * needs before starting a load. Preferences carry the choices to the next scene, so they are
 * written before the load begins.
 */
#include "game/frontend/MenuPrincipal.h"

#include <algorithm>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/campaign/CampaignSave.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/frontend/MenuTips.h"
#include "game/frontend/UpdateSystem.h"

namespace dm {

void MenuPrincipal::Reflect(TypeBuilder<MenuPrincipal>& type) {
  type.Field("menu", &MenuPrincipal::menu)
      .Field("play", &MenuPrincipal::play)
      .Field("play2", &MenuPrincipal::play2)
      .Field("settings", &MenuPrincipal::settings)
      .Field("creditsmenu", &MenuPrincipal::creditsmenu)
      .Field("credits", &MenuPrincipal::credits)
      .Field("controls", &MenuPrincipal::controls)
      .Field("NoDirectoryExist", &MenuPrincipal::NoDirectoryExist)
      .Field("settingsmenu", &MenuPrincipal::settingsmenu)
      .Field("graphicsettings", &MenuPrincipal::graphicsettings)
      .Field("gameplaysettings", &MenuPrincipal::gameplaysettings)
      .Field("audiosettings", &MenuPrincipal::audiosettings)
      .Field("Difficulty", &MenuPrincipal::Difficulty)
      .Field("DifficultyLabel", &MenuPrincipal::DifficultyLabel)
      .Field("Difficulty2", &MenuPrincipal::Difficulty2)
      .Field("DifficultyLabel2", &MenuPrincipal::DifficultyLabel2)
      .Field("ambient", &MenuPrincipal::ambient)
      .Field("mapName", &MenuPrincipal::mapName)
      .Field("fogDensity", &MenuPrincipal::fogDensity)
      .Field("sunIntensity", &MenuPrincipal::sunIntensity)
      .Field("ambientcolor", &MenuPrincipal::ambientcolor)
      .Field("fogcolor", &MenuPrincipal::fogcolor)
      .Field("suncolor", &MenuPrincipal::suncolor)
      .Field("skyboxmat", &MenuPrincipal::skyboxmat)
      .Field("sun", &MenuPrincipal::sun)
      .Field("main", &MenuPrincipal::main)
      .Field("full", &MenuPrincipal::full)
      .Field("lite", &MenuPrincipal::lite)
      .Field("continueCampaign", &MenuPrincipal::continueCampaign)
      .Field("confirmNewCampaign", &MenuPrincipal::confirmNewCampaign)
      .Field("Loading", &MenuPrincipal::Loading)
      .Field("loadingbar", &MenuPrincipal::loadingbar)
      .Field("ambientmenuselect", &MenuPrincipal::ambientmenuselect)
      .Field("Loading2", &MenuPrincipal::Loading2)
      .Field("loadingbar2", &MenuPrincipal::loadingbar2)
      .Field("ambientmenuselect2", &MenuPrincipal::ambientmenuselect2)
      .Field("ambientselect", &MenuPrincipal::ambientselect)
      .Field("background", &MenuPrincipal::background)
      .Field("Ambientpreview", &MenuPrincipal::Ambientpreview)
      .Field("Tipstext", &MenuPrincipal::Tipstext)
      .Field("Tipstext2", &MenuPrincipal::Tipstext2)
      .Field("Tips", &MenuPrincipal::Tips)
      .Field("TipsCampaign", &MenuPrincipal::TipsCampaign)
      .Field("TipsEnglish", &MenuPrincipal::TipsEnglish)
      .Field("TipsSpanish", &MenuPrincipal::TipsSpanish)
      .Field("TipsEnglishCampaign", &MenuPrincipal::TipsEnglishCampaign)
      .Field("TipsSpanishCampaign", &MenuPrincipal::TipsSpanishCampaign)
      .Field("tipselect", &MenuPrincipal::tipselect)
      .Field("tipselectcampaign", &MenuPrincipal::tipselectcampaign)
      .Field("weapons", &MenuPrincipal::weapons)
      .Field("quality", &MenuPrincipal::quality)
      .Field("postprocessing", &MenuPrincipal::postprocessing)
      .Field("optimization", &MenuPrincipal::optimization)
      .Field("postprocessingValue", &MenuPrincipal::postprocessingValue)
      .Field("optimizationValue", &MenuPrincipal::optimizationValue)
      .Field("sensitivitysl", &MenuPrincipal::sensitivitysl)
      .Field("UpdateSystem", &MenuPrincipal::UpdateSystem)
      .Method("PlayMaps", &MenuPrincipal::PlayMaps)
      .Method("PlayHistory", &MenuPrincipal::PlayHistory)
      .Method("Settings", &MenuPrincipal::Settings)
      .Method("GraphicsSettings", &MenuPrincipal::GraphicsSettings)
      .Method("GameplaySettings", &MenuPrincipal::GameplaySettings)
      .Method("AudioSettings", &MenuPrincipal::AudioSettings)
      .Method("CreditsMenu", &MenuPrincipal::CreditsMenu)
      .Method("Credits", &MenuPrincipal::Credits)
      .Method("Controls", &MenuPrincipal::Controls)
      .Method("Atras", &MenuPrincipal::Atras)
      .Method("UpdateCheck", &MenuPrincipal::UpdateCheck)
      .Method("Ambient", &MenuPrincipal::Ambient)
      .Method("MapName", &MenuPrincipal::MapName)
      .Method("Quality", &MenuPrincipal::Quality)
      .Method("SaveOptions", &MenuPrincipal::SaveOptions)
      .Method("SinglePlayer", &MenuPrincipal::SinglePlayer)
      .Method("Campaign", &MenuPrincipal::Campaign)
      .Method("NewCampaign", &MenuPrincipal::NewCampaign)
      .Method("ContinueCampaign", &MenuPrincipal::ContinueCampaign)
      .Method("Online", &MenuPrincipal::Online)
      .Method("Exit", &MenuPrincipal::Exit)
      .Method("LoadingMap", &MenuPrincipal::LoadingMap)
      .Method("LoadingMap2", &MenuPrincipal::LoadingMap2);
}

namespace {

// Per-ambience lists come from level data; an index the data does not cover leaves that
// piece of dressing as it is (and says so) instead of reading past the list.
template <class T>
const T* Entry(const std::vector<T>& list, int index, World& world, const char* listName) {
  // The sign is tested first because a negative index cast to size_t would become a huge number.
  if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
  world.log().Line(std::string("MenuPrincipal: ") + listName + " has no entry " + std::to_string(index));
  return nullptr;
}

void Show(const Ref<SceneObject>& panel, bool visible) {
  if (SceneObject* o = panel.get()) o->SetActive(visible);
}

// A save trigger has written a checkpoint (its progress index comes first in the record).
bool HasCheckpoint(const PreferenceStore& prefs) { return prefs.HasKey(PrefKeys::CurTrigger); }

}  // namespace

namespace {

// One row of the table that ShowChoice searches. `ambience` and `map` together are the key;
// `preview` is an index into `Ambientpreview`.
struct AmbienceChoice {
  int ambience;
  const char* map;
  const char* spanish;
  const char* english;
  int preview;
};

// The combinations of ambience and map that have a label and a preview of their own.
constexpr AmbienceChoice kAmbienceChoices[] = {
    {0, "Wiki", "Ambiente: Oscureciendo", "Ambient: Sunset", 0},
    {1, "Wiki", "Ambiente: Noche", "Ambient: Night", 1},
    {1, "Halloween", "Ambiente: Halloween Noche", "Ambient: Halloween Night", 2},
    {2, "SnowMap", "Ambiente: Tormenta de nieve", "Ambient: Blizzard", 3},
    {3, "Underworld", "Ambiente: Inframundo", "Ambient: Underworld", 4},
};

}  // namespace

// Fills the tip lists of both languages up front; OnCreate then copies one language's pair into
// `Tips` and `TipsCampaign`.
MenuPrincipal::MenuPrincipal()
    : TipsEnglish(MenuTips::English()),
      TipsSpanish(MenuTips::Spanish()),
      TipsEnglishCampaign(MenuTips::EnglishCampaign()),
      TipsSpanishCampaign(MenuTips::SpanishCampaign()) {}

// ----- Creation: the tip of this visit -------------------------------------------------------

void MenuPrincipal::OnCreate() {
  PreferenceStore& prefs = world().prefs();
  Random& random = world().random();
  const int language = prefs.GetInt(PrefKeys::LanguajeID);
  // A language other than 0 or 1 leaves the tip lists and both indices as they were.
  if (language == 0) {
    // The index is drawn from the list that is copied just below, so the two have to be changed
    // together. An empty list has no valid index, which Entry catches and logs.
    tipselect = random.Range(0, static_cast<int>(TipsSpanish.size()));
    tipselectcampaign = random.Range(0, static_cast<int>(TipsSpanishCampaign.size()));
    Tips = TipsSpanish;
    TipsCampaign = TipsSpanishCampaign;
  } else if (language == 1) {
    tipselect = random.Range(0, static_cast<int>(TipsEnglish.size()));
    tipselectcampaign = random.Range(0, static_cast<int>(TipsEnglishCampaign.size()));
    Tips = TipsEnglish;
    TipsCampaign = TipsEnglishCampaign;
  }
  // Entry runs before the label is tested, so a missing tip is logged even when there is no label
  // to show it.
  if (const std::string* tip = Entry(Tips, tipselect, world(), "Tips"); tip && Tipstext) Tipstext->text = *tip;
  if (const std::string* tip = Entry(TipsCampaign, tipselectcampaign, world(), "TipsCampaign"); tip && Tipstext2)
    Tipstext2->text = *tip;
}

// ----- Before the first frame -----------------------------------------------------------------

void MenuPrincipal::OnStart() {
  // Coming back from an online room ends the connection.
  if (world().net().IsConnected()) world().net().Disconnect();
  Display& display = world().display();
  // Frees and shows the pointer, which the menu's buttons need, whatever state the previous scene
  // left it in.
  display.cursorLock = CursorLock::None;
  display.cursorVisible = true;

  ambient = GetIntOr(world().prefs(), PrefKeys::AmbientType, 0);
  // A stored ambience 2 is turned into 1 on entry, both for the backdrop and as the current
  // choice. A player who last played in the blizzard therefore finds the menu at night, with
  // `ambient` at 1.
  if (ambient == 2) ambient = 1;
  // Has to run before LoadOptions, which sets the post-processing toggle from the
  // `postprocessingValue` read here.
  DressForAmbience();
  LoadOptions();
}

void MenuPrincipal::DressForAmbience() {
  World& w = world();
  PreferenceStore& prefs = w.prefs();
  RenderSettings& render = w.display().renderSettings;
  render.fog = true;
  // Every list is looked up on its own, so a gap in one leaves just that setting unchanged and the
  // others still apply.
  if (auto* v = Entry(fogDensity, ambient, w, "fogDensity")) render.fogDensity = *v;
  if (auto* v = Entry(fogcolor, ambient, w, "fogcolor")) render.fogColor = *v;
  if (auto* v = Entry(skyboxmat, ambient, w, "skyboxmat")) render.skybox = v->Name();
  if (auto* v = Entry(ambientcolor, ambient, w, "ambientcolor")) render.ambientLight = *v;
  if (Light* light = sun.get()) {
    if (auto* v = Entry(sunIntensity, ambient, w, "sunIntensity")) light->intensity = *v;
    if (auto* v = Entry(suncolor, ambient, w, "suncolor")) light->color = *v;
  }

  const bool stored = prefs.HasKey(PrefKeys::PPS);
  // With nothing stored the full profile is used, the same as a stored 0.
  const int pps = stored ? prefs.GetInt(PrefKeys::PPS) : 0;
  if (PostProcessing* effect = main.get()) {
    // A value other than 0 or 1 leaves the effect's profile as the scene has it.
    if (pps == 0) {
      if (auto* p = Entry(full, ambient, w, "full")) effect->profile = *p;
    } else if (pps == 1) {
      if (auto* p = Entry(lite, ambient, w, "lite")) effect->profile = *p;
    }
  }
  // Kept for LoadOptions, which would otherwise set the toggle from an old value.
  postprocessingValue = pps;

  ShowChoice();
}

void MenuPrincipal::ShowChoice() {
  for (const AmbienceChoice& choice : kAmbienceChoices) {
    // Both parts must match: ambience 1 with "Halloween" gives preview 2, while ambience 2 with
    // "Wiki" matches no row and leaves label and picture alone. Ambience and map arrive in
    // separate calls, so going from "Wiki" to the blizzard with Ambient(2) changes nothing until
    // MapName("SnowMap") completes the pair.
    if (choice.ambience != ambient || mapName != choice.map) continue;
    SetBilingual(ambientselect.get(), world().prefs(), choice.spanish, choice.english);
    if (Image* picture = background.get())
      if (auto* p = Entry(Ambientpreview, choice.preview, world(), "Ambientpreview")) picture->sprite = *p;
  }
}

void MenuPrincipal::LoadOptions() {
  PreferenceStore& prefs = world().prefs();
  // Each control that exists gets its stored value, or the default given here when there is none.
  if (sensitivitysl) sensitivitysl->SetValue(GetFloatOr(prefs, PrefKeys::Sensitivity, 1.0f));
  if (weapons) weapons->SetValue(GetIntOr(prefs, PrefKeys::WeaponType, 1));
  if (quality) {
    quality->SetValue(GetIntOr(prefs, PrefKeys::QualitySettings, 1));
    // Uses the dropdown's value after SetValue, so the display and the control agree.
    world().display().SetQualityLevel(quality->value);
  }
  optimizationValue = GetIntOr(prefs, PrefKeys::MaxOptimization, 0);

  if (postprocessing) {
    // The toggle is on for 0, the full effect, and off for 1; the optimisation toggle below works
    // the other way round. Any other value leaves a toggle as the scene has it.
    if (postprocessingValue == 1) postprocessing->SetIsOn(false);
    if (postprocessingValue == 0) postprocessing->SetIsOn(true);
  }
  if (optimization) {
    if (optimizationValue == 1) optimization->SetIsOn(true);
    if (optimizationValue == 0) optimization->SetIsOn(false);
  }
}

// ----- Each frame -----------------------------------------------------------------------------

void MenuPrincipal::OnFrame() {
  // Keeps both numbers in step with the toggles, so SaveOptions can write them without looking at
  // the controls.
  if (postprocessing) postprocessingValue = postprocessing->isOn ? 0 : 1;
  if (optimization) optimizationValue = optimization->isOn ? 1 : 0;
  // The single-player page and the campaign page each have their own slider and label.
  UpdateDifficultyLabel(Difficulty.get(), DifficultyLabel.get());
  UpdateDifficultyLabel(Difficulty2.get(), DifficultyLabel2.get());
}

void MenuPrincipal::UpdateDifficultyLabel(const Slider* slider, Text* label) {
  if (!slider || !label) return;
  // Only whole values name a difficulty; a slider between them leaves the label as it was.
  const float v = slider->value;
  // The exact comparison is fine because 0, 1 and 2 are exactly representable as floats; a slider
  // at 1.5 returns here.
  if (v != 0.0f && v != 1.0f && v != 2.0f) return;
  const int difficulty = static_cast<int>(v);
  SetBilingual(label, world().prefs(), DifficultyText(difficulty, false), DifficultyText(difficulty, true));
}

// ----- Panels ---------------------------------------------------------------------------------

void MenuPrincipal::ShowPanels(Panel panel, SubPanel sub) {
  // Each panel is shown or hidden by comparing it with the one asked for, so opening a page also
  // closes the previous one and callers need not know which was open.
  Show(menu, panel == Panel::Menu);
  Show(play, panel == Panel::Play);
  Show(play2, panel == Panel::Play2);
  Show(settings, panel == Panel::Settings);
  Show(creditsmenu, panel == Panel::CreditsMenu);
  Show(credits, panel == Panel::Credits);
  Show(controls, panel == Panel::Controls);
  // The sub-pages are set on every switch, even while the settings panel is hidden. Passing List
  // from the other pages brings the settings back to their list.
  Show(settingsmenu, sub == SubPanel::List);
  Show(graphicsettings, sub == SubPanel::Graphics);
  Show(gameplaysettings, sub == SubPanel::Gameplay);
  Show(audiosettings, sub == SubPanel::Audio);
  // Any change of page also dismisses the notice that UpdateCheck can show.
  Show(NoDirectoryExist, false);
}

void MenuPrincipal::PlayMaps() { ShowPanels(Panel::Play, SubPanel::List); }
void MenuPrincipal::PlayHistory() {
  ShowPanels(Panel::Play2, SubPanel::List);
  // Continuing is offered only when a checkpoint is stored; the test is made anew on each visit to
  // the page.
  Show(continueCampaign, HasCheckpoint(world().prefs()));
  // These two lines undo what NewCampaign does, so a player who left at the question finds the
  // normal choices again.
  Show(confirmNewCampaign, false);
  Show(ambientmenuselect2, true);
}
void MenuPrincipal::Settings() { ShowPanels(Panel::Settings, SubPanel::List); }
// The three sub-pages keep the settings panel open and change only what is shown inside it.
void MenuPrincipal::GraphicsSettings() { ShowPanels(Panel::Settings, SubPanel::Graphics); }
void MenuPrincipal::GameplaySettings() { ShowPanels(Panel::Settings, SubPanel::Gameplay); }
void MenuPrincipal::AudioSettings() { ShowPanels(Panel::Settings, SubPanel::Audio); }
void MenuPrincipal::CreditsMenu() { ShowPanels(Panel::CreditsMenu, SubPanel::List); }
void MenuPrincipal::Credits() { ShowPanels(Panel::Credits, SubPanel::List); }
void MenuPrincipal::Controls() { ShowPanels(Panel::Controls, SubPanel::List); }
// Goes straight to the main menu from any page, settings sub-pages included, and stores nothing.
void MenuPrincipal::Atras() { ShowPanels(Panel::Menu, SubPanel::List); }

void MenuPrincipal::UpdateCheck() {
  // Without an UpdateSystem there is no newer version to report, and the plain menu is shown.
  const bool newer = UpdateSystem && UpdateSystem->newversion;
  Show(menu, !newer);
  // The menu and the notice are exact opposites, so the other pages are closed in both cases.
  for (const Ref<SceneObject>* panel : {&play, &play2, &settings, &creditsmenu, &credits, &controls}) Show(*panel, false);
  Show(NoDirectoryExist, newer);
}

// ----- Choices and options --------------------------------------------------------------------

void MenuPrincipal::Ambient(int value) {
  // Held in memory only; SinglePlayer stores it when a game is started.
  ambient = value;
  ShowChoice();
}

void MenuPrincipal::MapName(std::string name) {
  mapName = std::move(name);
  ShowChoice();
}
// Changes the display at once; the choice is stored only by SaveOptions, which reads it from the
// dropdown.
void MenuPrincipal::Quality(int level) { world().display().SetQualityLevel(level); }


void MenuPrincipal::SaveOptions() {
  PreferenceStore& prefs = world().prefs();
  // A control that is missing leaves its stored value untouched, whereas the two toggle values are
  // written in any case from the fields that OnFrame keeps up to date.
  if (weapons) prefs.SetInt(PrefKeys::WeaponType, weapons->value);
  if (sensitivitysl) prefs.SetFloat(PrefKeys::Sensitivity, sensitivitysl->value);
  prefs.SetInt(PrefKeys::PPS, postprocessingValue);
  prefs.SetInt(PrefKeys::MaxOptimization, optimizationValue);
  if (quality) prefs.SetInt(PrefKeys::QualitySettings, quality->value);
}

// ----- The ways to play -----------------------------------------------------------------------


void MenuPrincipal::SinglePlayer() {
  World& w = world();
  PreferenceStore& prefs = w.prefs();
  net::NetClient& client = w.net();
  // Comes before CreateRoom, so that the room is created in offline mode and the level can use the
  // same networked code as an online game.
  client.SetOfflineMode(true);
  // No slider means difficulty 0.
  prefs.SetInt(PrefKeys::Difficulty, Difficulty ? SliderToInt(Difficulty->value) : 0);
  prefs.SetString(PrefKeys::GameMode, "Classic");
  client.SetNickName("Pogrel " + std::to_string(w.random().Range(1, 60)));
  client.CreateRoom("SinglePlayer", net::RoomOptions{});
  // OnStart reads this back on the next visit to the menu.
  prefs.SetInt(PrefKeys::AmbientType, ambient);
  // Started last, once the room and every preference have been set.
  StartRoutine(LoadingMap());
}

void MenuPrincipal::Campaign() {
  PreferenceStore& prefs = world().prefs();
  // Comes before the new difficulty is written, so the fresh choice stands whatever the old record
  // held.
  DeleteCampaignRecord(prefs);
  Show(confirmNewCampaign, false);
  prefs.SetInt(PrefKeys::Difficulty, Difficulty2 ? SliderToInt(Difficulty2->value) : 0);
  // Replaces the weapon choice stored from the options, so the menu's weapon control also starts
  // from 0 on the next visit.
  prefs.SetInt(PrefKeys::WeaponType, 0);
  StartRoutine(LoadingMap2());
}

void MenuPrincipal::NewCampaign() {
  // With no checkpoint there is nothing to lose and the campaign starts directly. Otherwise only
  // the question is shown, and the record stays until Campaign itself is called.
  if (!HasCheckpoint(world().prefs())) {
    Campaign();
    return;
  }
  Show(ambientmenuselect2, false);
  Show(confirmNewCampaign, true);
}

void MenuPrincipal::ContinueCampaign() {
  // Checked again here although PlayHistory hides the choice, so a call without a checkpoint does
  // nothing.
  if (!HasCheckpoint(world().prefs())) return;
  // The checkpoint and its difficulty stay: the campaign resumes from them as it loads.
  world().prefs().SetInt(PrefKeys::WeaponType, 0);
  // Closes the question in case it was open; LoadWithProgress hides only the choice panel.
  Show(confirmNewCampaign, false);
  StartRoutine(LoadingMap2());
}

void MenuPrincipal::Online() { world().scenes().LoadScene("Conexion"); }

void MenuPrincipal::Exit() { world().Quit(); }

Routine MenuPrincipal::LoadingMap() {
  // Not a coroutine itself: it passes on the Routine of LoadWithProgress, which the caller has to
  // start with StartRoutine.
  return LoadWithProgress(mapName, Loading.get(), loadingbar.get(), ambientmenuselect.get());
}

Routine MenuPrincipal::LoadingMap2() {
  return LoadWithProgress("Campaña", Loading2.get(), loadingbar2.get(), ambientmenuselect2.get());
}

// `scene` is taken by value because a coroutine keeps its parameters across suspensions; a
// reference could outlive the string it was given.
Routine MenuPrincipal::LoadWithProgress(std::string scene, SceneObject* loadingPanel, Slider* bar,
                                        SceneObject* choicePanel) {
  auto load = world().scenes().LoadSceneAsync(scene);
  // The raw pointers are wrapped in Refs before the first wait, and the bar is tested again on
  // each pass of the loop. Any of the three may be null and is then skipped.
  Ref<SceneObject> panel(loadingPanel), choice(choicePanel);
  Ref<Slider> progressBar(bar);
  if (panel) panel->SetActive(true);
  if (choice) choice->SetActive(false);
  while (!load->isDone) {
    // A progress of 0.9 fills the bar: 0.45 / 0.9 = 0.5 is half, and the clamp holds larger
    // results at 1.
    if (progressBar) progressBar->SetValue(std::clamp(load->progress / 0.9f, 0.0f, 1.0f));
    co_await NextFrame();
  }
}

DM_REGISTER_COMPONENT(MenuPrincipal)

}  // namespace dm
