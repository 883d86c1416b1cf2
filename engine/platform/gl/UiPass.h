#pragma once
// Draws the widgets of every enabled canvas over the picture, in the canvases' order: text,
// images and filled bars, buttons with their hover, pressed and keyboard-selected looks,
// sliders, toggles, dropdowns (the open list on top of everything) and input fields with a
// caret. Quads collect into one vertex buffer and go out in a draw call per texture run.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/gl/FontAtlas.h"
#include "engine/platform/gl/GlProgram.h"
#include "engine/platform/gl/GlStats.h"

namespace dm {

class World;
class Canvas;
class GlResources;
struct UiNode;

class UiPass {
 public:
  UiPass(GlResources& resources, const std::string& fontFile, ShaderDialect dialect = ShaderDialect::Desktop330);
  ~UiPass();
  const std::string& error() const { return error_; }

  // Collects the quads of every canvas (CPU only), then draws them.
  void Prepare(World& world, int width, int height);
  void Draw(int width, int height, GlStats& stats);

 private:
  struct Vertex {
    glm::vec2 position, uv;
    glm::vec4 color;
  };
  struct Run {
    GLuint texture;
    size_t first, count;
  };

  void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  void Frame(glm::vec2 min, glm::vec2 max, float thickness, glm::vec4 color);
  void Textured(GLuint texture, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);
  void Label(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels, glm::vec4 color, bool centred);
  void Widget(World& world, Canvas& canvas, const UiNode& node, float scale);
  void OpenList(Canvas& canvas, float scale);

  GlResources& resources_;
  std::string error_;
  FontAtlas font_;
  GLuint fontTexture_ = 0, vao_ = 0, buffer_ = 0;
  size_t bufferCapacity_ = 0;
  GlProgram program_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  float time_ = 0.0f;
};

}  // namespace dm
