#pragma once
// The smallest renderer: clears the frame to what the frame's camera clears to (its
// background colour, or the fog colour for a sky). It stands in until a scene renderer is plugged in
// through CreateFrameRenderer, and keeps the windowed tests meaningful without one.

#include "engine/platform/FrameRenderer.h"

namespace dm {

class ClearRenderer : public FrameRenderer {
 public:
  void Render(const FrameView& view) override;
  std::vector<uint8_t> ReadPixels(int& width, int& height) override;

 private:
  int width_ = 0, height_ = 0;
};

}  // namespace dm
