// Text through FreeType: the substituted Gothic face keeps the cell widths,
// glyphs land in the colour asked for, the edge in the edge colour, and the
// blend state and tint apply.
#include "graphics_test_env.h"

namespace {

class FontTest : public GraphicsTest {
 protected:
  void TearDown() override {
    for (int font : fonts_) DeleteFontHandle(font);
    GraphicsTest::TearDown();
  }
  int Font(int size, int type) {
    int font = CreateFontToHandle("ＭＳ ゴシック", size, 6, type, -1, -1, 0);
    EXPECT_NE(font, -1);
    fonts_.push_back(font);
    return font;
  }
  // Counts pixels of [x1, x2) x [y1, y2) equal to the colour, and those not black.
  static void Census(int x1, int y1, int x2, int y2, uint32_t color, int *exact, int *lit) {
    *exact = *lit = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) *exact += Pixel(x, y) == color, *lit += Pixel(x, y) != 0;
  }
  std::vector<int> fonts_;
};

TEST_F(FontTest, FullWidthIsTheSizeAndHalfWidthHalf) {
  int font = Font(18, 2);
  EXPECT_EQ(GetStringWidthWithFont("あ", font), 18);
  EXPECT_EQ(GetStringWidthWithFont("A", font), 9);
  EXPECT_EQ(GetStringWidthWithFont("決定AB", font), 54);
  EXPECT_EQ(GetStringWidthWithFont("", font), 0);
  EXPECT_EQ(GetStringWidthWithFont("x", -1), -1);
}

TEST_F(FontTest, TextLandsInItsColourInsideItsCell) {
  int font = Font(18, 2);
  DrawTextWithFont(100, 50, "決定", MakeColorValue(255, 0, 0), font, 0, 0);
  int exact = 0, lit = 0;
  Census(100, 50, 136, 68, 0xFF0000, &exact, &lit);
  EXPECT_GT(exact, 20);
  EXPECT_EQ(lit, CountLit(0, 0, 640, 480));   // nothing outside the 36 x 18 cell
  for (int y = 50; y < 68; ++y)
    for (int x = 100; x < 136; ++x) ASSERT_EQ(Pixel(x, y) & 0x00FFFF, 0u);   // anti-aliased shades of red only
  // Plain (type 0) text has no shades.
  EraseRenderTarget();
  DrawTextWithFont(10, 10, "AB", 0x00FF00, Font(16, 0), 0, 0);
  Census(10, 10, 26, 26, 0x00FF00, &exact, &lit);
  EXPECT_GT(exact, 10);
  EXPECT_EQ(exact, lit);
}

TEST_F(FontTest, EdgedTextHasItsEdgeColourAroundTheBody) {
  int font = Font(18, 3);
  DrawTextWithFont(200, 100, "M", 0xFFFFFF, font, 0x0000FF, 0);
  int white = 0, lit = 0, blue = 0;
  Census(199, 99, 230, 122, 0xFFFFFF, &white, &lit);
  Census(199, 99, 230, 122, 0x0000FF, &blue, &lit);
  EXPECT_GT(white, 10);
  EXPECT_GT(blue, 10);
  EXPECT_EQ(lit, CountLit(0, 0, 640, 480));
}

TEST_F(FontTest, BlendAndTintApplyToText) {
  int font = Font(18, 0);
  FillOrFrameRect(0, 0, 100, 30, 0x404040, 1);
  SetBlendState(2, 255);
  SetTintColor(0, 255, 255);
  DrawTextWithFont(4, 4, "HH", 0xFFFFFF, font, 0, 0);
  int cyan = 0, lit = 0;
  Census(0, 0, 100, 30, 0x40FFFF, &cyan, &lit);   // additive over grey, red tinted away
  EXPECT_GT(cyan, 10);
  SetBlendState(1, 0);
  SetTintColor(255, 255, 255);
  DrawTextWithFont(4, 4, "WW", 0xFF0000, font, 0, 0);   // alpha 0: nothing
  int red = 0;
  Census(0, 0, 100, 30, 0xFF0000, &red, &lit);
  EXPECT_EQ(red, 0);
}

TEST_F(FontTest, DefaultFontAndFormattedText) {
  SetDefaultFontSize(14);
  SetDefaultFontWeight(4);
  SetDefaultFontStyle(2);
  DrawTextDefaultFont(300, 300, "OK", 0xFFFFFF, 0);
  EXPECT_GT(CountLit(300, 300, 314, 314), 10);
  EXPECT_EQ(CountLit(0, 0, 640, 480), CountLit(300, 300, 314, 314));
  EraseRenderTarget();
  DrawFormattedTextDefaultFont(10, 400, 0xFFFFFF, "%3.1f fps", 59.9);
  EXPECT_GT(CountLit(10, 400, 10 + 8 * 7, 414), 20);
  EraseRenderTarget();
  int font = Font(18, 3);
  DrawFormattedTextWithFont(2, 2, 0xFFFFFF, font, "%02d'%02d", 3, 7);
  EXPECT_GT(CountLit(0, 0, 60, 24), 20);
  EXPECT_EQ(DrawTextWithFont(0, 0, "x", 0xFFFFFF, -1, 0, 0), -1);
  SetDefaultFontSize(-1);
  SetDefaultFontWeight(-1);
  SetDefaultFontStyle(-1);
}

}  // namespace
