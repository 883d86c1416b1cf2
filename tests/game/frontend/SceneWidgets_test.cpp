// Every widget a shipped scene holds sits under a canvas: the interface draws canvases only,
// so a HUD built without one never shows (the campaign's texts, bars and pause menu did not).

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/world/World.h"

namespace dm {
namespace {

bool IsWidget(const SceneObject& o) {
  return o.GetComponent<Text>() || o.GetComponent<Image>() || o.GetComponent<Button>() ||
         o.GetComponent<Slider>() || o.GetComponent<Toggle>() || o.GetComponent<Dropdown>() ||
         o.GetComponent<InputField>();
}

class SceneWidgets : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneWidgets, SitUnderACanvas) {
  World world;
  ASSERT_EQ(world.scenes().LoadSceneNow(GetParam()), "");
  for (const auto& o : world.Objects())
    if (IsWidget(*o)) EXPECT_NE(o->GetComponentInParent<Canvas>(), nullptr) << "'" << o->name << "' is drawn by no canvas";
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneWidgets,
                         ::testing::Values("Language", "MENU", "Campaña", "Conexion", "Wiki", "Halloween", "SnowMap",
                                           "Underworld"),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace dm
