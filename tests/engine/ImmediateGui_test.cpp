// The immediate GUI runs inside the frame with or without a window: a component's OnGui
// builds widgets that the virtual input's pointer uses, and the font carries Spanish.

#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/ImmediateGui.h"

namespace dm::test {

// A chat box in miniature: a send button at a fixed place.
class GuiSendBox : public Component {
  DM_COMPONENT(GuiSendBox)
 public:
  int sent = 0;
  void OnGui() override {
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("Chat", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorPos(ImVec2(10, 10));
    if (ImGui::Button("Enviar", ImVec2(100, 40))) ++sent;
    ImGui::End();
  }
};
void GuiSendBox::Reflect(TypeBuilder<GuiSendBox>&) {}
DM_REGISTER_COMPONENT(GuiSendBox)

namespace {

TEST(ImmediateGuiTest, AHookDrawsAndIsClickedWithoutAWindow) {
  World world;
  world.display().SetResolution(800, 600, false);
  auto& box = world.CreateObject("Chat").AddComponent<GuiSendBox>();
  // The button spans 110..210 x 110..150 from the top left; the input's origin is the bottom left.
  world.input().mousePosition = {150.0f, 600.0f - 130.0f};
  auto frame = [&](bool down) {
    world.input().SetKey("mouse 0", down);
    world.Step(1.0f / 60.0f);
  };
  frame(false);
  frame(true);
  frame(false);
  EXPECT_EQ(box.sent, 1);
  ImDrawData* drawn = world.gui().LastFrame();
  ASSERT_NE(drawn, nullptr);
  EXPECT_GT(drawn->TotalVtxCount, 0);

  world.gui().MakeCurrent();
  const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  for (ImWchar c : {u'á', u'é', u'í', u'ó', u'ú', u'ñ', u'ü', u'¡', u'¿'})
    EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << static_cast<int>(c);
}

// What players type into names and chat lines: Greek and Cyrillic have glyphs of their own;
// a letter the font lacks draws as a box, not as '?'.
TEST(ImmediateGuiTest, TheFontDrawsGreekAndCyrillicAndABoxForTheRest) {
  World world;
  world.Step(1.0f / 60.0f);
  world.gui().MakeCurrent();
  const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  for (ImWchar c : {u'Ж', u'я', u'Ω', u'λ', u'Ł', u'€'}) EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << static_cast<int>(c);
  const ImFontGlyph* missing = font->FindGlyph(u'中');
  ASSERT_NE(missing, nullptr);
  EXPECT_NE(missing, font->FindGlyphNoFallback(u'?'));
  EXPECT_EQ(missing, font->FindGlyphNoFallback(0x25A1));
}

}  // namespace
}  // namespace dm::test
