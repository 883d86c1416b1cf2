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

namespace dm {

namespace {
constexpr const char* kCampaignScene = "Campaña";
}

void RoomPauseMenu::Reflect(TypeBuilder<RoomPauseMenu>& type) {
  type.Field("pause", &RoomPauseMenu::pause)
      .Field("main", &RoomPauseMenu::main)
      .Field("graphics", &RoomPauseMenu::graphics)
      .Field("screenresolutions", &RoomPauseMenu::screenresolutions)
      .Field("quality", &RoomPauseMenu::quality)
      .Field("PPSSettings", &RoomPauseMenu::PPSSettings)
      .Field("PPSSettingsValue", &RoomPauseMenu::PPSSettingsValue)
      .Field("crosshair", &RoomPauseMenu::crosshair)
      .Field("isPause", &RoomPauseMenu::isPause)
      .Field("csm", &RoomPauseMenu::csm)
      .Field("ResX", &RoomPauseMenu::ResX)
      .Field("ResY", &RoomPauseMenu::ResY)
      .Method("Continue", &RoomPauseMenu::Continue)
      .Method("QualityMenu", &RoomPauseMenu::QualityMenu)
      .Method("Back", &RoomPauseMenu::Back)
      .Method("Quality", &RoomPauseMenu::Quality)
      .Method("ChangedResolution", &RoomPauseMenu::ChangedResolution)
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
  if (screenresolutions) screenresolutions->value = GetIntOr(prefs, PrefKeys::Resolution, 1);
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
  if (main) main->SetActive(true);
  if (graphics) graphics->SetActive(false);
}

void RoomPauseMenu::Quality(int gr) { world().display().SetQualityLevel(gr); }

void RoomPauseMenu::ChangedResolution(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ResX.size() || static_cast<size_t>(index) >= ResY.size()) {
    world().log().Line("No window size " + std::to_string(index) + " in the resolution list");
    return;
  }
  world().display().SetResolution(ResX[static_cast<size_t>(index)], ResY[static_cast<size_t>(index)], false);
}

void RoomPauseMenu::SaveOptions() {
  PreferenceStore& prefs = world().prefs();
  if (screenresolutions) prefs.SetInt(PrefKeys::Resolution, screenresolutions->value);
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
