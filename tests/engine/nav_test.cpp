// The navigation mesh from marked level geometry, and agents walking on it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavStatic.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// A 40 x 40 floor with a wall across the middle that leaves a gap at its +x end only.
void BuildArena(World& world) {
  // The mark sits on the parent alone; floor and wall count as level geometry because they are its
  // children.
  SceneObject& level = world.CreateObject("level");
  level.AddComponent<NavStatic>();
  SceneObject& floor = world.CreateObject("floor", &level);
  // Half of the box's height of 1 lies below its centre, so the walking surface is at y = 0.
  floor.SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {40, 1, 40};
  SceneObject& wall = world.CreateObject("wall", &level);
  // The wall stands on the floor from y = 0 to 3 and fills z = -0.5 to 0.5. The floor ends at x =
  // 20, which leaves a gap 8 wide.
  wall.SetPosition({-4, 1.5f, 0});
  wall.AddComponent<BoxCollider>().size = {32, 3, 1};  // from x = -20 to 12
}

NavAgent& AddAgent(World& world, const glm::vec3& at) {
  SceneObject& z = world.CreateObject("zombie");
  z.SetPosition(at);
  return z.AddComponent<NavAgent>();
}

// The mesh follows the ground within its cell height, so arrival is judged on the ground plane.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Tests the wall's bare footprint, without any margin for the agent's radius. There is no lower
// bound on x because the wall starts at the floor's edge, and height is ignored.
bool InsideWall(const glm::vec3& p) { return p.x < 12.0f && p.z > -0.5f && p.z < 0.5f; }

// The mesh is built from the finished arena before each test. A failed build ends SetUp with a
// fatal failure, so the test body does not run against a missing mesh.
class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildArena(world);
    ASSERT_TRUE(world.navigation().Build()) << world.navigation().LastError();
  }
  World world;
};

TEST_F(NavTest, AgentWalksAroundTheWallToItsDestination) {
  NavAgent& agent = AddAgent(world, {-10, 0, -8});
  agent.speed = 5;
  ASSERT_TRUE(agent.SetDestination({-10, 0, 8}));
  EXPECT_GT(agent.Corners().size(), 1u);               // not straight through the wall
  // From x = -10 to the wall's end at 12 is 22 units, walked once each way, so a path around it is
  // longer than 43 even with one unit of slack.
  EXPECT_GT(agent.remainingDistance, 2 * 22.0f - 1.0f);  // to the gap at x = 12 and back
  bool crossed = false;
  // At most 1000 steps, or 20 s. At speed 5 that covers 100 units, about twice the route, so a
  // stuck agent ends the loop and fails the distance check below.
  for (int i = 0; i < 50 * 20 && agent.remainingDistance > 0.0f; ++i) {
    world.Step(0.02f);
    crossed |= InsideWall(agent.object().Position());
  }
  EXPECT_FALSE(crossed);
  EXPECT_LT(Flat(agent.object().Position(), {-10, 0, 8}), 0.05f);
  EXPECT_NEAR(agent.object().Position().y, 0.0f, world.navigation().settings.cellHeight + 1e-3f);
  EXPECT_EQ(agent.velocity, glm::vec3(0.0f));
  // It faces the way it went last: from the gap back toward -x.
  EXPECT_LT(agent.object().Forward().x, -0.5f);
}

TEST_F(NavTest, AgentStopsShortByItsStoppingDistanceAndFollowsItsSpeed) {
  NavAgent& agent = AddAgent(world, {14, 0, -10});
  agent.speed = 4;
  // High enough to reach full speed almost at once, so the distance after the first step is simply
  // speed times time: 4 * 0.5 = 2 units, from z = -10 to -8.
  agent.acceleration = 1000;
  agent.stoppingDistance = 2;
  ASSERT_TRUE(agent.SetDestination({14, 0, 10}));
  world.Step(0.5f);
  EXPECT_NEAR(agent.object().Position().z, -10 + 4 * 0.5f, 0.05f);
  // Another 6 s allow 24 units, more than the 16 left, so the agent stands because of its stopping
  // distance: 10 - 2 = 8.
  for (int i = 0; i < 300; ++i) world.Step(0.02f);
  EXPECT_NEAR(agent.object().Position().z, 8.0f, 0.05f);
}

