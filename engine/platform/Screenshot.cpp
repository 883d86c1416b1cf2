#include "engine/platform/Screenshot.h"

#include <stb_image_write.h>

namespace dm {

std::string WritePng(const std::string& path, std::vector<uint8_t> rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return "screenshot " + path + ": no frame has been drawn yet";
  // What the framebuffer holds in alpha is blending residue, not transparency.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
    return "screenshot " + path + ": cannot write the file";
  return {};
}

}  // namespace dm
