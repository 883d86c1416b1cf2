#pragma once
// What a frame shows over the scene: the widgets' quads and the immediate GUI's last frame.
// The widgets stand above the renderer (engine/ui), so they reach the frame view through this
// interface, and the program that opens the window hands the frontend the one it draws
// (engine/ui/InterfacePainter).

namespace dm {

class WorldServices;
class FontAtlas;
struct FrameView;

class InterfaceSource {
 public:
  virtual ~InterfaceSource() = default;
  // Replaces view.interface with the quads of this frame at the view's width, with text set in
  // `font`, and points view.gui and view.guiContext at the immediate GUI's frame.
  virtual void Paint(WorldServices& world, const FontAtlas& font, FrameView& view) = 0;
};

}  // namespace dm
