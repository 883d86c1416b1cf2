/*
 * Ties one world to the window, renderer, input devices and sound. Open must succeed before frames
 * are run or captured, since it creates the renderer and frontend they use. BeginFrame then drains
 * the SDL queue into the world's input, and EndFrame sends the world's state out to the devices
 * and paces the loop. Capture and Screenshot share Draw with EndFrame but do not present the
 * picture.
 */
#include "engine/platform/PlatformHost.h"

#include <chrono>
#include <thread>

#include <SDL.h>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/Display.h"
#include "engine/render/FrameViewBuilder.h"
#include "engine/ui/InterfacePainter.h"

namespace dm {
namespace {
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Defined here because the header only declares the renderer and frontend types, and their
// unique_ptr members need the complete types to be destroyed.
PlatformHost::PlatformHost() = default;

PlatformHost::~PlatformHost() {
  renderer_.reset();  // its GL objects go while the context still exists
}

std::string PlatformHost::Open(World& world, const PlatformOptions& options) {
  WindowOptions wo = options.window;
  const Display& display = world.display();
  wo.width = display.width;
  wo.height = display.height;
  wo.fullScreen = wo.fullScreen || display.fullScreen;
  wo.multisamples = display.CurrentQuality().antiAliasing;
  // A failed window ends Open with its error; frontend, gamepad and sound errors further down are
  // only logged.
  if (auto e = window_.Open(wo); !e.empty()) return e;
  renderer_ = CreateFrameRenderer(world.assetsDir(), world.log());
  frontend_ = std::make_unique<FrameViewBuilder>(kFontFile, std::make_unique<InterfacePainter>());
  if (!frontend_->error().empty()) world.log().Line("Render error: " + frontend_->error());
  world.display().fullScreen = wo.fullScreen;
  world.display().vsync = window_.vsync();
  window_.Size(world.display().width, world.display().height);
  window_.ReadDisplayModes(world.display());
  if (auto e = gamepads_.Open(); !e.empty()) world.log().Line("Gamepads: " + e + "; the keyboard and mouse play");
  if (options.sound)
    if (auto e = sound_.Open(); !e.empty()) world.log().Line("Audio: " + e + "; the game plays on without sound");
  return {};
}

void PlatformHost::BeginFrame(World& world) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (window_.HandleEvent(event, world.display())) continue;
    if (renderer_->OnEvent(world, event)) continue;
    if (gamepads_.HandleEvent(event, world.input())) continue;
    int w = 0, h = 0;
    window_.Size(w, h);
    input_.HandleEvent(event, world.input(), world.display(), w, h);
  }
  // Published once the queue is empty, so several motions of a finger within a frame reach the
  // game as one touch.
  input_.PublishTouches(world.input());
}

void PlatformHost::Draw(World& world) {
  // Comes before the size is read, so that the view is built for the window as the display now
  // wants it.
  window_.ApplyDisplay(world.display());
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  renderer_->Render(frontend_->Build(world, w, h));
}

void PlatformHost::EndFrame(World& world) {
  gamepads_.Rumble(world.input());
  sound_.Sync(world);
  Draw(world);
  window_.Present();
  KeepToFrameRateCap(world.display().frameRateCap);
}

// Keeps a deadline in nextFrame_ and moves it on by one period per frame, so time spent working
// counts towards the period. With a cap of 50 the period is 20 ms: a frame finished 5 ms past its
// deadline does not sleep, and the next deadline is still 20 ms after the missed one.
void PlatformHost::KeepToFrameRateCap(int framesPerSecond) {
  const auto now = std::chrono::steady_clock::now();
  // Zero or less means no cap; the deadline follows the clock so that a cap set later starts from
  // a current time.
  if (framesPerSecond <= 0) {
    nextFrame_ = now;
    return;
  }
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / framesPerSecond));
  // After a stall the pace starts again from now instead of rushing to catch up.
  if (nextFrame_ < now - period) nextFrame_ = now;
  std::this_thread::sleep_until(nextFrame_);
  nextFrame_ += period;
}

std::vector<uint8_t> PlatformHost::Capture(World& world, int& width, int& height) {
  // The back buffer is read before any swap: after one, its content is undefined.
  Draw(world);
  return renderer_->ReadPixels(width, height);
}

std::string PlatformHost::Screenshot(World& world, const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = Capture(world, w, h);
  return WritePng(path, std::move(pixels), w, h);
}

}  // namespace dm
