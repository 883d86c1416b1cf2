#pragma once
// Writes RGBA8 pixels (top row first) as an opaque PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace dm {

// Returns an error text or empty.
std::string WritePng(const std::string& path, std::vector<uint8_t> rgba, int width, int height);

}  // namespace dm
