// The renderer's frontend, without a GPU: what a frame view holds for a world. The camera's
// projection is the one world-to-screen uses, a camera leaves out the body that carries it but
// not the hands under it, what is out of view is culled, meshes share a batch per asset,
// the lights are chosen and bounded, the shadow follows the quality level and the light's
// strength, and the camera's effects and the interface reach the view.

#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/FrameViewBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenBlur.h"
#include "engine/render/SnowFall.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfacePainter.h"
#include "engine/ui/Text.h"

namespace dm::test {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A world with a single camera 1.6 m up, looking along +z, and a builder that turns it into a view
// of 1280 by 720. Tests add shapes and lights, call Build and read the result. Build hands back a
// reference into the builder, so treat an earlier view as stale once it has been called again.
class FrameViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eye = &world.CreateObject("Camera");
    camera = &eye->AddComponent<Camera>();
    eye->localPosition = {0, 1.6f, 0};
  }
  // Shapes given no material share one and so land in the same batch; pass another to tell them
  // apart in the view. With a parent, `at` is relative to that parent.
  MeshRenderer& Shape(const char* name, glm::vec3 at, SceneObject* parent = nullptr, const char* material = "zombie_skin") {
    SceneObject& o = world.CreateObject(name, parent);
    o.localPosition = at;
    auto& shape = o.AddComponent<MeshRenderer>();
    shape.material.asset = world.assets().Find("material", material);
    return shape;
  }
  // Each light gets its own object, so it can be moved, disabled or put under the camera alone.
  // Directional lights are added at the origin because only their direction matters.
  Light& AddLight(Light::Kind kind, glm::vec3 at, float intensity = 1.0f) {
    SceneObject& o = world.CreateObject("Light");
    o.localPosition = at;
    Light& light = o.AddComponent<Light>();
    light.kind = kind;
    light.intensity = intensity;
    return light;
  }
  const FrameView& Build() { return builder.Build(world, 1280, 720); }
  // Adds up the instances over the opaque batches, so the number of shapes drawn can be checked
  // however they were grouped.
  size_t Instances(const FrameView& view) {
    size_t n = 0;
    for (const MeshBatch* b : view.opaque) n += b->instances.size();
    return n;
  }

  World world;
  FrameViewBuilder builder{kFont, std::make_unique<InterfacePainter>()};
  SceneObject* eye = nullptr;
  Camera* camera = nullptr;
};

TEST_F(FrameViewTest, WithoutACameraNothingOfTheSceneShows) {
  Shape("Box", {0, 1, 5});
  // Only the component is switched off; its object stays active. The box is straight ahead, so it
  // is missing for want of a camera and not through culling.
  camera->SetEnabled(false);
  const FrameView& view = Build();
  EXPECT_FALSE(view.hasCamera);
  EXPECT_TRUE(view.opaque.empty());
}

TEST_F(FrameViewTest, TheFrameProjectsAsWorldToScreenDoes) {
  camera->fieldOfView = 75.0f;
  camera->nearClipPlane = 0.05f;
  eye->SetEulerAngles({10, 20, 0});
  // WorldToScreenPoint takes no size, while Build is given one. The display has to match Build's
  // 1280 by 720 or the two would disagree for that reason alone.
  world.display().width = 1280;
  world.display().height = 720;
  const FrameView& view = Build();
  for (const glm::vec3 p : {glm::vec3(2, 1, 10), glm::vec3(-3, 0, 6), glm::vec3(0.01f, 1.6f, 0.2f)}) {
    const glm::vec4 clip = view.camera.projection * view.camera.view * glm::vec4(p, 1);
    // Dividing by w gives -1 to 1, and halving and shifting gives 0 to 1 across the window. An x
    // of 0.5 becomes 0.75, which is pixel 960 of 1280.
    const glm::vec2 drawn = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(1280, 720);
    const glm::vec3 placed = camera->WorldToScreenPoint(p);
    EXPECT_NEAR(placed.x, drawn.x, 0.01f);
    EXPECT_NEAR(placed.y, drawn.y, 0.01f);
  }
  // A near plane a hand's breadth away would hide what touches the player.
  const glm::vec4 touching = view.camera.projection * view.camera.view * glm::vec4(0, 1.6f, 0.1f, 1);
  // Depth -1 is the near plane. With the camera turned by 10 and 20 degrees the point lies about
  // 0.093 m along the view, still beyond the near plane at 0.05.
  EXPECT_GT(touching.z / touching.w, -1.0f) << "a body 0.1 m ahead is inside the depth range";
}

