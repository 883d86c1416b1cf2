#pragma once
// Turns the widgets of every shown canvas into the interface quads of a frame, in the
// canvases' order: text, images and filled bars, buttons with their hover, pressed and
// keyboard-selected looks, sliders, toggles, dropdowns (the open list on top of everything)
// and input fields with a caret. The look of the interface is decided here: dark panels with
// a blood-red accent. It also hands on the immediate GUI's frame. Plain CPU work; the backend
// only uploads what it is given.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/FrameView.h"
#include "engine/render/InterfaceSource.h"

namespace dm {

class Canvas;
struct UiNode;

class InterfacePainter : public InterfaceSource {
 public:
  // The quads of every shown canvas, in the canvases' order, at the view's width.
  void Paint(WorldServices& world, const FontAtlas& font, FrameView& view) override;

 private:
  void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  void Frame(glm::vec2 min, glm::vec2 max, float thickness, glm::vec4 color);
  void Textured(bool font, const Asset* picture, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                glm::vec4 color);
  void Label(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels, glm::vec4 color, bool centred);
  void Widget(Canvas& canvas, const UiNode& node, float scale);
  void OpenList(Canvas& canvas, float scale);
  // A line of text on a dark strip at the top left, over everything else: what the program
  // says about the run itself (a replay's frame, speed and pause).
  void Caption(const std::string& text);

  const FontAtlas* font_ = nullptr;
  InterfaceQuads* out_ = nullptr;
  float time_ = 0.0f;
};

}  // namespace dm
