#include "engine/ui/ImmediateGui.h"

#include <filesystem>

#include <imgui.h>

#include "engine/scene/WorldServices.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"

namespace dm {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Latin with its extensions, Greek, Cyrillic, punctuation and currency signs, the box.
constexpr ImWchar kMissingGlyph = 0x25A1;
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2000, 0x206F,
                                    0x20A0, 0x20CF, kMissingGlyph, kMissingGlyph, 0};

// The keys ImGui needs for editing text, as the virtual input names them.
struct KeyName {
  ImGuiKey key;
  const char* name;
};
constexpr KeyName kKeys[] = {{ImGuiKey_Tab, "tab"},          {ImGuiKey_LeftArrow, "left"},
                             {ImGuiKey_RightArrow, "right"}, {ImGuiKey_UpArrow, "up"},
                             {ImGuiKey_DownArrow, "down"},   {ImGuiKey_Home, "home"},
                             {ImGuiKey_End, "end"},          {ImGuiKey_Delete, "delete"},
                             {ImGuiKey_Backspace, "backspace"}, {ImGuiKey_Enter, "return"},
                             {ImGuiKey_Escape, "escape"},    {ImGuiKey_Space, "space"}};

}  // namespace

ImmediateGui::ImmediateGui() = default;

ImmediateGui::~ImmediateGui() {
  if (context_) ImGui::DestroyContext(context_);
}

void ImmediateGui::MakeCurrent() const { ImGui::SetCurrentContext(context_); }

void ImmediateGui::BeginFrame(WorldServices& world) {
  if (!context_) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the GUI is stored between runs
    io.LogFilename = nullptr;
    // The packaged font draws what players type into names and chat lines: Latin with its
    // accents, Greek, Cyrillic; without it ImGui's own font still draws the ASCII part.
    ImFont* font = nullptr;
    if (std::filesystem::exists(kFontFile)) font = io.Fonts->AddFontFromFileTTF(kFontFile, 18.0f, nullptr, kGlyphRanges);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    // A letter the font lacks draws as a box, which a player sees is missing, not as '?'.
    if (font)
      if (const ImFontGlyph* box = font->FindGlyphNoFallback(kMissingGlyph)) {
        font->FallbackGlyph = box;
        font->FallbackChar = kMissingGlyph;
      }
    for (size_t i = 0; i < std::size(kKeys); ++i) io.KeyMap[kKeys[i].key] = static_cast<int>(i);
    if (previous) ImGui::SetCurrentContext(previous);
  }
  MakeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  const Display& display = world.display();
  const Input& input = world.input();
  io.DisplaySize = ImVec2(static_cast<float>(display.width), static_cast<float>(display.height));
  io.DeltaTime = world.time().unscaledDeltaTime > 0.0f ? world.time().unscaledDeltaTime : 1.0f / 60.0f;
  // ImGui's origin is the top left; the virtual input's is the bottom left.
  io.MousePos = ImVec2(input.mousePosition.x, static_cast<float>(display.height) - input.mousePosition.y);
  io.MouseDown[0] = input.GetKey("mouse 0");
  io.MouseDown[1] = input.GetKey("mouse 1");
  for (size_t i = 0; i < std::size(kKeys); ++i) io.KeysDown[i] = input.GetKey(kKeys[i].name);
  io.KeyShift = input.GetKey("left shift") || input.GetKey("right shift");
  io.KeyCtrl = input.GetKey("left ctrl") || input.GetKey("right ctrl");
  if (!input.inputString.empty()) io.AddInputCharactersUTF8(input.inputString.c_str());
  ImGui::NewFrame();
  inFrame_ = true;
}

void ImmediateGui::EndFrame() {
  if (!inFrame_) return;
  MakeCurrent();
  ImGui::Render();
  inFrame_ = false;
}

ImDrawData* ImmediateGui::LastFrame() const {
  if (!context_) return nullptr;
  MakeCurrent();
  return ImGui::GetDrawData();
}

}  // namespace dm