TEST_F(FrameViewTest, ACameraSeesTheHandsUnderItButNotTheBodyThatCarriesIt) {
  SceneObject& avatar = world.CreateObject("Avatar");
  avatar.localPosition = {0, 0, 0};
  // The avatar stands at the origin, so taking the eye under it leaves the eye where it was.
  eye->SetParent(&avatar);
  Shape("Body", {0, 1, 0.1f}, &avatar);
  // The hands have a material of their own, so the one batch that remains shows which of the two
  // shapes was kept.
  MeshRenderer& hands = Shape("Hands", {0.2f, -0.3f, 0.5f}, eye, "banana_peel");
  const FrameView& view = Build();
  ASSERT_EQ(view.opaque.size(), 1u);
  EXPECT_EQ(view.opaque[0]->material, hands.material.asset);
}

TEST_F(FrameViewTest, MeshesOfOneAssetShareABatchAndWhatIsOutOfViewIsLeftOut) {
  for (int i = 0; i < 5; ++i) Shape("Zombie", {static_cast<float>(i) - 2.0f, 1, 8});
  Shape("Ground", {0, 0, 5}, nullptr, "ground_dirt");
  // Shadow casting is off so that nothing but its visibility could keep this shape in the view;
  // compare the caster added at the end.
  Shape("Behind", {0, 1, -30}).castShadows = false;
  Shape("Far", {0, 1, 2000});
  MeshRenderer& hidden = Shape("Hidden", {0, 1, 5});
  hidden.SetEnabled(false);
  const FrameView& view = Build();
  ASSERT_EQ(view.opaque.size(), 2u) << "one batch per material, the culled ones in none";
  // Five zombies and the ground. Behind, Far and the disabled shape add nothing.
  EXPECT_EQ(Instances(view), 6u);
  // A shadow caster just behind the eye still casts into the view.
  Shape("BehindCaster", {0, 1, -3});
  // The view has to be built again to pick up the new shape. It is out of sight but counted,
  // because leaving it out would make its shadow vanish from the visible ground.
  EXPECT_EQ(Instances(Build()), 7u);
}

TEST_F(FrameViewTest, TheLightsAreChosenOnceAndBounded) {
  // The strongest light is neither the first nor the last one added, so the order in the view must
  // come from strength and not from creation.
  AddLight(Light::Kind::Directional, {}, 0.3f);
  Light& sun = AddLight(Light::Kind::Directional, {}, 0.8f);
  sun.shadowStrength = 0.4f;
  AddLight(Light::Kind::Directional, {}, 0.1f);
  for (int i = 0; i < 12; ++i) AddLight(Light::Kind::Point, {0, 1, 2.0f + static_cast<float>(i)});
  // Added after the twelve lamps and still expected first among the local lights, so creation
  // order doesn't decide this either.
  Light& flashlight = AddLight(Light::Kind::Spot, {0, 1.6f, 0});
  flashlight.object().SetParent(eye);
  // Nearer than any other lamp. If disabled lights were counted it would take the second place,
  // and the check for z 2 below would fail.
  AddLight(Light::Kind::Point, {0, 1, 0.5f}).SetEnabled(false);
  // The number of local lights depends on the quality level, so the full kMaxLocalLights is only
  // expected at the top one.
  world.display().SetQualityLevel(static_cast<int>(world.display().QualityLevels().size()) - 1);  // the finest
  const FrameView& view = Build();
  ASSERT_EQ(view.directional.size(), static_cast<size_t>(kMaxDirectionalLights));
  EXPECT_FLOAT_EQ(view.directional[0].color.r, 0.8f) << "the strongest first";
  ASSERT_EQ(view.local.size(), static_cast<size_t>(kMaxLocalLights));
  EXPECT_TRUE(view.local[0].IsSpot()) << "the flashlight before any lamp";
  EXPECT_FALSE(view.local[1].IsSpot());
  EXPECT_NEAR(view.local[1].position.z, 2.0f, 1e-4f) << "then the nearest lamps";
  EXPECT_TRUE(view.shadow.on);
  EXPECT_FLOAT_EQ(view.shadow.strength, 0.4f) << "the sun casts the shadow, as strong as it says";
}

