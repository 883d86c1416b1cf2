// One frame of the offline match on "Wiki" with 6 players and the zombies chasing them:
// 40 zombies (aim: under 1 ms on one core) and 400 (aim: under 10 ms). The players stand in
// a ring and are kept alive, so the zombies go on chasing and striking for as long as the
// benchmark runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/PogrelZombieIA.h"
#include "game/enemies/ZombiesSpawn.h"
#include "game/player/PlayerHealth.h"

namespace dm {
namespace {

constexpr float kFrame = 0.02f;
constexpr int kPlayers = 6;

struct Match {
  World world;
  std::vector<PlayerHealth*> players;
  int zombies = 0;

  explicit Match(int zombieCount) {
    world.net().SetOfflineMode(true);
    world.net().CreateRoom("SinglePlayer");
    world.scenes().LoadSceneNow("Wiki");
    world.Step(kFrame);
    world.FindComponent<ZombiesSpawn>()->SetEnabled(false);
    for (int i = 0; i < kPlayers; ++i) {
      SceneObject* p = i == 0 ? world.FindObjectWithTag("Player")
                              : world.Instantiate("Player", {0, 1, 0}, glm::quat(1, 0, 0, 0));
      const float a = 6.2832f * static_cast<float>(i) / kPlayers;
      p->SetPosition({8.0f * std::cos(a), 1.0f, 8.0f * std::sin(a)});
      players.push_back(p->GetComponent<PlayerHealth>());
    }
    Random& random = world.random();
    for (int i = 0; i < zombieCount; ++i) {
      const glm::vec3 at(random.Range(-30.0f, 30.0f), 0.0f, random.Range(-30.0f, 30.0f));
      if (world.netBridge().InstantiateRoomObject("PogrelZombie", at, glm::quat(1, 0, 0, 0))) ++zombies;
    }
    for (int f = 0; f < 150; ++f) Frame();  // past the first strike: chasing
  }
  void Frame() {
    for (PlayerHealth* p : players) p->health = p->maxHealth;
    world.Step(kFrame);
  }
  int Chasing() const {
    int n = 0;
    for (Component* c : world.FindComponents(PogrelZombieIA::StaticType())) n += static_cast<PogrelZombieIA*>(c)->chasing;
    return n;
  }
};

void BM_OfflineMatchFrame(benchmark::State& state) {
  Match match(static_cast<int>(state.range(0)));
  for (auto _ : state) match.Frame();
  state.counters["zombies"] = match.zombies;
  state.counters["chasing"] = match.Chasing();
}
BENCHMARK(BM_OfflineMatchFrame)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm
