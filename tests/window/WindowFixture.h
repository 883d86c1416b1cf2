#pragma once
// A World shown in a real window, for the windowed tests: a frame runs the events, the
// world's step and the drawing exactly as the game's windowed loop does.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/render/Display.h"
#include <vector>

#include "Picture.h"
#include "engine/world/World.h"
#include "engine/platform/FrameRenderer.h"
#include "engine/platform/PlatformHost.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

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
  Picture Capture() {
    Picture p;
    p.rgba = host.Capture(world, p.width, p.height);
    return p;
  }
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // Loads a scene of the game and lets it settle (its start, its first layout).
  void Load(const std::string& scene, int frames = 3) {
    ASSERT_EQ(world.scenes().LoadSceneNow(scene), "");
    Frame(frames);
  }
  // Where a widget's centre is in window coordinates (top left origin), as the canvas that
  // holds it lays it out; (-1, -1) when it is not on a canvas.
  glm::vec2 WindowPointOf(const std::string& objectName) {
    SceneObject* object = world.FindObjectIncludingInactive(objectName);
    for (const SceneObject* o = object ? object->Parent() : nullptr; o; o = o->Parent())
      if (Canvas* canvas = o->GetComponent<Canvas>())
        if (const UiNode* node = canvas->NodeOf(object)) {
          const Display& d = world.display();
          return node->rect.Center() * CanvasScale(d.width, d.height);
        }
    return {-1.0f, -1.0f};
  }
  // A player's click: the pointer moves there, the left button goes down and comes up; one
  // more frame lays out what the click changed.
  void Click(glm::vec2 windowPoint) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(windowPoint.x);
    e.motion.y = static_cast<int>(windowPoint.y);
    Push(e);
    Frame();
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event b{};
      b.type = type;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      b.button.x = e.motion.x;
      b.button.y = e.motion.y;
      Push(b);
      Frame();
    }
    Frame();
  }

  PlatformOptions options;
  World world;
  PlatformHost host;
};

}  // namespace dm::test
