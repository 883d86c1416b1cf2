// What a player sees, read back from the window: the menu is drawn with its title, the
// language shows in the picture, a night map is dark until the flashlight lights the middle
// of the view, the hurt blur softens the picture, and a click on a drawn button runs it.

#include <algorithm>
#include <cmath>

#include "WindowFixture.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/ScreenBlur.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace dm::test {
namespace {

// A picture read back from the window, with the few measures the tests need.
struct Picture {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;

  float Luma(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
  }
  // Mean brightness of a region given in fractions of the picture (0..1, top left origin).
  float Mean(float x0, float y0, float x1, float y1) const {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n) sum += Luma(x, y);
    return n ? static_cast<float>(sum / n) : 0.0f;
  }
  // How sharp a region is: the mean brightness step between neighbouring pixels, leaving out
  // the steps of a level or two that the picture's dither makes everywhere.
  float Detail(float x0, float x1) const {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = std::max(1, static_cast<int>(x0 * width)); x < static_cast<int>(x1 * width); ++x, ++n)
        if (const float step = std::abs(Luma(x, y) - Luma(x - 1, y)); step > 2.5f / 255.0f) sum += step;
    return n ? static_cast<float>(sum / n) : 0.0f;
  }
  size_t DistinctColours() const {
    std::vector<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
      seen.push_back(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    std::sort(seen.begin(), seen.end());
    return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
  }
};

class RenderTest : public WindowTest {
 protected:
  Picture Shot() {
    Picture p;
    p.rgba = Pixels(p.width, p.height);
    return p;
  }
  void LoadMenu(int language) {
    world.prefs().SetInt("LanguajeID", language);
    ASSERT_EQ(world.scenes().LoadSceneNow("MENU"), "");
    Frame(3);
  }
  // The window pixel rectangle of a widget, as fractions of the picture.
  UiRect Fractions(const char* name) {
    SceneObject* o = world.FindObject(name);
    Canvas* canvas = o ? o->GetComponentInParent<Canvas>() : nullptr;
    const UiNode* node = canvas ? (canvas->Layout(), canvas->NodeOf(o)) : nullptr;
    if (!node) return {};
    const glm::vec2 size = canvas->Size();
    return {node->rect.min / size, node->rect.size / size};
  }
};

TEST_F(RenderTest, TheMenuIsDrawnWithItsTitle) {
  LoadMenu(0);
  const Picture menu = Shot();
  EXPECT_GT(menu.DistinctColours(), 50u) << "a menu, not a flat colour";
  const UiRect title = Fractions("Title");
  ASSERT_GT(title.size.x, 0.0f);
  // Letters: the title's box holds both bright strokes and the darker ground between them.
  float brightest = 0.0f, darkest = 1.0f;
  for (int y = static_cast<int>(title.min.y * menu.height); y < static_cast<int>(title.Max().y * menu.height); ++y)
    for (int x = static_cast<int>(title.min.x * menu.width); x < static_cast<int>(title.Max().x * menu.width); ++x) {
      brightest = std::max(brightest, menu.Luma(x, y));
      darkest = std::min(darkest, menu.Luma(x, y));
    }
  EXPECT_GT(brightest - darkest, 0.4f) << "text where the title is";
}

TEST_F(RenderTest, TheLanguageShowsInThePicture) {
  std::vector<uint8_t> pictures[2];
  for (int language : {0, 1}) {
    LoadMenu(language);
    // The single-player panel: its difficulty label is "Dificultad: Inferior" or "Difficulty: Lower".
    ASSERT_EQ(world.CallMethod(*world.FindObject("MenuManager")->Components().front(), "PlayMaps", {}), "");
    Frame(2);
    pictures[language] = Shot().rgba;
  }
  ASSERT_EQ(pictures[0].size(), pictures[1].size());
  size_t differing = 0;
  for (size_t i = 0; i < pictures[0].size(); i += 4)
    if (std::abs(int(pictures[0][i]) - int(pictures[1][i])) > 40) ++differing;
  EXPECT_GT(differing, 200u) << "the English menu reads differently from the Spanish one";
}

