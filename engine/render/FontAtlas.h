#pragma once
// The interface font (DejaVu Sans from fonts-dejavu-core) in one texture, plus a white corner
// that panels and bars draw with, so a whole interface is one texture and few draw calls.
// FreeType rasterises the glyphs: Latin-1 when the font is read, any other letter the first
// time a text needs it (Greek, Cyrillic, whatever a player types into a name or a chat line);
// a letter the font lacks draws as a visible box, never as a silent '?'. The texture changes
// when a letter is added, and `Version` says so. The layout of text (UTF-8 decoding, advances,
// wrapping) is CPU work and needs no GPU.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  static constexpr int kSize = 2048;  // room for Latin-1 and some thousand letters asked for later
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

  // A code point's quad at `pixels` size and its advance, its glyph rasterised on first use;
  // a code point the font has no glyph for (or one that no longer fits) draws as the box.
  float Glyph(uint32_t codePoint, float pixels, GlyphQuad& quad) const;
  // Whether the font draws the code point with a glyph of its own (not the box).
  bool HasGlyph(uint32_t codePoint) const;
  // Grows by one each time a glyph is added to the texture.
  uint64_t Version() const { return version_; }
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
  struct Face;  // the FreeType library and face, kept for glyphs asked for later
  const Packed* Find(uint32_t codePoint) const;
  const Packed* Rasterise(uint32_t codePoint) const;
  bool Place(int width, int height, const uint8_t* alpha, int pitch, Packed& packed) const;
  void MakeBox();

  // Mutable: a glyph asked for while text is laid out is added then.
  mutable std::vector<uint8_t> rgba_;
  mutable std::unordered_map<uint32_t, Packed> glyphs_;
  mutable uint64_t version_ = 0;
  mutable int penX_ = 0, penY_ = 0, rowHeight_ = 0;  // the shelf glyphs are packed on
  Packed box_{};
  std::unique_ptr<Face> face_;
  float ascent_ = 0.0f;
};

}  // namespace dm
