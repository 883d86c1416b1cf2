// One frame of the offline match on "Wiki" with 6 players and the zombies crowding them, in
// steady state: the zombies are let chase until most of them stand around the players (the
// expensive case: bodies pressed together, attack volumes overlapping), and only then is the
// frame measured. Aim for 400 zombies: under 5 ms on one core. The players stand in a ring
// and are kept alive, so the zombies go on striking for as long as the benchmark runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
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
    if (const ErrorText error = world.scenes().LoadSceneNow("Wiki"); !error.empty())
      throw std::runtime_error(error);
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
    Converge();
  }
  // Chases until nine zombies in ten are within a few metres of a player (or a minute of game
  // time has passed, for counts that cannot all get close).
  void Converge() {
    for (int f = 0; f < 3000; ++f) {
      Frame();
      if (f % 50 == 0 && Crowding() * 10 >= zombies * 9) break;
    }
  }
  void Frame() {
    for (PlayerHealth* p : players) p->health = p->maxHealth;
    world.Step(kFrame);
  }
  int Crowding() const {
    int n = 0;
    for (Component* c : world.FindComponents(PogrelZombieIA::StaticType())) {
      const glm::vec3 at = c->object().Position();
      for (PlayerHealth* p : players)
        if (glm::distance(at, p->object().Position()) < 4.0f) {
          ++n;
          break;
        }
    }
    return n;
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
  state.counters["crowding"] = match.Crowding();
}
BENCHMARK(BM_OfflineMatchFrame)->Arg(40)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm
