// One frame of the offline match on "Wiki" with 6 autoplay players and 40 zombies fighting
// them: each player's autoplay reads the world and decides (senses, paths over the navigation
// mesh, sight lines, aim) every frame, then the world steps. The players share the world's one
// input, so their bodies move as the last one decides; what is measured is the thinking of six
// and the fight around them. Aim: under 0.5 ms on one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "autoplay/Autoplay.h"
#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/ZombiesSpawn.h"
#include "game/player/PlayerHealth.h"

namespace dm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPlayers = 6;

struct Match {
  World world;
  std::vector<PlayerHealth*> players;
  std::vector<std::unique_ptr<autoplay::Autoplay>> bots;

  explicit Match(int zombies) {
    world.net().SetOfflineMode(true);
    world.net().CreateRoom("SinglePlayer");
    if (const ErrorText error = world.scenes().LoadSceneNow("Wiki"); !error.empty())
      throw std::runtime_error(error);
    world.Step(kFrame);
    world.FindComponent<ZombiesSpawn>()->SetEnabled(false);
    SceneObject* first = world.FindObjectWithTag("Player");
    const glm::vec3 spawn = first->Position();
    for (int i = 0; i < kPlayers; ++i) {
      SceneObject* p = i == 0 ? first : world.Instantiate("Player", spawn, glm::quat(1, 0, 0, 0));
      p->SetPosition(spawn + glm::vec3(2.0f * static_cast<float>(i - kPlayers / 2), 0.0f, 0.0f));
      players.push_back(p->GetComponent<PlayerHealth>());
      bots.push_back(std::make_unique<autoplay::Autoplay>(world));
      bots.back()->Follow(p);
    }
    Random& random = world.random();
    for (int i = 0; i < zombies; ++i) {
      const glm::vec3 at = spawn + glm::vec3(random.Range(-25.0f, 25.0f), -1.0f, random.Range(8.0f, 40.0f));
      world.netBridge().InstantiateRoomObject("PogrelZombie", at, glm::quat(1, 0, 0, 0));
    }
    for (int f = 0; f < 600; ++f) Frame();  // ten seconds in: the zombies are on them
  }
  void Frame() {
    for (PlayerHealth* p : players) p->health = p->maxHealth;  // the fight goes on
    for (auto& bot : bots) bot->Update();
    world.Step(kFrame);
  }
};

void BM_AutoplayMatchFrame(benchmark::State& state) {
  Match match(static_cast<int>(state.range(0)));
  for (auto _ : state) match.Frame();
  state.counters["zombies"] = static_cast<double>(match.world.FindObjectsWithTag("Zombie").size());
}
BENCHMARK(BM_AutoplayMatchFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm
