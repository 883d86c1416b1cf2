#pragma once
// Where every widget of a canvas is, in interface units (origin at the top left, y down).
// The canvas's interaction and the renderer both read this one layout, so what a player
// clicks is exactly what is drawn.
//
// Placement: a widget with a WidgetRect goes where it says. Other children flow: objects that
// hold only other objects fill their parent; widgets take their natural size and stack in
// centred columns (a new column when one is full). A GridLayout puts its children in cells.

#include <vector>

#include <glm/vec2.hpp>

namespace dm {

class SceneObject;

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
};

struct UiNode {
  SceneObject* object = nullptr;
  UiRect rect;
  int depth = 0;  // 0 for the canvas's own children
};

// Interface units are pixels of a 1280 x 720 screen; other screens scale by the smaller ratio.
inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;
float CanvasScale(int screenWidth, int screenHeight);

// The active objects under `root` (not root itself) in drawing order: parents before their
// children, earlier siblings below later ones.
std::vector<UiNode> LayoutCanvas(const SceneObject& root, glm::vec2 canvasSize);

// The size a widget takes when it flows (it has no WidgetRect).
glm::vec2 NaturalSize(const SceneObject& object, float availableWidth);

}  // namespace dm
