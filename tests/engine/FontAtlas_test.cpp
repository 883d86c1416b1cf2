// The interface font as a player's text needs it: Latin, Greek and Cyrillic letters are drawn
// with glyphs of their own (rasterised the first time they are asked for), and a letter the
// font lacks draws as a visible box, not as '?'.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/FontAtlas.h"

namespace dm::test {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Font : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(font.Bake(kFont), ""); }
  // The glyph's alpha texels, row by row: what the screen shows of it.
  std::vector<uint8_t> Texels(uint32_t cp) {
    GlyphQuad q;
    font.Glyph(cp, FontAtlas::kBakedPixels, q);
    std::vector<uint8_t> out;
    const int x0 = static_cast<int>(q.uvMin.x * FontAtlas::kSize), x1 = static_cast<int>(q.uvMax.x * FontAtlas::kSize);
    const int y0 = static_cast<int>(q.uvMin.y * FontAtlas::kSize), y1 = static_cast<int>(q.uvMax.y * FontAtlas::kSize);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) out.push_back(font.Rgba()[(static_cast<size_t>(y) * FontAtlas::kSize + x) * 4 + 3]);
    return out;
  }
  FontAtlas font;
};

TEST_F(Font, EveryCommonScriptHasGlyphsOfItsOwn) {
  const std::vector<uint8_t> question = Texels('?');
  const std::vector<uint8_t> box = Texels(0x4E2D);  // a CJK letter DejaVu Sans lacks
  ASSERT_FALSE(question.empty());
  ASSERT_FALSE(box.empty());
  EXPECT_NE(box, question) << "a missing letter is a box, not a silent '?'";
  EXPECT_FALSE(font.HasGlyph(0x4E2D));
  struct Case {
    const char* text;
  } cases[] = {{"ñ"}, {"Ж"}, {"я"}, {"Ω"}, {"λ"}, {"Ł"}};
  for (const Case& c : cases) {
    size_t i = 0;
    const uint32_t cp = FontAtlas::NextCodePoint(c.text, i);
    const uint64_t before = font.Version();
    const std::vector<uint8_t> texels = Texels(cp);
    EXPECT_TRUE(font.HasGlyph(cp)) << c.text;
    EXPECT_FALSE(texels.empty()) << c.text;
    EXPECT_NE(texels, question) << c.text;
    EXPECT_NE(texels, box) << c.text;
    if (cp > 255) EXPECT_GT(font.Version(), before) << c.text << " is added to the texture when first asked for";
    const uint64_t after = font.Version();
    Texels(cp);
    EXPECT_EQ(font.Version(), after) << c.text << " is rasterised once";
  }
}

TEST_F(Font, ACyrillicLineMeasuresAsItsLetters) {
  const float line = font.Measure("Привет, мир", 18.0f);
  const float boxes = font.Measure("中中中中中中中中中中中", 18.0f);
  EXPECT_GT(line, 18.0f * 4);
  EXPECT_NE(line, boxes);
}

}  // namespace
}  // namespace dm::test
