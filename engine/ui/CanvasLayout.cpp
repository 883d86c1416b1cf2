/*
 * Computes the rectangle of every active object under a root, in drawing order. For each parent,
 * Children gives the active children their slots: from a WidgetRect, a grid cell, the whole parent
 * rectangle, or an empty slot that Flow fills once the flowing siblings are known. It then appends
 * each child and goes down into it, so a parent's rectangle is final before its children are
 * placed. Sizes for flowing widgets come from NaturalSize.
 */
#include "engine/ui/CanvasLayout.h"

#include <algorithm>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetRect.h"

namespace dm {
namespace {

constexpr float kSpacing = 8.0f;
constexpr float kMargin = 24.0f;

size_t CodePoints(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool IsWidget(const SceneObject& o) {
  return o.GetComponent<Text>() || o.GetComponent<Button>() || o.GetComponent<Slider>() ||
         o.GetComponent<Toggle>() || o.GetComponent<Dropdown>() || o.GetComponent<InputField>() ||
         o.GetComponent<Image>();
}

UiRect Placed(const WidgetRect& r, const UiRect& parent) {
  // When stretching, position is a margin on both sides: (10, 20) in a 400 x 300 parent leaves 380
  // x 260.
  if (r.stretch) return {parent.min + r.position, glm::max(parent.size - 2.0f * r.position, glm::vec2(0.0f))};
  const glm::vec2 at = parent.min + r.anchor * parent.size + r.position;
  // With anchor and pivot at 0.5 and no offset, a 200 x 100 widget in 1280 x 720 starts at (540,
  // 310).
  return {at - r.pivot * r.size, r.size};
}

class Layouter {
 public:
  explicit Layouter(std::vector<UiNode>& out) : out_(out) {}

  void Children(const SceneObject& parent, const UiRect& rect, int depth) {
    std::vector<SceneObject*> flowing;
    std::vector<std::pair<SceneObject*, UiRect>> placed;
    const GridLayout* grid = parent.GetComponent<GridLayout>();
    size_t cell = 0;
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
      SceneObject* child = parent.Child(i);
      // An inactive child takes its whole subtree with it and uses up no grid cell.
      if (!child->ActiveSelf()) continue;
      if (const WidgetRect* r = child->GetComponent<WidgetRect>()) {
        placed.emplace_back(child, Placed(*r, rect));
      } else if (grid) {
        placed.emplace_back(child, GridCell(*grid, rect, cell++));
      } else if (!IsWidget(*child)) {
        placed.emplace_back(child, rect);  // a panel: fills its parent
      } else {
        flowing.push_back(child);
        // Holds the child's place in sibling order until Flow fills in its rectangle.
        placed.emplace_back(child, UiRect{});
      }
    }
    Flow(flowing, rect, placed);
    for (auto& [child, r] : placed) {
      out_.push_back({child, r, depth});
      Children(*child, r, depth + 1);
    }
  }

 private:
  static UiRect GridCell(const GridLayout& grid, const UiRect& rect, size_t index) {
    // Width 350 with cells of 100 gives 3 a row, so index 4 lands in column 1 of row 1. The limits
    // keep at least one cell a row and the divisor above zero.
    const size_t perRow = std::max<size_t>(1, static_cast<size_t>(std::max(grid.width, grid.cellSize.x) /
                                                                  std::max(grid.cellSize.x, 1.0f)));
    const glm::vec2 at{static_cast<float>(index % perRow) * grid.cellSize.x,
                       static_cast<float>(index / perRow) * grid.cellSize.y};
    return {rect.min + at, grid.cellSize};
  }

  // Stacks the flowing widgets in centred columns, wrapping into a new column when the
  // parent's height is used up.
  static void Flow(const std::vector<SceneObject*>& flowing, const UiRect& rect,
                   std::vector<std::pair<SceneObject*, UiRect>>& placed) {
    if (flowing.empty()) return;
    const float usable = std::max(rect.size.y - 2.0f * kMargin, 1.0f);
    struct Column {
      std::vector<std::pair<SceneObject*, glm::vec2>> items;
      float width = 0.0f, height = 0.0f;
    };
    std::vector<Column> columns(1);
    for (SceneObject* o : flowing) {
      const glm::vec2 size = NaturalSize(*o, rect.size.x - 2.0f * kMargin);
      Column* c = &columns.back();
      // At 720 high, 672 is usable: thirteen 44-high buttons with gaps take 668, so the fourteenth
      // starts a new column. An empty column takes its first widget however tall it is.
      if (!c->items.empty() && c->height + kSpacing + size.y > usable) c = &columns.emplace_back();
      c->height += (c->items.empty() ? 0.0f : kSpacing) + size.y;
      c->width = std::max(c->width, size.x);
      c->items.emplace_back(o, size);
    }
    // Starts at minus one gap because n columns have n - 1 gaps: two of 420 give 848.
    float total = -kSpacing;
    for (const Column& c : columns) total += c.width + kSpacing;
    float x = rect.Center().x - total * 0.5f;
    for (const Column& c : columns) {
      float y = rect.Center().y - c.height * 0.5f;
      for (const auto& [o, size] : c.items) {
        const UiRect r{{x + (c.width - size.x) * 0.5f, y}, size};
        for (auto& [object, slot] : placed)
          if (object == o) slot = r;
        y += size.y + kSpacing;
      }
      x += c.width + kSpacing;
    }
  }

  std::vector<UiNode>& out_;
};

}  // namespace

float CanvasScale(int screenWidth, int screenHeight) {
  // The smaller ratio lets the whole reference area fit: 1920 x 720 gives min(1.5, 1) = 1. The
  // floor keeps Canvas from dividing by zero when the window has no size.
  return std::max(std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight), 0.05f);
}

glm::vec2 NaturalSize(const SceneObject& o, float availableWidth) {
  const float wide = std::clamp(availableWidth, 40.0f, 420.0f);
  // The first match decides, so an object with both a Button and a Text is sized as a button.
  if (o.GetComponent<Button>()) return {wide, 44.0f};
  if (o.GetComponent<Dropdown>() || o.GetComponent<InputField>()) return {std::min(wide, 360.0f), 40.0f};
  if (o.GetComponent<Slider>()) return {std::min(wide, 360.0f), 28.0f};
  if (o.GetComponent<Toggle>()) return {36.0f, 36.0f};
  if (o.GetComponent<Image>()) return {320.0f, 180.0f};
  if (const Text* t = o.GetComponent<Text>()) {
    // An estimate of the packaged font's average advance; the renderer wraps what overflows.
    const float size = static_cast<float>(std::max(t->fontSize, 1));
    const float width = static_cast<float>(CodePoints(t->text)) * size * 0.55f;
    // 300 characters at size 20 are 3300 wide; with 1232 available that makes 3 lines, 84 high.
    const float lines = std::max(1.0f, std::ceil(width / std::max(availableWidth, 1.0f)));
    return {std::clamp(width, size, std::max(availableWidth, size)), lines * size * 1.4f};
  }
  return {wide, 40.0f};
}

std::vector<UiNode> LayoutCanvas(const SceneObject& root, glm::vec2 canvasSize) {
  std::vector<UiNode> nodes;
  Layouter(nodes).Children(root, UiRect{{0.0f, 0.0f}, canvasSize}, 0);
  return nodes;
}

}  // namespace dm
