#pragma once
// The seam between the window and whatever draws into it.
//
// The window (engine/platform/Window) owns the SDL window and its OpenGL 3.3 core context.
// PlatformHost (engine/platform/PlatformHost) runs the real backends of the game's first
// World around every step of the session (apps/dreadmoor/GameSession::Step):
//
//   1. PlatformHost::BeginFrame: each SDL event is seen by the Window first (it keeps only
//      Alt+Return for itself, and follows resizes and the focus), then by
//      FrameRenderer::OnEvent (the immediate GUI); an event that returns true there is not
//      seen by the game's virtual input. The rest become keys, mouse, text and touches of
//      World::input();
//   2. the World steps;
//   3. PlatformHost::EndFrame: the sound device follows the audio sources; Window::ApplyDisplay
//      brings resolution, full screen, cursor lock and sleep time-out of World::display() to
//      the window; the frontend (engine/render/FrameViewBuilder) reads the world into a
//      FrameView at the drawable's size in pixels, and FrameRenderer::Render(view) draws it
//      with the context current and the default framebuffer bound; the buffers swap (vsync
//      paces an open-ended game). A renderer sees the frame view, never the World.
//
// A screenshot (--screenshot FILE, the probe's `screenshot FILE`, the windowed tests'
// Capture) renders the world as it is and calls ReadPixels before any swap: tightly packed
// RGBA8 rows, top row first.
//
// CreateFrameRenderer (FrameRendererFactory.cpp) makes the game's renderer, with the folder
// its models and pictures are read from and the log its errors go to; it is the one place
// that names the concrete class. Link what the renderer needs to dreadmoor_platform
// (engine/platform/CMakeLists.txt); stb comes from Debian's libstb (PkgConfig::STB), whose
// library holds the implementations, so no source defines STB_*_IMPLEMENTATION.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace dm {

class World;
class Log;
struct FrameView;

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Draws one frame into the current framebuffer, at the view's size.
  virtual void Render(const FrameView& view) = 0;
  // The framebuffer just drawn, as RGBA8, top row first; sets its size.
  virtual std::vector<uint8_t> ReadPixels(int& width, int& height) = 0;
  // An SDL event before the game's input sees it; true keeps it from the game.
  virtual bool OnEvent(World&, const SDL_Event&) { return false; }
};

// The game's renderer, created with the window's context current.
std::unique_ptr<FrameRenderer> CreateFrameRenderer(const std::string& assetsDir, Log& log);

// Reads the current framebuffer (GL_RGBA, GL_UNSIGNED_BYTE), flipped to top row first.
std::vector<uint8_t> ReadFramebuffer(int width, int height);

}  // namespace dm
