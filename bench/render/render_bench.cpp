// One frame of "Wiki" as a player sees it: the offline match with 40 zombies in view, the
// player's flashlight on, and the HUD. It measures the CPU time to prepare the frame (the
// frame view: culling, batches, lights, interface quads) and to prepare and submit it to
// OpenGL, and counts the draw calls (aims: under 1 ms and under 150). Run it on a display: scripts/run-windowed.sh build/release/bench/render/render_bench
// The frame rate reported at the end is of the whole loop (events, step, draw, swap) on that
// machine's OpenGL, under Xvfb with Mesa's software renderer a figure of that machine only.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/platform/PlatformHost.h"
#include "engine/platform/gl/GlApi.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/render/FrameViewBuilder.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/ZombiesSpawn.h"

namespace dm {
namespace {

struct Scene {
  World world;
  PlatformHost host;
  GlRenderer* renderer = nullptr;
  int width = 0, height = 0;

  Scene() {
    PlatformOptions options;
    options.sound = false;
    options.window.vsync = false;
    if (std::string e = host.Open(world, options); !e.empty()) {
      std::fprintf(stderr, "render_bench: %s\n", e.c_str());
      std::exit(1);
    }
    renderer = dynamic_cast<GlRenderer*>(&host.renderer());
    world.net().SetOfflineMode(true);
    world.net().CreateRoom("SinglePlayer");
    if (const ErrorText error = world.scenes().LoadSceneNow("Wiki"); !error.empty())
      throw std::runtime_error(error);
    Step();
    world.FindComponent<ZombiesSpawn>()->SetEnabled(false);
    // Forty zombies in a crowd ahead of the player, all in view.
    SceneObject* player = world.FindObjectWithTag("Player");
    player->SetPosition({0, 1, -20});
    for (int i = 0; i < 40; ++i) {
      const glm::vec3 at(static_cast<float>(i % 8) * 2.0f - 7.0f, 0.0f, static_cast<float>(i / 8) * 2.5f - 5.0f);
      world.netBridge().InstantiateRoomObject("PogrelZombie", at, glm::quat(1, 0, 0, 0));
    }
    Step();
    host.window().DrawableSize(width, height);
  }
  void Step() {
    host.BeginFrame(world);
    world.Step(1.0f / 60.0f);
    host.EndFrame(world);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_PrepareAndSubmitWikiFrame(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.renderer->Render(s.host.frontend().Build(s.world, s.width, s.height));
    state.PauseTiming();
    glFinish();  // the GPU's work is not the CPU's: wait for it outside the timing
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = static_cast<double>(s.renderer->LastFrame().drawCalls);
  state.counters["instances"] = static_cast<double>(s.renderer->LastFrame().instances);
}
BENCHMARK(BM_PrepareAndSubmitWikiFrame)->Unit(benchmark::kMicrosecond);

void BM_PrepareWikiFrame(benchmark::State& state) {
  Scene& s = TheScene();
  size_t batches = 0;
  for (auto _ : state) batches = s.host.frontend().Build(s.world, s.width, s.height).opaque.size();
  state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_PrepareWikiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The whole loop's frame rate, as a player would see it on this display.
  dm::Scene& s = dm::TheScene();
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    s.Step();
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("whole frames (events, step, draw, swap) at %dx%d: %.1f per second\n", s.width, s.height,
              frames / seconds);
  benchmark::Shutdown();
  return 0;
}
