#pragma once
// A captured frame and the measures the picture tests compare: how bright a region is, how
// many colours it holds, how much two pictures differ.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace dm::test {

// A region in fractions of the picture (0..1 from the top left).
struct Region {
  float left = 0, top = 0, right = 1, bottom = 1;
};
inline constexpr Region kWhole{};
inline constexpr Region kCentre{0.4f, 0.4f, 0.6f, 0.6f};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first

  template <class F>
  void ForEach(Region r, F&& f) const {
    const int x0 = static_cast<int>(r.left * width), x1 = static_cast<int>(r.right * width);
    const int y0 = static_cast<int>(r.top * height), y1 = static_cast<int>(r.bottom * height);
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) f(&rgba[(static_cast<size_t>(y) * width + x) * 4]);
  }
  // Mean luminance, 0 (black) to 1 (white).
  float Luminance(Region r = kWhole) const {
    double sum = 0;
    long n = 0;
    ForEach(r, [&](const uint8_t* p) {
      sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
      ++n;
    });
    return n ? static_cast<float>(sum / n) : 0.0f;
  }
  // Distinct colours, counted at 5 bits a channel so that dithering noise does not count.
  size_t Colours(Region r = kWhole) const {
    std::set<uint32_t> seen;
    ForEach(r, [&](const uint8_t* p) { seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)); });
    return seen.size();
  }
  // Mean absolute difference per channel, 0 to 1; pictures of different sizes differ fully.
  float DifferenceFrom(const Picture& other) const {
    if (width != other.width || height != other.height || rgba.empty()) return 1.0f;
    double sum = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c) sum += std::abs(int(rgba[i + c]) - int(other.rgba[i + c])) / 255.0;
    return static_cast<float>(sum / (rgba.size() / 4 * 3));
  }
};

}  // namespace dm::test
