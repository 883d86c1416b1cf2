// The light a player sees by, on a shipped map in its window: at night a zombie ten metres
// ahead in the beam is plainly visible and without the beam at best a dim shape; one that
// touches the player is drawn; switching the flashlight off darkens the view; the stored
// brightness lifts the picture within a frame; maximum optimisation takes the shadows off the
// screen; and no column of the picture steps in brightness against its neighbours.
//
// A frame is drawn from the world as it stands (no step between captures), so two captures
// differ only by what the test changed: the zombie's pixels are where a frame with it and
// one without it differ.

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "WindowFixture.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenBlur.h"
#include "engine/scene/NetBridge.h"
#include "game/enemies/ZombiesSpawn.h"

namespace dm::test {
namespace {

// Pixels where two pictures of the same size differ clearly, and their brightness in each.
struct Mask {
  std::vector<size_t> pixels;
  float MeanIn(const Picture& p) const {
    double sum = 0;
    for (size_t i : pixels) {
      const uint8_t* c = &p.rgba[i * 4];
      sum += (0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]) / 255.0;
    }
    return pixels.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(pixels.size()));
  }
};

Mask Differing(const Picture& a, const Picture& b, int threshold = 6) {
  Mask m;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    if (d >= threshold) m.pixels.push_back(i / 4);
  }
  return m;
}

// The largest step in mean brightness between neighbouring columns down the middle of the
// ground: a seam there is a hard edge a player sees.
float CentreSeam(const Picture& p) {
  auto column = [&](int x) { return p.Luminance({float(x) / p.width, 0.56f, float(x + 1) / p.width, 0.85f}); };
  float step = 0.0f;
  for (int x = p.width / 2 - 3; x <= p.width / 2 + 3; ++x) step = std::max(step, std::abs(column(x) - column(x - 1)));
  return step;
}

class NightMapTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    world.prefs().SetInt("LanguajeID", 1);
    world.prefs().SetInt("AmbientType", Ambience());
    world.prefs().SetInt("MaxOptimization", 0);
    world.display().SetQualityLevel(3);  // "High": shadows over 40 m
    world.net().SetOfflineMode(true);
    world.net().CreateRoom("SinglePlayer");
    Load("Wiki", 3);
    if (auto* spawn = world.FindComponent<ZombiesSpawn>()) spawn->SetEnabled(false);
    player = world.FindObjectWithTag("Player");
    ASSERT_NE(player, nullptr);
    eye = player->FindChild("Camera");
    ASSERT_NE(eye, nullptr);
    for (const char* name : {"Flashlight", "FlashlightGlow"}) {
      SceneObject* o = world.FindObject(name);
      ASSERT_NE(o, nullptr) << name;
      lights.push_back(o->GetComponent<Light>());
    }
    Frame(30);
  }
  virtual int Ambience() const { return 1; }  // night
  void Flashlight(bool on) {
    for (Light* l : lights) l->SetEnabled(on);
  }
  // A zombie standing this far ahead of the eye, facing it, on the ground under the look.
  SceneObject* ZombieAhead(float metres) {
    glm::vec3 ahead = eye->Forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    glm::vec3 at = eye->Position() + ahead * metres;
    at.y = player->Position().y - 1.0f;
    const glm::quat facing = glm::quatLookAt(ahead, glm::vec3(0, 1, 0));
    SceneObject* zombie = world.netBridge().InstantiateRoomObject("PogrelZombie", at, facing);
    EXPECT_NE(zombie, nullptr);
    Frame();
    // Placed again after its first step, so its brain has not walked it yet.
    zombie->SetPosition(at);
    return zombie;
  }
  SceneObject* player = nullptr;
  SceneObject* eye = nullptr;
  std::vector<Light*> lights;
};

