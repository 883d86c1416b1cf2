// The one place that names the game's renderer class.

#include "engine/platform/ClearRenderer.h"
#include "engine/platform/FrameRenderer.h"

namespace dm {

std::unique_ptr<FrameRenderer> CreateFrameRenderer() { return std::make_unique<ClearRenderer>(); }

}  // namespace dm