TEST_F(NavTest, DisabledOrStoppedAgentStandsAndResumes) {
  struct Case {
    const char* name;
    void (*pause)(NavAgent&);
    void (*resume)(NavAgent&);
  };
  // Three separate ways to hold an agent, which must all behave alike. The lambdas capture
  // nothing, so they convert to the plain function pointers in Case.
  const std::vector<Case> cases = {
      {"disabled", [](NavAgent& a) { a.SetEnabled(false); }, [](NavAgent& a) { a.SetEnabled(true); }},
      {"stopped", [](NavAgent& a) { a.isStopped = true; }, [](NavAgent& a) { a.isStopped = false; }},
      {"object inactive", [](NavAgent& a) { a.object().SetActive(false); },
       [](NavAgent& a) { a.object().SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent& agent = AddAgent(world, {14, 0, -10});
    ASSERT_TRUE(agent.SetDestination({14, 0, 10}));
    // Half a second of walking first, so the pause catches the agent on its way and not at its
    // start.
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    c.pause(agent);
    const glm::vec3 held = agent.object().Position();
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    // Compared exactly: a paused agent may not drift at all, not even by settling onto the mesh.
    EXPECT_EQ(agent.object().Position(), held);
    EXPECT_EQ(agent.velocity, glm::vec3(0.0f));
    // No new destination is given after this, so arriving shows that the old one outlives the
    // pause.
    c.resume(agent);
    for (int i = 0; i < 500; ++i) world.Step(0.02f);
    EXPECT_LT(Flat(agent.object().Position(), {14, 0, 10}), 0.05f);
    // The object goes at the end of a frame, so one more step clears it before the next case puts
    // an agent on the same spot.
    world.Destroy(&agent.object());
    world.Step(0.02f);
  }
}

TEST_F(NavTest, AgentTakesOverAPositionSetFromOutside) {
  NavAgent& agent = AddAgent(world, {14, 0, -10});
  ASSERT_TRUE(agent.SetDestination({14, 0, 10}));
  world.Step(0.02f);
  agent.object().SetPosition({-10, 0, 8});  // already beyond the wall
  world.Step(0.02f);
  EXPECT_GT(agent.object().Position().z, 7.0f);
  // The old path was 20 units long and could only have shrunk. The new spot is about 24 from the
  // destination, so a value above 20 means the path was planned again from there.
  EXPECT_GT(agent.remainingDistance, 20.0f);
}

TEST_F(NavTest, ChasingAMovingTargetArrives) {
  NavAgent& agent = AddAgent(world, {-10, 0, -8});
  agent.speed = 6;
  glm::vec3 target(-15, 0, 10);
  // The target moves 0.02 a step and reaches x = -5 after 500 steps, or 10 s. The other 20 s let
  // the agent close in on a resting target. Setting the destination before every step also shows
  // that constant replanning does not stop it from getting anywhere.
  for (int i = 0; i < 50 * 30; ++i) {
    target.x = std::min(target.x + 0.02f, -5.0f);  // the quarry wanders slowly
    agent.SetDestination(target);
    world.Step(0.02f);
    ASSERT_FALSE(InsideWall(agent.object().Position())) << "frame " << i;
  }
  EXPECT_LT(Flat(agent.object().Position(), target), 0.1f);
}

TEST(NavDeterminismTest, SameScenarioGivesTheSamePositions) {
  // Each run makes its own World from the same seed, so nothing carries over from the first to the
  // second.
  auto run = [] {
    WorldOptions options;
    options.seed = 42;
    World world(std::move(options));
    BuildArena(world);
    world.navigation().Build();
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 8; ++i) {
      // A braced list is evaluated from left to right, so x is drawn before z in both runs. Starts
      // have z below -2 and destinations z above 2, which puts the wall between them.
      NavAgent& a = AddAgent(world, {world.random().Range(-15.0f, 15.0f), 0, world.random().Range(-15.0f, -2.0f)});
      a.speed = world.random().Range(2.0f, 6.0f);
      agents.push_back(&a);
    }
    std::vector<glm::vec3> out;
    for (int f = 0; f < 400; ++f) {
      for (NavAgent* a : agents)
        if (f % 50 == 0) a->SetDestination({world.random().Range(-15.0f, 15.0f), 0, world.random().Range(2.0f, 15.0f)});
      world.Step(1.0f / 60.0f);
    }
    for (NavAgent* a : agents) out.push_back(a->object().Position());
    return out;
  };
  // Exact equality with no tolerance, so even a difference in the last bit of one coordinate
  // fails.
  EXPECT_EQ(run(), run());
}

TEST(NavMeshTest, SceneWithoutMarkedGeometryHasNoMeshAndAgentsStand) {
  World world;
  world.CreateObject("floor").AddComponent<BoxCollider>().size = {40, 1, 40};  // not marked
  EXPECT_FALSE(world.navigation().Build());
  EXPECT_FALSE(world.navigation().HasMesh());
  // The floor's top is at y = 0.5, since this box is centred on the origin. The agent must keep
  // that height too when there is no mesh.
  NavAgent& agent = AddAgent(world, {0, 0.5f, 0});
  EXPECT_FALSE(agent.SetDestination({5, 0.5f, 5}));
  world.Step(0.1f);
  EXPECT_EQ(agent.object().Position(), glm::vec3(0, 0.5f, 0));
}

TEST(NavMeshTest, UnwalkableMarkedBoxesOnlyBlock) {
  World world;
  BuildArena(world);
  SceneObject& crate = world.CreateObject("crate");
  crate.AddComponent<NavStatic>().walkable = false;
  // The crate fills x = 11 to 17, z = -1 to 1 and y = 0 to 0.5. It has to exist before Build,
  // which is why this test does without the fixture.
  crate.SetPosition({14, 0.25f, 0});
  crate.AddComponent<BoxCollider>().size = {6, 0.5f, 2};  // low enough to step onto, if it were walkable
  ASSERT_TRUE(world.navigation().Build());
  glm::vec3 onMesh;
  // The query is at the crate's top, with the ground 0.5 below and so outside the 0.2 search
  // distance. The second query, on open floor, shows that the same distance does find the mesh.
  EXPECT_FALSE(world.navigation().SamplePosition({14, 0.5f, 0}, 0.2f, onMesh));
  EXPECT_TRUE(world.navigation().SamplePosition({14, 0.0f, 5}, 0.2f, onMesh));
}

// A mesh kept on disk: the same geometry loads it instead of building, with the same paths;
// a changed level, or a damaged file, builds anew (and files the new mesh).
TEST(NavMeshCacheTest, SameGeometryLoadsTheKeptMeshAndAChangeBuildsAgain) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("dreadmoor-navcache-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  struct Result {
    bool fromCache;
    int polygons;
    std::vector<glm::vec3> path;
  };
  // Every call makes a new World, so a mesh can pass from one call to the next only through the
  // directory.
  auto build = [&](float wallEnd) {
    World world;
    world.navigation().UseCache(dir);
    BuildArena(world);
    // The wall is 32 long, so its centre lies 16 before its end: 12 gives -4, the arena's own
    // place, and 10 gives -6.
    world.FindObject("wall")->localPosition.x = wallEnd - 16.0f;
    EXPECT_TRUE(world.navigation().Build()) << world.navigation().LastError();
    Result r{world.navigation().LastFromCache(), world.navigation().PolygonCount(), {}};
    EXPECT_TRUE(world.navigation().FindPath({-10, 0, -8}, {-10, 0, 8}, r.path));
    return r;
  };
  const Result built = build(12.0f);
  EXPECT_FALSE(built.fromCache);
  // Exactly one file was written, so the first directory entry taken below must be the mesh.
  ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  const fs::path file = fs::directory_iterator(dir)->path();

  const Result loaded = build(12.0f);
  EXPECT_TRUE(loaded.fromCache);
  EXPECT_EQ(loaded.polygons, built.polygons);
  EXPECT_EQ(loaded.path, built.path);

  const Result moved = build(10.0f);  // the gap is wider: another level
  EXPECT_FALSE(moved.fromCache);
  EXPECT_NE(moved.path, built.path);

  // One byte changed in the middle of the mesh data, then the file cut short: each is a miss.
  for (int damage = 0; damage < 2; ++damage) {
    const auto size = fs::file_size(file);
    if (damage == 0) {
      // Opening for both reading and writing keeps the contents. Reading a byte moves the position
      // on, so the seek before the write goes back to it. XOR with a nonzero value is sure to
      // change the byte.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekg(static_cast<std::streamoff>(size / 2));
      const char c = static_cast<char>(f.get() ^ 0x5a);
      f.seekp(static_cast<std::streamoff>(size / 2));
      f.put(c);
    } else {
      fs::resize_file(file, size / 2);
    }
    const Result again = build(12.0f);
    EXPECT_FALSE(again.fromCache) << "damage " << damage;
    EXPECT_EQ(again.path, built.path);
    // This also leaves a whole file in place for the next round to damage.
    EXPECT_TRUE(build(12.0f).fromCache) << "the rebuilt mesh is filed again";
  }
  fs::remove_all(dir);
}

