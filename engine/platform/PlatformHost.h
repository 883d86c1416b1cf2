#pragma once
// The real backends of one World: the window and its renderer, keyboard, mouse, touch and
// gamepad input, and the sound device. The game's windowed loop and the windowed tests drive it:
//
//   host.BeginFrame(world);   // events into the virtual input
//   world.Step(dt);
//   host.EndFrame(world);     // display state to the window, sound to the device, draw, swap
//
// Nothing here is global: a World without a host is the headless game.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SdlGamepad.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SoundDevice.h"
#include "engine/platform/Window.h"

namespace dm {

class World;
class FrameRenderer;
class FrameViewBuilder;

struct PlatformOptions {
  WindowOptions window;
  bool sound = true;
};

class PlatformHost {
 public:
  PlatformHost();
  ~PlatformHost();

  // Opens the window for this world; returns an error text or empty.
  std::string Open(World& world, const PlatformOptions& options);
  void BeginFrame(World& world);
  void EndFrame(World& world);
  // Draws the world as it is now and returns the picture (RGBA8, top row first).
  std::vector<uint8_t> Capture(World& world, int& width, int& height);
  // The same, written as a PNG; returns an error text or empty.
  std::string Screenshot(World& world, const std::string& path);
  bool CloseRequested() const { return window_.CloseRequested(); }

  Window& window() { return window_; }
  FrameRenderer& renderer() { return *renderer_; }
  FrameViewBuilder& frontend() { return *frontend_; }
  SoundDevice& sound() { return sound_; }
  SdlGamepad& gamepads() { return gamepads_; }

 private:
  void Draw(World& world);
  // Sleeps so that frames come no faster than the Display's frame-rate cap.
  void KeepToFrameRateCap(int framesPerSecond);

  Window window_;
  SdlInput input_;
  SdlGamepad gamepads_;
  SoundDevice sound_;
  std::unique_ptr<FrameViewBuilder> frontend_;
  std::unique_ptr<FrameRenderer> renderer_;
  std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace dm
