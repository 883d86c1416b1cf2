/*
 * Checks the version once per start in a routine, so frames go on while the request is pending,
 * and opens a given address in the browser on request. The result is in `newversion` and the
 * notice object before the menu is told.
 */
#include "game/frontend/UpdateSystem.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/web/BrowserOpener.h"
#include "engine/web/WebFetcher.h"
#include "game/frontend/MenuPrincipal.h"

namespace dm {

void UpdateSystem::Reflect(TypeBuilder<UpdateSystem>& type) {
  type.Field("URL", &UpdateSystem::URL)
      .Field("CurVersion", &UpdateSystem::CurVersion)
      .Field("lastestversion", &UpdateSystem::lastestversion)
      .Field("versionavailable", &UpdateSystem::versionavailable)
      .Field("newversion", &UpdateSystem::newversion)
      .Field("menu", &UpdateSystem::menu)
      .Method("UpdateVersion", &UpdateSystem::UpdateVersion);
}

void UpdateSystem::OnStart() { StartRoutine(CheckVersion()); }

Routine UpdateSystem::CheckVersion() {
  std::shared_ptr<WebRequest> request = world().web().Fetch(URL);
  // The condition holds its own shared_ptr, so the request lives at least as long as the wait on
  // it.
  WaitUntil fetched([request] { return request->isDone(); });
  co_await fetched;
  if (request->failed()) {
    // Offline or an unreachable address says nothing about newer versions: the menu stays.
    world().log().Line("Version check failed: " + request->error());
    co_return;
  }
  lastestversion = request->text();
  // Any difference counts, not only a higher number: with "1.2" here, a fetched "1.1" shows the
  // notice too.
  if (CurVersion != lastestversion) {
    if (versionavailable) versionavailable->SetActive(true);
    newversion = true;
    if (menu) menu->UpdateCheck();
  } else {
    if (versionavailable) versionavailable->SetActive(false);
    newversion = false;
  }
}

void UpdateSystem::UpdateVersion(std::string url) { world().browser().OpenUrl(url); }

DM_REGISTER_COMPONENT(UpdateSystem)

}  // namespace dm