// A level as the level data marks it: the mesh is built when the scene becomes active, also when
// the scene is switched to directly, and agents placed in it walk on it.
TEST(NavSceneTest, LevelDataSceneGetsItsMeshWhenLoaded) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dreadmoor-nav-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // world reads them.
  std::ofstream(dir / "scenes.json") << R"({"scenes": [{"name": "Arena", "file": "scenes/Arena.json"},
                                                      {"name": "Empty", "file": "scenes/Empty.json"}]})";
  std::ofstream(dir / "assets.json") << "{}";
  std::ofstream(dir / "scenes/Empty.json") << R"({"scene": "Empty", "objects": []})";
  std::ofstream(dir / "scenes/Arena.json") << R"({"scene": "Arena", "objects": [
    {"name": "Map", "components": [{"type": "NavStatic"}], "children": [
      {"name": "ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
      {"name": "wall", "position": [-4, 1.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [32, 3, 1]}}]},
      {"name": "trigger", "position": [0, 1, 10],
       "components": [{"type": "BoxCollider", "fields": {"size": [40, 2, 1], "isTrigger": true}}]}]},
    {"name": "zombie", "position": [-10, 0, -8],
     "components": [{"type": "NavAgent", "fields": {"speed": 5}}]}]})";
  {
    // The inner block destroys the world before its directory is removed.
    WorldOptions options;
    options.assetsDir = dir.string();
    World world(std::move(options));
    world.scenes().LoadScene("Arena");
    world.Step(0.02f);
    ASSERT_TRUE(world.navigation().HasMesh());
    const int firstBuild = world.navigation().Generation();
    NavAgent* agent = world.FindObject("zombie")->GetComponent<NavAgent>();
    ASSERT_TRUE(agent->SetDestination({-10, 0, 8}));
    EXPECT_GT(agent->Corners().size(), 1u);  // the trigger wall is not an obstacle; the solid one is
    // 600 steps are 12 s, or 60 units at speed 5, enough for the route of about 47 around the
    // wall.
    for (int i = 0; i < 600; ++i) world.Step(0.02f);
    EXPECT_LT(Flat(agent->object().Position(), {-10, 0, 8}), 0.05f);

    // Going through an empty scene shows that the mesh goes with its level. The higher generation
    // afterwards shows that the Arena got a new one.
    ASSERT_EQ(world.scenes().LoadSceneNow("Empty"), "");
    world.Step(0.02f);
    EXPECT_FALSE(world.navigation().HasMesh());
    ASSERT_EQ(world.scenes().LoadSceneNow("Arena"), "");
    world.Step(0.02f);
    EXPECT_TRUE(world.navigation().HasMesh());
    EXPECT_GT(world.navigation().Generation(), firstBuild);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dm::test
