/*
 * Loads a scene in two stages: it is first built with activation held back, then allowed to take
 * over after the log line.
 */
#include "game/common/MapLoading.h"

#include <memory>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneManager.h"

namespace dm {

// The name is taken by value, so the routine owns it across its waits.
Routine LoadMapInBackground(World& world, std::string levelName) {
  world.net().SetMessageQueueRunning(false);
  co_await WaitSeconds(1.0f);
  world.scenes().backgroundLoadingPriority = LoadPriority::High;
  std::shared_ptr<SceneLoad> load = world.scenes().LoadSceneAsync(levelName);
  load->allowSceneActivation = false;
  // Progress of 0.9 is enough, so the wait need not depend on isDone.
  WaitUntil built([load] { return load->isDone || load->progress >= 0.9f; });
  co_await built;
  if (!load->error.empty()) co_return;  // the scene manager logged why; the old scene stays
  world.log().Line("Loading map: " + levelName);
  load->allowSceneActivation = true;
  WaitForLoad loaded(load);
  co_await loaded;
}

}  // namespace dm
