#pragma once
// The immediate-mode GUI of one world (Dear ImGui). The World opens a GUI frame around the
// components' OnGui hooks, so a hook draws with plain ImGui calls (chat lines, name tags)
// whether or not a window exists: headless, the frame is built and dropped, and a test can
// read what was drawn; in a window, the renderer draws LastFrame() over the scene.
//
// The pointer, buttons and typed text come from the world's virtual input, so the probe and
// the window drive it alike. Each world has its own ImGui context (several worlds share a
// process in tests and --clients runs); the context is made current for the frame.

#include <memory>

struct ImGuiContext;
struct ImDrawData;

namespace dm {

class WorldServices;

class ImmediateGui {
 public:
  ImmediateGui();
  ~ImmediateGui();
  ImmediateGui(const ImmediateGui&) = delete;
  ImmediateGui& operator=(const ImmediateGui&) = delete;

  void BeginFrame(WorldServices& world);
  void EndFrame();
  // What the last frame drew (none before the first); valid until the next BeginFrame.
  ImDrawData* LastFrame() const;
  // Makes this world's context current (for a renderer that draws it).
  void MakeCurrent() const;
  ImGuiContext* Context() const { return context_; }

 private:
  ImGuiContext* context_ = nullptr;
  bool inFrame_ = false;
};

}  // namespace dm
