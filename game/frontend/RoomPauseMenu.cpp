#include "game/frontend/RoomPauseMenu.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/campaign/CampaignSave.h"
#include "game/campaign/CustSceneManager.h"
#include "game/common/PlayerControl.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/frontend/SettingsPanel.h"

namespace dm {

namespace {
constexpr const char* kCampaignScene = "Campaña";
}

void RoomPauseMenu::Reflect(TypeBuilder<RoomPauseMenu>& type) {
  type.Field("pause", &RoomPauseMenu::pause)
      .Field("main", &RoomPauseMenu::main)
      .Field("graphics", &RoomPauseMenu::graphics)
      .Field("quality", &RoomPauseMenu::quality)
      .Field("PPSSettings", &RoomPauseMenu::PPSSettings)
      .Field("PPSSettingsValue", &RoomPauseMenu::PPSSettingsValue)
      .Field("crosshair", &RoomPauseMenu::crosshair)
      .Field("isPause", &RoomPauseMenu::isPause)
      .Field("csm", &RoomPauseMenu::csm)
      .Method("Continue", &RoomPauseMenu::Continue)
      .Method("QualityMenu", &RoomPauseMenu::QualityMenu)
      .Method("Back", &RoomPauseMenu::Back)
      .Method("Quality", &RoomPauseMenu::Quality)
      .Method("SaveOptions", &RoomPauseMenu::SaveOptions)
      .Method("ExitLevel", &RoomPauseMenu::ExitLevel)
      .Method("RetryLevel", &RoomPauseMenu::RetryLevel)
      .Method("ResetLevel", &RoomPauseMenu::ResetLevel);
}

void RoomPauseMenu::OnStart() {
  const PreferenceStore& prefs = world().prefs();
  if (quality) quality->value = GetIntOr(prefs, PrefKeys::QualitySettings, 4);
  PPSSettingsValue = GetIntOr(prefs, PrefKeys::PPS, 0);
  if (PPSSettings) PPSSettings->isOn = PPSSettingsValue != 1;
}

void RoomPauseMenu::OnFrame() {
  if (PPSSettings) PPSSettingsValue = PPSSettings->isOn ? 0 : 1;
  const CustSceneManager* manager = csm.get();
  const bool cutscene = manager && manager->iscustscene;
  if (cutscene) return;  // the cutscene holds the player's controls, and "Cancel" waits
  if (world().input().GetButtonDown("Cancel")) {
    isPause = !isPause;
    Back();
  }
  Apply();
}

// Every frame, not only on a change: outside cutscenes the menu keeps the player's control at
// its own state, whatever else switched it in the meantime.
void RoomPauseMenu::Apply() {
  if (pause) pause->SetActive(isPause);
  if (crosshair) crosshair->SetActive(!isPause);
  SceneObject* player = csm ? csm->player.get() : nullptr;
  if (player) PlayerControl::SetOffline(*player, !isPause);
  // The menu (and the retry button after death) is worked with the pointer; play turns the
  // view with the mouse.
  const bool mouseLook = !isPause && player && !world().input().touchHud;
  world().display().cursorLock = mouseLook ? CursorLock::Locked : CursorLock::None;
  world().display().cursorVisible = !mouseLook;
}

void RoomPauseMenu::Continue() { isPause = false; }

void RoomPauseMenu::QualityMenu() {
  if (main) main->SetActive(false);
  if (graphics) graphics->SetActive(true);
}

void RoomPauseMenu::Back() {
  // Leaving the settings page unsaved (its Back, or the pause key) puts back what was kept.
  if (SceneObject* page = graphics.get(); page && page->ActiveInHierarchy())
    if (SettingsPanel* settingsPage = page->GetComponent<SettingsPanel>()) settingsPage->Discard();
  if (main) main->SetActive(true);
  if (graphics) graphics->SetActive(false);
}

void RoomPauseMenu::Quality(int gr) { world().display().SetQualityLevel(gr); }


void RoomPauseMenu::SaveOptions() {
  PreferenceStore& prefs = world().prefs();
  if (quality) prefs.SetInt(PrefKeys::QualitySettings, quality->value);
  prefs.SetInt(PrefKeys::PPS, PPSSettingsValue);
}

void RoomPauseMenu::ExitLevel() { world().scenes().LoadScene("MENU"); }

// The checkpoint stays: the campaign manager resumes from it as the scene loads.
void RoomPauseMenu::RetryLevel() { world().scenes().LoadScene(kCampaignScene); }

void RoomPauseMenu::ResetLevel() {
  DeleteCampaignRecord(world().prefs());
  world().scenes().LoadScene(kCampaignScene);
}

DM_REGISTER_COMPONENT(RoomPauseMenu)

}  // namespace dm
