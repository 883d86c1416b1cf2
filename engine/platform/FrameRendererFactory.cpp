// The one place that names the game's renderer class.

#include "engine/platform/FrameRenderer.h"
#include "engine/platform/gl/GlRenderer.h"

namespace dm {

std::unique_ptr<FrameRenderer> CreateFrameRenderer(const std::string& assetsDir, Log& log) {
  return std::make_unique<GlRenderer>(assetsDir, log);
}

}  // namespace dm
