/*
 * Paint rebuilds the frame's interface quads from scratch: it sorts the shown canvases, turns each
 * laid-out node into quads through Widget, adds the open dropdown list and ends with the caption.
 * Every shape passes through Textured, which appends vertices and groups them into runs, so the
 * order of calls is the order of painting. The helpers write to out_ and read font_, which are set
 * only while Paint runs. Layout is in interface units and is multiplied by a scale per canvas to
 * get pixels.
 */
#include "engine/ui/InterfacePainter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/scene/WorldServices.h"
#include "engine/render/FontAtlas.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace dm {
namespace {

// The look of the interface: dark panels with a blood-red accent.
const glm::vec4 kPanel{0.07f, 0.06f, 0.06f, 0.88f};
// Also the background of the highlighted option in an open dropdown list.
const glm::vec4 kPanelHover{0.30f, 0.07f, 0.07f, 0.92f};
const glm::vec4 kPanelPressed{0.52f, 0.10f, 0.09f, 0.95f};
const glm::vec4 kBorder{0.45f, 0.12f, 0.10f, 1.0f};
// Also the text colour of the option currently chosen in an open list.
const glm::vec4 kSelectedBorder{0.95f, 0.85f, 0.70f, 1.0f};
const glm::vec4 kTrack{0.18f, 0.17f, 0.17f, 0.9f};
const glm::vec4 kFill{0.70f, 0.12f, 0.10f, 1.0f};
const glm::vec4 kInk{0.92f, 0.90f, 0.86f, 1.0f};
const glm::vec4 kDimmed{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

// Appends one quad as two triangles. A new run starts only when the texture source changes, since
// a run is a stretch of vertices drawn with one source. A panel (6 vertices) and three letters
// (18) share a font run {first 0, count 24}; a picture after them opens a run at 24 with count 6.
void InterfacePainter::Textured(bool font, const Asset* picture, glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB,
                                glm::vec4 color) {
  std::vector<InterfaceRun>& runs = out_->runs;
  std::vector<InterfaceVertex>& vertices = out_->vertices;
  if (runs.empty() || runs.back().font != font || runs.back().picture != picture)
    runs.push_back({font, font ? nullptr : picture, vertices.size(), 0});
  const InterfaceVertex quad[6] = {{a, uvA, color},
                                   {{b.x, a.y}, {uvB.x, uvA.y}, color},
                                   {b, uvB, color},
                                   {a, uvA, color},
                                   {b, uvB, color},
                                   {{a.x, b.y}, {uvA.x, uvB.y}, color}};
  vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
  runs.back().count += 6;
}

void InterfacePainter::Rect(glm::vec2 a, glm::vec2 b, glm::vec4 color) {
  // Solid shapes sample a white spot of the font atlas, so the colour comes out unchanged and they
  // share a run with the text around them.
  const glm::vec2 white = font_->WhiteUv();
  Textured(true, nullptr, a, b, white, white, color);
}

// The border lies inside the rectangle. The side strips start below the top one and end above the
// bottom one, so the corners are not covered twice.
void InterfacePainter::Frame(glm::vec2 a, glm::vec2 b, float t, glm::vec4 color) {
  Rect(a, {b.x, a.y + t}, color);
  Rect({a.x, b.y - t}, b, color);
  Rect({a.x, a.y + t}, {a.x + t, b.y - t}, color);
  Rect({b.x - t, a.y + t}, {b.x, b.y - t}, color);
}

// Wraps the text to the box width and centres the block of lines vertically; `centred` only
// governs the horizontal placement. Two lines of height 20 in a box from y 0 to 100 start at 50 -
// 20 = 30. Nothing is clipped, so a block taller than the box sticks out at both ends.
void InterfacePainter::Label(const std::string& text, glm::vec2 a, glm::vec2 b, float pixels, glm::vec4 color, bool centred) {
  if (text.empty() || pixels < 1.0f) return;
  // A box narrower than one font size still wraps at that size, which keeps a zero or negative
  // width away from Wrap.
  const std::vector<std::string> lines = font_->Wrap(text, pixels, std::max(b.x - a.x, pixels));
  const float lineHeight = font_->LineHeight(pixels);
  float y = (a.y + b.y) * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f;
  for (const std::string& line : lines) {
    float x = centred ? (a.x + b.x) * 0.5f - font_->Measure(line, pixels) * 0.5f : a.x;
    // Rounded to a whole pixel so that all glyphs of the line sit on one pixel row.
    const float baseline = std::round(y + (lineHeight - pixels) * 0.5f + font_->Ascent(pixels));
    // NextCodePoint moves i past the character it reads, hence no increment here.
    for (size_t i = 0; i < line.size();) {
      GlyphQuad q;
      const float advance = font_->Glyph(FontAtlas::NextCodePoint(line, i), pixels, q);
      // A glyph without an area, such as a space, adds no quad but still moves the pen.
      if (q.max.x > q.min.x)
        Textured(true, nullptr, {x + q.min.x, baseline + q.min.y}, {x + q.max.x, baseline + q.max.y}, q.uvMin, q.uvMax,
                 color);
      x += advance;
    }
    y += lineHeight;
  }
}

// Draws whichever widget components the node's object carries. An object may have several, and the
// order of the checks is the order of layering: the image lies at the bottom and the text comes
// last, so a button's label stays readable on its panel.
void InterfacePainter::Widget(Canvas& canvas, const UiNode& node, float scale) {
  const SceneObject& o = *node.object;
  const glm::vec2 a = node.rect.min * scale, b = node.rect.Max() * scale;
  // The pressed look needs the pointer to be still over the widget; dragging off it brings back
  // the plain panel.
  const bool hovered = canvas.hovered.get() == &o, pressed = canvas.pressed.get() == &o && hovered;
  const bool selected = canvas.selected.get() == &o;
  const glm::vec4 panel = pressed ? kPanelPressed : hovered ? kPanelHover : kPanel;
  // Never thinner than one pixel, however small the canvas is drawn.
  const float line = std::max(1.0f, 2.0f * scale);

  // A slider's "Fill" child is the colour of its bar, not a picture of its own.
  const SceneObject* parent = o.Parent();
  // The Slider branch below draws this colour itself, at the length the value calls for; drawing
  // the image too would add a second bar at the child's own rectangle.
  const bool sliderFill = parent && parent->GetComponent<Slider>() && o.name == "Fill";
  if (const Image* image = o.GetComponent<Image>(); image && image->IsEnabled() && !sliderFill) {
    const Asset* picture = image->sprite.asset;
    // The quad and its texture range are cut by the same fraction, so the picture is cropped from
    // the right and not squeezed. A fill of 0.25 on a 200 pixel wide image draws 50 pixels with u
    // from 0 to 0.25.
    const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
    const glm::vec2 end{a.x + (b.x - a.x) * fill, b.y};
    Textured(false, picture, a, end, {0, 0}, {fill, 1}, image->color);
  }
  if (const Button* button = o.GetComponent<Button>(); button && button->IsEnabled()) {
    // A disabled button ignores hover and press and shows the plain panel at 0.6 of its opacity.
    Rect(a, b, button->interactable ? panel : kPanel * glm::vec4(1, 1, 1, 0.6f));
    Frame(a, b, line, selected ? kSelectedBorder : kBorder);
  }
  if (const Slider* slider = o.GetComponent<Slider>(); slider && slider->IsEnabled()) {
    // The span may be negative: from 10 to 0 with value 7.5 gives -2.5 / -10 = 0.25. A zero span
    // would divide by zero, so the bar is then empty.
    const float span = slider->maxValue - slider->minValue;
    const float t = span != 0.0f ? std::clamp((slider->value - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
    // The track takes 44 percent of the widget's height around its middle, and at least 4 pixels.
    const float mid = (a.y + b.y) * 0.5f, half = std::max((b.y - a.y) * 0.22f, 2.0f);
    Rect({a.x, mid - half}, {b.x, mid + half}, kTrack);
    const SceneObject* fill = o.FindChild("Fill");
    // Only the colour of the child's image is used; without such a child or image the accent
    // colour fills the bar.
    const Image* tint = fill ? fill->GetComponent<Image>() : nullptr;
    Rect({a.x, mid - half}, {a.x + (b.x - a.x) * t, mid + half}, tint ? tint->color : kFill);
    if (selected || hovered) Frame({a.x, mid - half}, {b.x, mid + half}, line, kSelectedBorder);
  }
  if (const Toggle* toggle = o.GetComponent<Toggle>(); toggle && toggle->IsEnabled()) {
    Rect(a, b, panel);
    Frame(a, b, line, selected ? kSelectedBorder : kBorder);
    // A quarter off each side leaves the mark in the middle half of the box.
    const glm::vec2 inset = (b - a) * 0.25f;
    if (toggle->isOn) Rect(a + inset, b - inset, kFill);
  }
  if (const Dropdown* dropdown = o.GetComponent<Dropdown>(); dropdown && dropdown->IsEnabled()) {
    Rect(a, b, panel);
    Frame(a, b, line, selected ? kSelectedBorder : kBorder);
    // An index outside the options, such as -1, or an empty list shows a blank label.
    const bool valid = dropdown->value >= 0 && dropdown->value < static_cast<int>(dropdown->options.size());
    const float pad = 10.0f * scale;
    // The text stops three pads short of the right edge, which leaves room for the "v" marker.
    Label(valid ? dropdown->options[static_cast<size_t>(dropdown->value)] : "", {a.x + pad, a.y}, {b.x - 3 * pad, b.y},
          18.0f * scale, kInk, false);
    Label("v", {b.x - 3 * pad, a.y}, {b.x - pad, b.y}, 16.0f * scale, kInk, true);
  }
  if (const InputField* field = o.GetComponent<InputField>(); field && field->IsEnabled()) {
    const bool focused = canvas.focused.get() == &o;
    Rect(a, b, {0.03f, 0.03f, 0.03f, 0.9f});
    Frame(a, b, line, focused || selected ? kSelectedBorder : kBorder);
    const float pad = 10.0f * scale, pixels = 18.0f * scale;
    Label(field->text, {a.x + pad, a.y}, {b.x - pad, b.y}, pixels, field->interactable ? kInk : kDimmed, false);
    // The caret blinks after the text while the field takes the keyboard.
    if (focused && std::fmod(time_, 1.0f) < 0.6f) {
      // The caret stands one pixel after the measured width of the text, at the label's left
      // padding.
      const float x = a.x + pad + font_->Measure(field->text, pixels) + 1.0f;
      const float mid = (a.y + b.y) * 0.5f;
      Rect({x, mid - pixels * 0.6f}, {x + line, mid + pixels * 0.6f}, kInk);
    }
  }
  if (const Text* text = o.GetComponent<Text>(); text && text->IsEnabled())
    Label(text->text, a, b, static_cast<float>(text->fontSize) * scale, text->color, true);
}

// Runs after all widgets of the canvas, so the list covers them; a canvas later in the order still
// paints over it. Nothing is drawn when no dropdown is open or its object has no node in the
// layout.
void InterfacePainter::OpenList(Canvas& canvas, float scale) {
  Dropdown* dropdown = canvas.openDropdown.get();
  const UiNode* node = dropdown ? canvas.NodeOf(&dropdown->object()) : nullptr;
  if (!node) return;
  const float pad = 10.0f * scale;
  for (int i = 0; i < static_cast<int>(dropdown->options.size()); ++i) {
    const UiRect r = Canvas::OptionRect(node->rect, i);
    const glm::vec2 a = r.min * scale, b = r.Max() * scale;
    // The background shows the highlight and the text colour shows the chosen value, so both can
    // be seen when they differ.
    Rect(a, b, i == canvas.dropdownHighlight ? kPanelHover : glm::vec4(0.05f, 0.05f, 0.05f, 0.97f));
    Label(dropdown->options[static_cast<size_t>(i)], {a.x + pad, a.y}, {b.x - pad, b.y}, 18.0f * scale,
          i == dropdown->value ? kSelectedBorder : kInk, false);
  }
}

// The buffers in the view are emptied first, because the helpers only append.
void InterfacePainter::Paint(WorldServices& world, const FontAtlas& font, FrameView& view) {
  InterfaceQuads& out = view.interface;
  out.vertices.clear();
  out.runs.clear();
  out_ = &out;
  font_ = &font;
  const int width = view.width;
  time_ = static_cast<float>(world.time().unscaledTime);
  std::vector<Canvas*> canvases;
  for (Component* c : world.FindComponents(Canvas::StaticType()))
    if (static_cast<Canvas*>(c)->Shown()) canvases.push_back(static_cast<Canvas*>(c));
  // Higher sortingOrder paints later and so on top. The sort is stable: canvases with equal order
  // keep the sequence FindComponents gave them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* x, const Canvas* y) { return x->sortingOrder < y->sortingOrder; });
  for (Canvas* canvas : canvases) {
    // Pixels per interface unit, taken from the width alone: a 1920 pixel view of a 960 unit
    // canvas gives 2.
    const float scale = static_cast<float>(width) / canvas->Size().x;
    for (const UiNode& node : canvas->Layout()) Widget(*canvas, node, scale);
    OpenList(*canvas, scale);
  }
  Caption(view.caption);
  // The font and output belong to the caller, so no pointer to them is kept past this call.
  out_ = nullptr;
  font_ = nullptr;
  // LastFrame also makes this world's ImGui context current, if it has one. The draw data is only
  // lent, until the next BeginFrame.
  view.gui = world.gui().LastFrame();
  view.guiContext = world.gui().Context();
}

// Sizes are in plain pixels, independent of any canvas scale.
void InterfacePainter::Caption(const std::string& text) {
  if (text.empty()) return;
  const float pixels = 14.0f, margin = 6.0f, pad = 5.0f;
  const float width = font_->Measure(text, pixels), height = font_->LineHeight(pixels);
  Rect({margin, margin}, {margin + width + 2 * pad, margin + height + 2 * pad}, {0.0f, 0.0f, 0.0f, 0.65f});
  // The spare pixel of width keeps the measured line from sitting exactly on the wrap limit.
  Label(text, {margin + pad, margin + pad}, {margin + pad + width + 1.0f, margin + pad + height}, pixels,
        {1.0f, 0.85f, 0.45f, 1.0f}, false);
}

}  // namespace dm