TEST_F(NightMapTest, AZombieTenMetresAheadShowsInTheBeamAndHardlyWithoutIt) {
  SceneObject* zombie = ZombieAhead(10.0f);
  Flashlight(true);
  const Picture lit = Capture();
  Flashlight(false);
  const Picture dark = Capture();
  zombie->SetActive(false);
  const Picture darkEmpty = Capture();
  Flashlight(true);
  const Picture litEmpty = Capture();

  const Mask body = Differing(lit, litEmpty);
  ASSERT_GT(body.pixels.size(), 300u) << "the zombie takes a visible part of the view";
  const float inBeam = body.MeanIn(lit), behindInBeam = body.MeanIn(litEmpty);
  const float inDark = body.MeanIn(dark), behindInDark = body.MeanIn(darkEmpty);
  EXPECT_GT(inBeam, 0.12f) << "plainly visible in the beam";
  EXPECT_GT(inBeam - behindInBeam, 0.06f) << "clearly above what is behind it";
  EXPECT_GT(inBeam, inDark * 2.5f) << "the beam is what shows it";
  EXPECT_LT(std::abs(inDark - behindInDark), 0.05f) << "without the beam, a dim shape at best";
  const Region ground{0.3f, 0.6f, 0.7f, 0.85f};  // where the beam meets the ground ahead
  EXPECT_GT(litEmpty.Luminance(ground), darkEmpty.Luminance(ground) * 2.0f)
      << "switching the light off makes the view markedly darker";
}

TEST_F(NightMapTest, AZombieTouchingThePlayerIsDrawn) {
  SceneObject* zombie = ZombieAhead(0.45f);
  Flashlight(true);
  const Picture touching = Capture();
  zombie->SetActive(false);
  const Picture gone = Capture();
  const Mask body = Differing(touching, gone);
  EXPECT_GT(body.pixels.size(), static_cast<size_t>(touching.width * touching.height / 10))
      << "a body pressed against the player fills much of the view";
}

TEST_F(NightMapTest, TheStoredBrightnessLiftsThePictureWithinAFrame) {
  Flashlight(true);
  const Picture neutral = Capture();
  world.prefs().SetFloat("Brightness", 1.6f);
  const Picture brighter = Capture();
  world.prefs().SetFloat("Brightness", 0.7f);
  const Picture darker = Capture();
  EXPECT_GT(brighter.Luminance(), neutral.Luminance() * 1.3f);
  EXPECT_LT(darker.Luminance(), neutral.Luminance() * 0.85f);
}

class DawnMapTest : public NightMapTest {
 protected:
  int Ambience() const override { return 0; }
};

TEST_F(DawnMapTest, MaximumOptimisationTakesTheShadowsOffTheScreen) {
  // A tall crate a few metres ahead, in the low sun.
  SceneObject& crate = world.CreateObject("Crate");
  auto& shape = crate.AddComponent<MeshRenderer>();
  shape.size = {1.5f, 3.0f, 1.5f};
  shape.material.asset = world.assets().Find("material", "crate_wood");
  glm::vec3 ahead = eye->Forward();
  ahead.y = 0.0f;
  crate.localPosition = eye->Position() + glm::normalize(ahead) * 6.0f + glm::vec3(0.0f, 1.5f - eye->Position().y, 0.0f);
  const Picture shadowed = Capture();
  for (Component* c : world.FindComponents(Light::StaticType())) static_cast<Light*>(c)->shadowStrength = 0.0f;
  const Picture plain = Capture();
  const Mask shadows = Differing(shadowed, plain, 8);
  ASSERT_GT(shadows.pixels.size(), static_cast<size_t>(plain.width * plain.height / 200))
      << "shadows fell somewhere in the view, and are gone";
  EXPECT_GT(shadows.MeanIn(plain), shadows.MeanIn(shadowed) + 0.03f) << "where they fell is lit now";
}

// Standing on the map's centre line and looking down at the lit ground, where a texture's
// edge is magnified into a hard line under the crosshair if it does not tile.
TEST_F(DawnMapTest, NoColumnStepsInBrightnessDownTheMiddle) {
  eye->SetEulerAngles({50, 0, 0});
  for (Component* c : world.FindComponents(Canvas::StaticType())) c->SetEnabled(false);  // the 3D view alone
  const Picture plain = Capture();
  world.FindObject("Camera")->GetComponent<ScreenBlur>()->SetEnabled(true);
  const Picture blurred = Capture();
  for (const Picture* p : {&plain, &blurred}) EXPECT_LT(CentreSeam(*p), 0.001f);
}

}  // namespace
}  // namespace dm::test