// A night on the moor: a ground and a wall ahead, moonlight, black fog, and the player's
// flashlight on the camera, as the avatar carries it.
class NightTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Display& d = world.display();
    d.renderSettings.fog = true;
    d.renderSettings.fogColor = {0.04f, 0.06f, 0.09f, 1};  // the night's "#0b1018"
    d.renderSettings.fogDensity = 0.15f;
    d.renderSettings.ambientLight = {0.11f, 0.14f, 0.2f, 1};  // "#1c2433"
    d.renderSettings.skybox = "sky_night";
    SceneObject& moon = world.CreateObject("Moon");
    Light& moonlight = moon.AddComponent<Light>();
    moonlight.intensity = 0.6f;
    moonlight.color = {0.56f, 0.65f, 0.85f, 1};
    moon.SetEulerAngles({35, -30, 0});
    // The maps' own surfaces.
    auto surface = [&](const char* name, const char* material, glm::vec3 size, glm::vec3 at) {
      SceneObject& o = world.CreateObject(name);
      auto& shape = o.AddComponent<MeshRenderer>();
      shape.size = size;
      shape.material.asset = world.assets().Find("material", material);
      ASSERT_NE(shape.material.asset, nullptr) << material;
      o.localPosition = at;
    };
    surface("Ground", "ground_dirt", {60, 1, 60}, {0, -0.5f, 0});
    surface("Wall", "wall_stone", {12, 4, 1}, {0, 2, 7});
    SceneObject& eye = world.CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.localPosition = {0, 1.6f, 0};
    SceneObject& lamp = world.CreateObject("Flashlight", &eye);
    flashlight = &lamp.AddComponent<Light>();
    flashlight->kind = Light::Kind::Spot;
    flashlight->intensity = 2.8f;  // the player's beam
    flashlight->range = 28.0f;
    flashlight->spotAngle = 48.0f;
    Frame(2);
  }
  Light* flashlight = nullptr;
};

TEST_F(NightTest, ANightIsDarkAndTheFlashlightLightsTheMiddleOfTheView) {
  flashlight->SetEnabled(false);
  Frame();
  const Picture dark = Shot();
  flashlight->SetEnabled(true);
  Frame();
  const Picture lit = Shot();
  flashlight->SetEnabled(false);
  Frame();
  const Picture darkAgain = Shot();

  EXPECT_LT(dark.Mean(0, 0, 1, 1), 0.15f) << "the night reads as dark";
  const float centreDark = dark.Mean(0.4f, 0.4f, 0.6f, 0.6f), centreLit = lit.Mean(0.4f, 0.4f, 0.6f, 0.6f);
  EXPECT_GT(centreLit, centreDark * 2.0f) << "the flashlight is the light that matters";
  EXPECT_GT(centreLit - centreDark, 0.08f);
  EXPECT_GT(centreLit, lit.Mean(0, 0, 0.1f, 0.1f) * 2.0f) << "its beam is in the middle, not everywhere";
  EXPECT_NEAR(darkAgain.Mean(0.4f, 0.4f, 0.6f, 0.6f), centreDark, 0.01f) << "switched off, it is dark again";
}

TEST_F(NightTest, TheNightsGradingDarkensTheMoonlitGroundWithoutBlottingItOut) {
  flashlight->SetEnabled(false);
  Frame();
  const Picture plain = Shot();
  auto& grading = world.FindObject("Camera")->AddComponent<PostProcessing>();
  grading.profile.asset = world.assets().Find("profile", "pp_full_night");
  ASSERT_NE(grading.profile.asset, nullptr);
  Frame();
  const Picture graded = Shot();
  // The ground in front, lit by the moon and the sky only (the vignette leaves the middle).
  const float before = plain.Mean(0.3f, 0.6f, 0.7f, 0.8f), after = graded.Mean(0.3f, 0.6f, 0.7f, 0.8f);
  EXPECT_LT(after, before) << "the night's profile darkens";
  EXPECT_GT(after, before * 0.4f) << "but the ground still shows";
}

TEST_F(RenderTest, TheHurtBlurSoftensThePicture) {
  LoadMenu(0);
  auto& blur = world.FindObject("Main Camera")->AddComponent<ScreenBlur>();
  blur.SetEnabled(false);
  Frame();
  const Picture sharp = Shot();
  blur.SetEnabled(true);
  Frame();
  const Picture blurred = Shot();
  // The moor right of the buttons (the widgets are drawn over the blur, sharp as ever).
  EXPECT_LT(blurred.Detail(0.45f, 1.0f), sharp.Detail(0.45f, 1.0f) * 0.7f);
  EXPECT_NEAR(blurred.Mean(0, 0, 1, 1), sharp.Mean(0, 0, 1, 1), 0.03f) << "softer, not darker or brighter";
}

TEST_F(RenderTest, AClickOnADrawnButtonRunsItsAction) {
  LoadMenu(1);
  const UiRect settings = Fractions("BT_Settings");
  ASSERT_GT(settings.size.x, 0.0f);
  int w = 0, h = 0;
  host.window().Size(w, h);
  const glm::vec2 at = settings.Center() * glm::vec2(w, h);
  SDL_Event move{}, down{}, up{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = static_cast<int>(at.x);
  move.motion.y = static_cast<int>(at.y);
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = move.motion.x;
  down.button.y = move.motion.y;
  up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  Push(move);
  Push(down);
  Frame();
  Push(up);
  Frame();
  ASSERT_NE(world.FindObject("settings"), nullptr) << "the settings panel opened";
  EXPECT_EQ(world.FindObject("menu"), nullptr);
}

}  // namespace
}  // namespace dm::test
