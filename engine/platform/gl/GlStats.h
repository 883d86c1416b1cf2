#pragma once
// What one frame cost the GPU side: draw calls and instances, counted where they are issued.

#include <cstddef>

namespace dm {

struct GlStats {
  size_t drawCalls = 0;
  size_t instances = 0;
  size_t batches = 0;
};

}  // namespace dm
