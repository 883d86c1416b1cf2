// Navigation and physics speed: building the navigation mesh of a map-sized scene (a 200 x 200
// ground with 40 walls and obstacles, as the maps are; aim: under 100 ms), one frame of 400
// agents chasing over it, and the physics step of 400 zombie bodies with an attack volume each.

#include <benchmark/benchmark.h>

#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavStatic.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace dm {
namespace {

void BuildMap(World& world) {
  SceneObject& level = world.CreateObject("Map");
  level.AddComponent<NavStatic>();
  SceneObject& ground = world.CreateObject("ground", &level);
  ground.SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {200, 1, 200};
  // Walls on a loose grid with varied lengths and turns, plus crates.
  for (int i = 0; i < 40; ++i) {
    SceneObject& wall = world.CreateObject("wall " + std::to_string(i), &level);
    const float x = -80.0f + static_cast<float>(i % 8) * 22.0f;
    const float z = -80.0f + static_cast<float>(i / 8) * 36.0f;
    wall.SetPosition({x, 1.5f, z});
    wall.SetEulerAngles({0, static_cast<float>((i * 37) % 180), 0});
    wall.AddComponent<BoxCollider>().size = i % 4 == 0 ? glm::vec3(3, 3, 3) : glm::vec3(4.0f + (i % 5) * 3.0f, 3, 1);
  }
}

void BM_NavMeshBuildMapScene(benchmark::State& state) {
  World world;
  BuildMap(world);
  for (auto _ : state) {
    if (!world.navigation().Build()) state.SkipWithError(world.navigation().LastError().c_str());
    benchmark::DoNotOptimize(world.navigation().PolygonCount());
  }
  state.counters["polygons"] = world.navigation().PolygonCount();
}
BENCHMARK(BM_NavMeshBuildMapScene)->Unit(benchmark::kMillisecond);

void BM_AgentsChaseFrame(benchmark::State& state) {
  World world;
  BuildMap(world);
  world.navigation().Build();
  std::vector<NavAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& z = world.CreateObject("zombie");
    z.SetPosition({world.random().Range(-90.0f, 90.0f), 0, world.random().Range(-90.0f, 90.0f)});
    agents.push_back(&z.AddComponent<NavAgent>());
  }
  glm::vec3 player(0, 0, 0);
  world.Step(1.0f / 60);
  for (auto _ : state) {
    player.x += 0.05f;  // the quarry keeps moving, so paths keep changing
    if (player.x > 20) player.x = -20;
    for (NavAgent* a : agents) a->SetDestination(player);
    world.Step(1.0f / 60);
  }
}
BENCHMARK(BM_AgentsChaseFrame)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepZombieBodies(benchmark::State& state) {
  World world;
  BuildMap(world);
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& z = world.CreateObject("zombie");
    z.SetPosition({world.random().Range(-90.0f, 90.0f), 1, world.random().Range(-90.0f, 90.0f)});
    for (int part = 0; part < 6; ++part) {
      SceneObject& p = world.CreateObject("part", &z);
      p.localPosition = {0, part * 0.3f - 0.8f, 0};
      p.AddComponent<CapsuleCollider>().radius = 0.2f;
    }
    SceneObject& volume = world.CreateObject("attack", &z);
    volume.localPosition = {0, 0.3f, 0.6f};
    auto& v = volume.AddComponent<BoxCollider>();
    v.isTrigger = true;
    v.size = {0.5f, 0.5f, 0.5f};
  }
  for (auto _ : state) world.physics().FixedStep(world);
  state.counters["colliders"] = static_cast<double>(world.physics().ColliderCount());
}
BENCHMARK(BM_PhysicsStepZombieBodies)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm
