// Engine speed targets: one frame of a scene of 1,000 objects with three idle components each
// (aim: under 50 µs), loading the main menu scene (aim: under 2 ms), a game's start up to its
// menu (aim: under 20 ms), each map with its navigation mesh kept from an earlier run (aim:
// under 30 ms; built afresh for comparison), and the eleven preference writes of a campaign
// save reaching the file within one frame.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/world/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"

namespace dm {

// A component that does nothing each frame, as many scenery components do.
class IdleComponent : public Component {
  DM_COMPONENT(IdleComponent)
 public:
  void OnFrame() override { benchmark::DoNotOptimize(this); }
};
void IdleComponent::Reflect(TypeBuilder<IdleComponent>&) {}
DM_REGISTER_COMPONENT(IdleComponent)

static void BM_FrameOf1000Objects(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = world.CreateObject("object " + std::to_string(i));
    for (int c = 0; c < 3; ++c) o.AddComponent<IdleComponent>();
  }
  world.Step(1.0f / 60);  // first frame: every component starts
  for (auto _ : state) world.Step(1.0f / 60);
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

static void BM_LoadMenuScene(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    const std::string error = world.scenes().LoadSceneNow("MENU");
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMillisecond);

// The game's start: a world (assets, input map, layers) and the menu's first frame.
static void BM_StartToMenu(benchmark::State& state) {
  for (auto _ : state) {
    World world;
    const std::string error = world.scenes().LoadSceneNow("MENU");
    if (!error.empty()) state.SkipWithError(error.c_str());
    world.Step(1.0f / 60);
  }
}
BENCHMARK(BM_StartToMenu)->Unit(benchmark::kMillisecond);

const char* const kMaps[] = {"Campaña", "Wiki", "Halloween", "SnowMap", "Underworld"};

// Loading a map as the game does, its mesh from the cache (filled by a first load outside the
// timing) or, with the second argument 0, built afresh.
static void BM_LoadMap(benchmark::State& state) {
  const char* map = kMaps[state.range(0)];
  const bool cached = state.range(1) != 0;
  const auto cache = std::filesystem::temp_directory_path() / "dreadmoor-bench-navmesh";
  World world;
  world.net().SetOfflineMode(true);
  world.net().CreateRoom("SinglePlayer");
  if (cached) world.navigation().UseCache(cache);
  // A load is the scene's objects, its navigation mesh and its first frame (where every
  // component starts).
  auto load = [&] {
    const std::string error = world.scenes().LoadSceneNow(map);
    if (!error.empty()) state.SkipWithError(error.c_str());
    world.navigation().EnsureBuiltForScene();
    world.Step(0.02f);
  };
  if (cached) load();
  for (auto _ : state) {
    load();
    if (cached && !world.navigation().LastFromCache()) state.SkipWithError("the mesh was not loaded from the cache");
  }
  state.SetLabel(map);
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
}
BENCHMARK(BM_LoadMap)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})->Unit(benchmark::kMillisecond);

static void BM_CampaignSaveFrame(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "dreadmoor-bench-prefs.json";
  WorldOptions options;
  options.prefs = std::make_unique<FilePreferenceStore>(path, [](const std::string&) {});
  World world(std::move(options));
  int trigger = 0;
  for (auto _ : state) {
    PreferenceStore& prefs = world.prefs();
    ++trigger;
    for (const char* key : PrefKeys::kCampaignWriteOrder) {
      if (key == PrefKeys::CurTrigger || key == PrefKeys::WeaponCharger || key == PrefKeys::AllBatteries)
        prefs.SetInt(key, trigger);
      else
        prefs.SetFloat(key, static_cast<float>(trigger) * 1.5f);
    }
    world.Step(1.0f / 60);  // the frame's end writes the file
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_CampaignSaveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace dm
