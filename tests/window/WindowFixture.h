#pragma once
// A World shown in a real window, for the windowed tests: a frame runs the events, the
// world's step and the drawing exactly as the game's windowed loop does.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/FrameRenderer.h"
#include "engine/platform/PlatformHost.h"

namespace dm::test {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string error = host.Open(world, options);
    ASSERT_EQ(error, "");
    // The display's own first events (the window mapped, the pointer over it) come first, so
    // that a test's synthetic events are the last word.
    Frame(2);
  }
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      host.BeginFrame(world);
      world.Step(1.0f / 60.0f);
      host.EndFrame(world);
    }
  }
  // The picture of the world as it is now: RGBA8, top row first.
  std::vector<uint8_t> Pixels(int& width, int& height) { return host.Capture(world, width, height); }
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  PlatformOptions options;
  World world;
  PlatformHost host;
};

}  // namespace dm::test
