#pragma once
// The seam between the window and whatever draws into it.
//
// The window (engine/platform/Window) owns the SDL window and its OpenGL 3.3 core context.
// The game's windowed loop (apps/dreadmoor/WindowedRun) does, every frame:
//
//   1. Window::PumpEvents: each SDL event goes first to FrameRenderer::OnEvent (the immediate
//      GUI and the widget interaction); an event it returns true for is not seen by the game's
//      virtual input. The rest become keys, mouse, text and touches of World::input().
//   2. the World steps (the session's frame);
//   3. Window::ApplyDisplay: resolution, full screen, cursor lock of World::display() reach
//      the window;
//   4. FrameRenderer::Render(world, width, height) with the drawable's size in pixels, the
//      context current and the default framebuffer bound;
//   5. Window::Present swaps the buffers (vsync paces the loop).
//
// A screenshot (--screenshot FILE, the probe's `screenshot FILE`) calls ReadPixels right after
// Render, before the swap: tightly packed RGBA8 rows, top row first.
//
// CreateFrameRenderer (FrameRendererFactory.cpp) makes the game's renderer; it is the one
// place that names the concrete class. Link what the renderer needs to dreadmoor_platform
// (engine/platform/CMakeLists.txt); stb comes from Debian's libstb (PkgConfig::STB), whose
// library holds the implementations, so no source defines STB_*_IMPLEMENTATION.

#include <cstdint>
#include <memory>
#include <vector>

union SDL_Event;

namespace dm {

class World;

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Draws one frame of the world into the current framebuffer.
  virtual void Render(World& world, int width, int height) = 0;
  // The framebuffer just drawn, as RGBA8, top row first; sets its size.
  virtual std::vector<uint8_t> ReadPixels(int& width, int& height) = 0;
  // An SDL event before the game's input sees it; true keeps it from the game.
  virtual bool OnEvent(World&, const SDL_Event&) { return false; }
};

// The game's renderer, created with the window's context current.
std::unique_ptr<FrameRenderer> CreateFrameRenderer();

// Reads the current framebuffer (GL_RGBA, GL_UNSIGNED_BYTE), flipped to top row first.
std::vector<uint8_t> ReadFramebuffer(int width, int height);

}  // namespace dm
