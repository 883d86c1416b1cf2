/*
 * Runs the language screen: it restores the stored options, shows either the first-run panel or
 * the language buttons, and loads the menu once a language is picked. OnFrame copies the toggles
 * into `postvalue` and `optimizationvalue`, which SaveOptions later writes. SelectLang stores the
 * language and starts LoadMenu, and `loadingMenu_` keeps a second load from starting.
 */
#include "game/frontend/LanguajeMenu.h"

#include <algorithm>

#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/frontend/SettingsPanel.h"

namespace dm {

void LanguajeMenu::Reflect(TypeBuilder<LanguajeMenu>& type) {
  type.Field("basicoptions", &LanguajeMenu::basicoptions)
      .Field("menu", &LanguajeMenu::menu)
      .Field("loading", &LanguajeMenu::loading)
      .Field("loadingbar", &LanguajeMenu::loadingbar)
      .Field("loadingtext", &LanguajeMenu::loadingtext)
      .Field("quality", &LanguajeMenu::quality)
      .Field("postprocessing", &LanguajeMenu::postprocessing)
      .Field("optimization", &LanguajeMenu::optimization)
      .Field("postvalue", &LanguajeMenu::postvalue)
      .Field("optimizationvalue", &LanguajeMenu::optimizationvalue)
      .Method("Accept", &LanguajeMenu::Accept)
      .Method("SaveOptions", &LanguajeMenu::SaveOptions)
      .Method("Quality", &LanguajeMenu::Quality)
      .Method("SelectLang", &LanguajeMenu::SelectLang);
}

namespace {

void Show(const Ref<SceneObject>& panel, bool visible) {
  if (SceneObject* o = panel.get()) o->SetActive(visible);
}

}  // namespace

void LanguajeMenu::OnCreate() {
  world().display().sleepTimeout = Display::kNeverSleep;
  ShowFirstRunPanel();
  RestoreOptions();
}

// Before the first frame, when the window is open and can say what the screen shows.
void LanguajeMenu::OnStart() { SettingsPanel::ApplyStored(world()); }

void LanguajeMenu::ShowFirstRunPanel() {
  // Only the presence of the key counts, not its value; Accept writes 0 and that is enough.
  const bool accepted = world().prefs().HasKey(PrefKeys::BasicOptions);
  Show(basicoptions, !accepted);
  Show(menu, accepted);
}

void LanguajeMenu::RestoreOptions() {
  PreferenceStore& prefs = world().prefs();
  if (quality) {
    // The level is read back from the dropdown, so the display gets the value the control really
    // holds. Without a dropdown the quality level is left untouched.
    quality->SetValue(GetIntOr(prefs, PrefKeys::QualitySettings, 1));
    world().display().SetQualityLevel(quality->value);
  }
  optimizationvalue = GetIntOr(prefs, PrefKeys::MaxOptimization, 0);
  postvalue = GetIntOr(prefs, PrefKeys::PPS, 0);
  // Other stored values leave the toggles as the level has them.
  if (postprocessing && (postvalue == 0 || postvalue == 1)) postprocessing->SetIsOn(postvalue == 0);
  if (optimization && (optimizationvalue == 0 || optimizationvalue == 1)) optimization->SetIsOn(optimizationvalue == 1);
}

void LanguajeMenu::OnFrame() {
  // From the first frame on the toggles decide, so a stored value outside 0 and 1 is replaced by
  // what the toggle shows. Without a toggle the restored value stays.
  if (postprocessing) postvalue = postprocessing->isOn ? 0 : 1;
  if (optimization) optimizationvalue = optimization->isOn ? 1 : 0;
}

void LanguajeMenu::Accept() {
  // Marks the panel as done but stores none of the options; that is left to SaveOptions.
  world().prefs().SetInt(PrefKeys::BasicOptions, 0);
  Show(basicoptions, false);
  Show(menu, true);
}

void LanguajeMenu::SaveOptions() {
  PreferenceStore& prefs = world().prefs();
  prefs.SetInt(PrefKeys::PPS, postvalue);
  // With no dropdown the stored quality stays as it was.
  if (quality) prefs.SetInt(PrefKeys::QualitySettings, quality->value);
  prefs.SetInt(PrefKeys::MaxOptimization, optimizationvalue);
}

// Takes effect at once but is not stored until SaveOptions.
void LanguajeMenu::Quality(int level) { world().display().SetQualityLevel(level); }


void LanguajeMenu::SelectLang(int id) {
  if (loadingMenu_) return;  // a second press while the menu loads changes nothing
  loadingMenu_ = true;
  // Stored before the load starts, since LoadMenu reads the language back for its "Loading..."
  // text.
  world().prefs().SetInt(PrefKeys::LanguajeID, id);
  StartRoutine(LoadMenu());
  Show(menu, false);
  Show(loading, true);
}

Routine LanguajeMenu::LoadMenu() {
  auto load = world().scenes().LoadSceneAsync("MENU");
  SetBilingual(loadingtext.get(), world().prefs(), "Cargando...", "Loading...");
  Show(menu, false);
  Show(loading, true);
  while (!load->isDone) {
    // The bar is full at a progress of 0.9: 0.45 shows as 0.5, and anything above 0.9 is held at
    // 1.
    if (loadingbar) loadingbar->SetValue(std::clamp(load->progress / 0.9f, 0.0f, 1.0f));
    co_await NextFrame();
  }
  // After a failed load the flag is cleared so that SelectLang works again; after a good one it
  // stays set.
  if (!load->error.empty()) {
    // The menu could not be loaded (the load has logged why): let the player try again.
    loadingMenu_ = false;
    Show(loading, false);
    Show(menu, true);
  }
}

DM_REGISTER_COMPONENT(LanguajeMenu)

}  // namespace dm
