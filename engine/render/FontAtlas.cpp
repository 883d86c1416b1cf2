#include "engine/render/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace dm {

namespace {
constexpr uint32_t kLatinFirst = 32, kLatinLast = 255;
// Where the white corner sits: the last rows of the texture stay free of glyphs.
constexpr int kCorner = 2 * FontAtlas::kPadding;
}  // namespace

struct FontAtlas::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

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
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) return "cannot start FreeType";
  if (FT_New_Face(face->library, fontFile.c_str(), 0, &face->face) != 0) return fontFile + ": cannot read the font";
  // The baked size is the font's whole height, ascender to descender, as the layout expects.
  FT_Size_RequestRec size{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, static_cast<FT_Long>(kBakedPixels * 64.0f), 0, 0};
  if (FT_Request_Size(face->face, &size) != 0)
    return fontFile + ": the font has no size of " + std::to_string(static_cast<int>(kBakedPixels)) + " pixels";
  face_ = std::move(face);
  ascent_ = static_cast<float>(face_->face->size->metrics.ascender) / 64.0f;

  // White everywhere, transparent but for the glyphs and the white corner.
  rgba_.assign(static_cast<size_t>(kSize) * kSize * 4, 255);
  for (size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 0;
  for (int y = kSize - kCorner; y < kSize; ++y)
    for (int x = kSize - kCorner; x < kSize; ++x) rgba_[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4 + 3] = 255;
  glyphs_.clear();
  penX_ = penY_ = rowHeight_ = 0;
  MakeBox();
  // The letters Spanish needs are there from the start; the rest come as text asks for them.
  for (uint32_t cp = kLatinFirst; cp <= kLatinLast; ++cp)
    if (cp < 127 || cp >= 160) Rasterise(cp);
  ++version_;
  return {};
}

void FontAtlas::MakeBox() {
  // A hollow rectangle the size of a capital: a letter the font lacks is plainly missing.
  const int w = static_cast<int>(kBakedPixels * 0.5f), h = static_cast<int>(kBakedPixels * 0.7f), line = 3;
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < line || y < line || x >= w - line || y >= h - line) alpha[static_cast<size_t>(y) * w + x] = 255;
  Packed box{};
  Place(w, h, alpha.data(), w, box);
  box.xoff = kBakedPixels * 0.08f;
  box.yoff = -static_cast<float>(h);
  box.xoff2 = box.xoff + static_cast<float>(w);
  box.yoff2 = 0.0f;
  box.xadvance = static_cast<float>(w) + kBakedPixels * 0.16f;
  box_ = box;
}

bool FontAtlas::Place(int width, int height, const uint8_t* alpha, int pitch, Packed& packed) const {
  // Shelves, left to right and top to bottom, every glyph padded for the mipmaps.
  const int w = width + 2 * kPadding, h = height + 2 * kPadding;
  if (penX_ + w > kSize) {
    penX_ = 0;
    penY_ += rowHeight_;
    rowHeight_ = 0;
  }
  if (penY_ + h > kSize - kCorner || w > kSize) return false;
  const int x0 = penX_ + kPadding, y0 = penY_ + kPadding;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgba_[(static_cast<size_t>(y0 + y) * kSize + static_cast<size_t>(x0 + x)) * 4 + 3] =
          alpha[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)];
  packed.x0 = static_cast<uint16_t>(x0);
  packed.y0 = static_cast<uint16_t>(y0);
  packed.x1 = static_cast<uint16_t>(x0 + width);
  packed.y1 = static_cast<uint16_t>(y0 + height);
  penX_ += w;
  rowHeight_ = std::max(rowHeight_, h);
  return true;
}

const FontAtlas::Packed* FontAtlas::Rasterise(uint32_t cp) const {
  if (!face_) return nullptr;
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  Packed packed = box_;
  // Unhinted: advances keep the font's own proportions (the layout's estimates rely on them),
  // and text scaled from the 48-pixel bake keeps its shapes.
  if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Packed glyph{};
    const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    // A space has no bitmap, only its advance; a glyph that no longer fits draws as the box.
    if (width == 0 || height == 0 || Place(width, height, bitmap.buffer, bitmap.pitch, glyph)) {
      glyph.xoff = static_cast<float>(slot->bitmap_left);
      glyph.yoff = -static_cast<float>(slot->bitmap_top);
      glyph.xoff2 = glyph.xoff + static_cast<float>(width);
      glyph.yoff2 = glyph.yoff + static_cast<float>(height);
      glyph.xadvance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
      packed = glyph;
      ++version_;
    }
  }
  return &(glyphs_[cp] = packed);
}

const FontAtlas::Packed* FontAtlas::Find(uint32_t cp) const {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
  return Rasterise(cp);
}

bool FontAtlas::HasGlyph(uint32_t cp) const { return face_ && FT_Get_Char_Index(face_->face, cp) != 0; }

float FontAtlas::Glyph(uint32_t cp, float pixels, GlyphQuad& quad) const {
  const Packed* p = Find(cp);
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
