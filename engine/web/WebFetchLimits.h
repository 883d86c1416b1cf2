#pragma once
// Bounds on one fetch, so that a slow or hostile server can neither stall nor bloat the game.

#include <chrono>
#include <cstddef>

namespace dm {

struct WebFetchLimits {
  std::size_t maxBodyBytes = 64 * 1024;
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds totalTimeout{15000};
  long maxRedirects = 5;
};

}  // namespace dm
