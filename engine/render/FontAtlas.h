#pragma once
// The interface font (DejaVu Sans from fonts-dejavu-core) baked once into one texture with
// the Latin-1 letters Spanish needs (á é í ó ú ñ ü ¡ ¿), plus a white corner that panels and
// bars draw with, so a whole interface is one texture and few draw calls. The layout of text
// (UTF-8 decoding, advances, wrapping) is CPU work and needs no GPU.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace dm {

struct GlyphQuad {
  glm::vec2 min, max;      // pixels, relative to the pen on the baseline, y down
  glm::vec2 uvMin, uvMax;
};

class FontAtlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr float kBakedPixels = 48.0f;
  // Small text (a 640 x 480 window draws labels at 7 pixels) samples the atlas through
  // mipmaps, down to this level: at an eighth of the size the glyphs' padding and the white
  // corner still keep neighbours apart.
  static constexpr int kMipLevels = 3;
  static constexpr int kPadding = 1 << kMipLevels;

  // Reads and bakes the font file; returns an error text or empty.
  std::string Bake(const std::string& fontFile);
  const std::vector<uint8_t>& Rgba() const { return rgba_; }
  // The middle of the white corner, a block of 2 * kPadding texels.
  glm::vec2 WhiteUv() const { return glm::vec2(kSize - kPadding) / static_cast<float>(kSize); }

  // A code point's quad at `pixels` size and its advance; unknown code points draw as '?'.
  float Glyph(uint32_t codePoint, float pixels, GlyphQuad& quad) const;
  float Ascent(float pixels) const { return ascent_ * pixels / kBakedPixels; }
  float LineHeight(float pixels) const { return pixels * 1.25f; }
  float Measure(std::string_view utf8, float pixels) const;
  // Splits into lines no wider than maxWidth, breaking at spaces (a long word stays whole).
  std::vector<std::string> Wrap(std::string_view utf8, float pixels, float maxWidth) const;

  static uint32_t NextCodePoint(std::string_view s, size_t& i);

 private:
  struct Packed {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance, xoff2, yoff2;
  };
  const Packed* Find(uint32_t codePoint) const;

  std::vector<uint8_t> rgba_;
  std::vector<Packed> ascii_, latin_;  // 32..126 and 160..255
  float ascent_ = 0.0f;
};

}  // namespace dm