TEST_F(FrameViewTest, EachQualityLevelSetsTheShadowTheLightsAndTheDrawDistance) {
  AddLight(Light::Kind::Directional, {});
  for (int i = 0; i < 12; ++i) AddLight(Light::Kind::Point, {0, 1, 2.0f + static_cast<float>(i)});
  Shape("Crate", {0, 1, 40});
  Shape("Wall", {0, 2, 40}, nullptr, "ground_dirt").size = {20, 4, 1};
  Display& display = world.display();
  ASSERT_GT(display.QualityLevels().size(), 2u);
  // Both values carry over from one level to the next, so each level is checked against the one
  // before: quality may stay level or rise, but not fall.
  int resolution = 0;
  size_t lights = 0;
  for (int level = 0; level < static_cast<int>(display.QualityLevels().size()); ++level) {
    display.SetQualityLevel(level);
    const QualityLevel& q = display.CurrentQuality();
    SCOPED_TRACE(q.name);
    const FrameView& view = Build();
    // A level can switch shadows off by its flag or by a distance of zero.
    EXPECT_EQ(view.shadow.on, q.shadows && q.shadowDistance > 0.0f);
    if (view.shadow.on) {
      EXPECT_FLOAT_EQ(view.shadow.distance, q.shadowDistance);
      EXPECT_GE(view.shadow.resolution, resolution) << "finer levels, finer shadows";
      resolution = view.shadow.resolution;
    }
    EXPECT_GE(view.local.size(), std::max<size_t>(lights, 2)) << "the flashlight's two lights at every level";
    lights = view.local.size();
    bool crate = false, wall = false;
    // Sets one of the two flags for each batch: ground_dirt marks the wall and any other material
    // marks the crate.
    for (const MeshBatch* b : view.opaque) (b->material == world.assets().Find("material", "ground_dirt") ? wall : crate) = true;
    EXPECT_TRUE(wall) << "large shapes are drawn at every level";
    // Small props are drawn out to 60 m times lodBias. A bias of 0.5 reaches 30 m and loses the
    // crate at 40 m, while 1.0 reaches 60 m and keeps it.
    EXPECT_EQ(crate, 60.0f * q.lodBias >= 40.0f) << "a prop 40 m away only at the levels that see that far";
  }
  EXPECT_GT(lights, 2u);
}

TEST_F(FrameViewTest, FogKeepsPropsDrawnUntilItHidesThem) {
  // Level 0 is the first and coarsest. The level stays fixed from here on, so fog density alone
  // decides between the two results: density times distance is 0.8 first and 8 after.
  world.display().SetQualityLevel(0);
  Shape("Crate", {0, 1, 40});
  world.display().renderSettings.fog = true;
  world.display().renderSettings.fogDensity = 0.02f;  // thin: a crate at 40 m still shows
  EXPECT_EQ(Instances(Build()), 1u);
  world.display().renderSettings.fogDensity = 0.2f;  // a thick murk: gone long before
  EXPECT_EQ(Instances(Build()), 0u);
}

TEST_F(FrameViewTest, TheCamerasEffectsAndTheInterfaceReachTheView) {
  eye->AddComponent<ScreenBlur>();
  SceneObject& root = world.CreateObject("Canvas");
  root.AddComponent<Canvas>();
  SceneObject& label = world.CreateObject("Label", &root);
  label.AddComponent<Text>().text = "Salud";
  const FrameView& view = Build();
  EXPECT_TRUE(view.post.blur);
  ASSERT_FALSE(view.interface.runs.empty());
  EXPECT_TRUE(view.interface.runs[0].font);
  // A quad is two triangles, six vertices, so the five letters of "Salud" need at least 30.
  EXPECT_GE(view.interface.vertices.size(), 5u * 6u) << "a quad per letter";
  // The effect is read from the component at every build, so disabling it takes it out of the next
  // view.
  eye->GetComponent<ScreenBlur>()->SetEnabled(false);
  EXPECT_FALSE(Build().post.blur);
}

TEST_F(FrameViewTest, SnowFallsOnlyWhereItsObjectIsActive) {
  // Hung under the camera, 6 m up: with the eye at 1.6 m, the top of the snow is at 7.6 m.
  SceneObject& column = world.CreateObject("Snow", eye);
  column.localPosition = {0, 6, 0};
  column.AddComponent<SnowFall>().count = 800;
  column.SetActive(false);
  EXPECT_EQ(Build().snow.count, 0);
  column.SetActive(true);
  // Holding this reference is fine because it points into the builder's own view, not a temporary;
  // it lasts until the next Build.
  const ViewSnow& snow = Build().snow;
  EXPECT_EQ(snow.count, 800);
  EXPECT_NEAR(snow.top.y, 7.6f, 1e-4f) << "the column hangs over the player and follows them";
}

}  // namespace
}  // namespace dm::test
