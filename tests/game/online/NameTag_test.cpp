// A name tag is drawn over the head of the avatar it sits on, as the screen shows it: centred
// above the anchor's projection, in bold green, and not at all when the head is behind the view.

#include <gtest/gtest.h>

#include <algorithm>

#include "OnlineWorlds.h"
#include "engine/net/NetClient.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/GuiCanvas.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"
#include "game/online/PlayerNameGUI.h"
#include "game/player/PlayerFieldOfView.h"

namespace dm {
namespace {

class NameTag : public ::testing::Test {
 protected:
  NameTag() {
    SceneObject& view = world.CreateObject("Main Camera");
    camera = &view.AddComponent<Camera>();
    view.AddComponent<PlayerFieldOfView>();
    SceneObject& avatar = world.CreateObject("Other Player");
    head = &world.CreateObject("NameTag", &avatar);
    tag = &avatar.AddComponent<PlayerNameGUI>();
    tag->pos = Ref<SceneObject>(head);
    world.Step(1.0f / 60.0f);
    // Outside a room this world owns the avatar, so the tag hid itself; show it as another
    // player's would be.
    tag->SetEnabled(true);
    tag->pname = "Dos";
  }
  std::vector<GuiItem> Labels() {
    world.Step(1.0f / 60.0f);
    std::vector<GuiItem> out;
    for (const GuiItem& item : world.canvas().Items())
      if (item.kind == GuiItem::Kind::Label) out.push_back(item);
    return out;
  }

  World world;
  Camera* camera = nullptr;
  SceneObject* head = nullptr;
  PlayerNameGUI* tag = nullptr;
};

TEST_F(NameTag, SitsCentredAboveTheHeadInBoldGreen) {
  head->SetPosition({0.0f, 0.0f, 10.0f});  // straight ahead: the middle of the screen
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  const GuiItem& label = labels[0];
  const Display& display = world.display();
  EXPECT_EQ(label.text, "Dos");
  EXPECT_TRUE(label.style.bold);
  EXPECT_EQ(label.style.color, Color(0, 1, 0, 1));
  EXPECT_EQ(label.style.align, GuiAlign::LowerCenter);
  EXPECT_NEAR(label.rect.x + label.rect.width / 2, display.width / 2.0f, 0.5f);
  // Its lower edge, where the text sits, is 60 pixels above the head.
  EXPECT_NEAR(label.rect.y + label.rect.height, display.height / 2.0f - 60.0f, 0.5f);
}

TEST_F(NameTag, IsNotDrawnForAHeadBehindTheView) {
  head->SetPosition({0.0f, 0.0f, -10.0f});
  EXPECT_TRUE(Labels().empty());
}

// The player's field of view widens the frame: the camera follows the stored choice (within
// 60 to 100 degrees) in the frame it changes, and a head off to the side is drawn nearer the
// middle, its tag with it.
TEST_F(NameTag, FollowsTheChosenFieldOfView) {
  head->SetPosition({3.0f, 0.0f, 10.0f});
  const float middle = world.display().width / 2.0f;
  auto offCentre = [&] {
    const auto labels = Labels();
    return labels.empty() ? -1.0f : labels[0].rect.x + labels[0].rect.width / 2 - middle;
  };
  const float narrow = offCentre();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
  world.prefs().SetFloat(PrefKeys::FieldOfView, 100.0f);
  const float wide = offCentre();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 100.0f);
  EXPECT_GT(narrow, 0.0f);
  EXPECT_LT(wide, narrow * 0.7f);
  EXPECT_NEAR(wide, camera->WorldToScreenPoint(head->Position()).x - middle, 0.5f);
  world.prefs().SetFloat(PrefKeys::FieldOfView, 170.0f);
  Labels();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 100.0f);
}

// The avatar's own tag point sits a hand's breadth over the top of its head, wherever the
// template puts its origin: a point well above it floats the name in the sky at close range.
TEST(NameTagPoint, SitsJustAboveTheShippedAvatarsHead) {
  World world;
  SceneObject* avatar = world.Instantiate("Player", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ASSERT_NE(avatar, nullptr);
  const SceneObject* point = avatar->FindChild("NameTag");
  const SceneObject* head = avatar->FindChild("Body/Hips/Spine/Head");
  ASSERT_NE(point, nullptr);
  ASSERT_NE(head, nullptr);
  // The skull rises 0.31 above the neck joint its limb object turns about.
  const float headTop = head->Position().y + 0.31f;
  EXPECT_GT(point->Position().y, headTop);
  EXPECT_LT(point->Position().y, headTop + 0.5f);
}

// Two players who typed the same nickname: each sees the other's tag under the name the room
// knows him by, the second with his suffix.
TEST(NameTagOnline, ShowsTheSuffixedNameOfASecondPlayerOfTheSameName) {
  testing::OnlineWorlds net(2);
  for (size_t i = 0; i < 2; ++i) {
    World& w = net[i];
    w.net().SetNickName("Dos");
    ASSERT_TRUE(w.net().ConnectUsingSettings("v1.5"));
    ASSERT_TRUE(net.FramesUntil([&] { return w.net().InLobby(); }));
    if (i == 0)
      w.net().CreateRoom("Room");
    else
      w.net().JoinRoom("Room");
    ASSERT_TRUE(net.FramesUntil([&] { return w.net().InRoom(); }));
  }
  // Both in the room before the map: each avatar is made where the other can see it.
  for (size_t i = 0; i < 2; ++i) ASSERT_EQ(net[i].scenes().LoadSceneNow("Wiki"), "");
  auto othersTag = [](World& w) {
    for (Component* c : w.FindComponents(PlayerNameGUI::StaticType(), true)) {
      auto* tag = static_cast<PlayerNameGUI*>(c);
      if (!w.netBridge().IsMine(tag->object())) return tag->pname;
    }
    return std::string("(no other tag)");
  };
  EXPECT_TRUE(net.FramesUntil([&] { return othersTag(net[0]) == "Dos (2)"; }, 200)) << othersTag(net[0]);
  EXPECT_TRUE(net.FramesUntil([&] { return othersTag(net[1]) == "Dos"; }, 200)) << othersTag(net[1]);
}

}  // namespace
}  // namespace dm
