// What a shipped scene puts before the player is drawn: every widget sits under a canvas (the
// interface draws canvases only, so a HUD built without one never shows, as the campaign's
// texts, bars and pause menu did not), and every solid block has a shape to see it by (the
// campaign's road, walls and gates were colliders alone: the player walked through a black void).

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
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

class SceneLooks : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ASSERT_EQ(world.scenes().LoadSceneNow(GetParam()), ""); }
  World world;
};

TEST_P(SceneLooks, WidgetsSitUnderACanvas) {
  for (const auto& o : world.Objects())
    if (IsWidget(*o)) EXPECT_NE(o->GetComponentInParent<Canvas>(), nullptr) << "'" << o->name << "' is drawn by no canvas";
}

TEST_P(SceneLooks, SolidBlocksAreSeen) {
  for (const auto& o : world.Objects()) {
    const BoxCollider* box = o->GetComponent<BoxCollider>();
    if (box && !box->isTrigger)
      EXPECT_NE(o->GetComponent<MeshRenderer>(), nullptr) << "'" << o->name << "' blocks the way unseen";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneLooks,
                         ::testing::Values("Language", "MENU", "Campaña", "Conexion", "Wiki", "Halloween", "SnowMap",
                                           "Underworld"),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace dm
