#include "engine/render/FontAtlas.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace dm {
namespace {
constexpr int kAsciiFirst = 32, kAsciiCount = 95, kLatinFirst = 160, kLatinCount = 96;
}

uint32_t FontAtlas::NextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

std::string FontAtlas::Bake(const std::string& fontFile) {
  std::ifstream in(fontFile, std::ios::binary);
  if (!in) return fontFile + ": cannot open the font";
  const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
    return fontFile + ": not a TrueType font";
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakedPixels);

  std::vector<unsigned char> alpha(static_cast<size_t>(kSize) * kSize, 0);
  std::vector<stbtt_packedchar> ascii(kAsciiCount), latin(kLatinCount);
  stbtt_pack_context pack;
  // The last rows stay free for the white corner. Glyphs are padded for the mipmaps, and
  // baked without oversampling so that the padded set fits.
  const int corner = 2 * kPadding;
  if (!stbtt_PackBegin(&pack, alpha.data(), kSize, kSize - corner, kSize, kPadding, nullptr))
    return "cannot pack the font";
  stbtt_pack_range ranges[2] = {};
  ranges[0] = {kBakedPixels, kAsciiFirst, nullptr, kAsciiCount, ascii.data(), 0, 0};
  ranges[1] = {kBakedPixels, kLatinFirst, nullptr, kLatinCount, latin.data(), 0, 0};
  const int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
  stbtt_PackEnd(&pack);
  if (!ok) return fontFile + ": the letters do not fit the atlas";
  for (int y = kSize - corner; y < kSize; ++y)
    for (int x = kSize - corner; x < kSize; ++x) alpha[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = 255;

  rgba_.assign(alpha.size() * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) rgba_[i * 4 + 3] = alpha[i];
  auto keep = [](const std::vector<stbtt_packedchar>& from, std::vector<Packed>& to) {
    to.clear();
    for (const stbtt_packedchar& p : from)
      to.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});
  };
  keep(ascii, ascii_);
  keep(latin, latin_);
  return {};
}

const FontAtlas::Packed* FontAtlas::Find(uint32_t cp) const {
  if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount && !ascii_.empty()) return &ascii_[cp - kAsciiFirst];
  if (cp >= kLatinFirst && cp < kLatinFirst + kLatinCount && !latin_.empty()) return &latin_[cp - kLatinFirst];
  return nullptr;
}

float FontAtlas::Glyph(uint32_t cp, float pixels, GlyphQuad& quad) const {
  const Packed* p = Find(cp);
  if (!p) p = Find('?');
  if (!p) return 0.0f;
  const float s = pixels / kBakedPixels;
  quad.min = glm::vec2(p->xoff, p->yoff) * s;
  quad.max = glm::vec2(p->xoff2, p->yoff2) * s;
  quad.uvMin = glm::vec2(p->x0, p->y0) / static_cast<float>(kSize);
  quad.uvMax = glm::vec2(p->x1, p->y1) / static_cast<float>(kSize);
  return p->xadvance * s;
}

float FontAtlas::Measure(std::string_view s, float pixels) const {
  float width = 0.0f;
  GlyphQuad q;
  for (size_t i = 0; i < s.size();) width += Glyph(NextCodePoint(s, i), pixels, q);
  return width;
}

std::vector<std::string> FontAtlas::Wrap(std::string_view s, float pixels, float maxWidth) const {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = s.size();
    const std::string_view word = s.substr(start, end - start);
    const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (!line.empty() && Measure(candidate, pixels) > maxWidth) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = candidate;
    }
    if (end < s.size() && s[end] == '\n') {
      lines.push_back(line);
      line.clear();
    }
    start = end + 1;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace dm
