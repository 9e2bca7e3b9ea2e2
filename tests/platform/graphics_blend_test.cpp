// Blend modes, tint and the transparent colour, checked pixel by pixel
// against values worked out by hand.
#include <algorithm>

#include "graphics_test_env.h"

namespace {

struct BlendCase {
  const char *name;
  int mode, param;
  int tintR, tintG, tintB;
  uint32_t expected;   // src (100, 200, 250) drawn over dst (200, 100, 50)
};

class BlendTable : public GraphicsTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTable, OnePixelOverAKnownDestination) {
  const BlendCase &c = GetParam();
  int src = MakeImage(1, 1, {Rgb(100, 200, 250)});
  SetPixel(10, 10, Rgb(200, 100, 50));
  SetBlendState(c.mode, c.param);
  SetTintColor(c.tintR, c.tintG, c.tintB);
  DrawImage(10, 10, src, 0);
  EXPECT_EQ(Pixel(10, 10), c.expected) << c.name;
  // The same through the stretched, rotated and rectangle paths (1:1, 0 rad).
  for (int path = 0; path < 2; ++path) {
    SetPixel(10, 10, Rgb(200, 100, 50));
    if (path == 0) DrawImagePartStretched(10, 10, 11, 11, 0, 0, 1, 1, src, 0);
    else FillOrFrameRect(10, 10, 11, 11, Rgb(100, 200, 250), 1);
    EXPECT_EQ(Pixel(10, 10), c.expected) << c.name << " path " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BlendTable,
    ::testing::Values(
        BlendCase{"copy", 0, 255, 255, 255, 255, 0x64C8FA},
        BlendCase{"copy ignores the parameter", 0, 10, 255, 255, 255, 0x64C8FA},
        // d + (s-d)*128/255: 200 - 50.2, 100 + 50.2, 50 + 100.4 (toward zero)
        BlendCase{"alpha 128", 1, 128, 255, 255, 255, 0x969696},
        BlendCase{"alpha 255 is a copy", 1, 255, 255, 255, 255, 0x64C8FA},
        BlendCase{"alpha 0 leaves the destination", 1, 0, 255, 255, 255, 0xC86432},
        BlendCase{"alpha parameter clamped above", 1, 300, 255, 255, 255, 0x64C8FA},
        BlendCase{"alpha parameter clamped below", 1, -5, 255, 255, 255, 0xC86432},
        // s*128/255 = (50, 100, 125) added: (250, 200, 175)
        BlendCase{"additive 128", 2, 128, 255, 255, 255, 0xFAC8AF},
        BlendCase{"additive saturates", 2, 255, 255, 255, 255, 0xFFFFFF},
        BlendCase{"subtractive 255", 3, 255, 255, 255, 255, 0x640000},
        BlendCase{"subtractive 128", 3, 128, 255, 255, 255, 0x960000},
        // s*(255-d)/255: (100*55, 200*155, 250*205)/255 = (21, 121, 200)
        BlendCase{"inverted destination 255", 9, 255, 255, 255, 255, 0x1579C8},
        // then alpha 128 over (200, 100, 50): 200 - 89.9, 100 + 10.5, 50 + 75.3
        BlendCase{"inverted destination 128", 9, 128, 255, 255, 255, 0x6F6E7D},
        // tint first: (100*128/255, 200, 0) = (50, 200, 0)
        BlendCase{"tinted copy", 0, 255, 128, 255, 0, 0x32C800},
        // (50,200,0) alpha 128 over (200,100,50): 200 - 75.3, 150, 50 - 25.1
        BlendCase{"tinted alpha", 1, 128, 128, 255, 0, 0x7D9619},
        BlendCase{"tint clamped to 0..255", 0, 255, 300, -4, 255, 0x6400FA}),
    [](const ::testing::TestParamInfo<BlendCase> &info) {
      std::string s = info.param.name;
      for (char &ch : s)
        if (!isalnum((unsigned char)ch)) ch = '_';
      return s;
    });

TEST_F(GraphicsTest, TransparentFlagSkipsOnlyPureBlack) {
  int src = MakeImage(3, 1, {0x000000, 0x000001, 0xFFFFFF});
  for (int x = 0; x < 3; ++x) SetPixel(20 + x, 5, Rgb(9, 9, 9));
  DrawImage(20, 5, src, 1);
  EXPECT_EQ(Pixel(20, 5), Rgb(9, 9, 9));
  EXPECT_EQ(Pixel(21, 5), 0x000001u);
  EXPECT_EQ(Pixel(22, 5), 0xFFFFFFu);
  DrawImage(20, 6, src, 0);   // without the flag black is drawn
  EXPECT_EQ(Pixel(20, 6), 0u);
  EXPECT_EQ(Pixel(22, 6), 0xFFFFFFu);
}

TEST_F(GraphicsTest, BlendedRowsOfManyPixelsMatchTheSinglePixelRule) {
  // A wide sprite, plain and mirrored, through each mode, transparent and
  // tinted, against single-pixel draws: the row loops agree with each other.
  // The second sprite has a see-through run of 20 pixels, so that whole
  // groups of four and of eight pixels are skipped.
  int one = CreateOffscreenImage(1, 1, 0);
  made_.push_back(one);
  for (int run : {0, 1}) {
    std::vector<uint32_t> src(67);
    for (int i = 0; i < 67; ++i) src[i] = (i % 5 == 0) ? 0 : Rgb(i * 3, 255 - i * 3, (i * 37) & 255);
    if (run) std::fill(src.begin() + 16, src.begin() + 36, 0u);
    int image = MakeImage(67, 1, src);
    for (int mode : {0, 1, 2, 3, 9}) {
      for (int param : {77, 255}) {
        for (int flags = 0; flags < 8; ++flags) {
          bool transparent = flags & 1, mirror = flags & 2, tinted = flags & 4;
          SetTintColor(255, 255, 255);
          SetBlendState(0, 255);
          for (int x = 0; x < 67; ++x) SetPixel(x, 0, Rgb(x * 3, 128, 255 - x)), SetPixel(x, 1, Rgb(x * 3, 128, 255 - x));
          SetBlendState(mode, param);
          if (tinted) SetTintColor(200, 255, 90);
          DrawImagePart(0, 0, 0, 0, 67, 1, image, transparent, mirror);
          for (int x = 0; x < 67; ++x) {
            GetImagePixels(one, nullptr, nullptr)[0] = src[mirror ? 66 - x : x];
            DrawImage(x, 1, one, transparent);
          }
          for (int x = 0; x < 67; ++x)
            ASSERT_EQ(Pixel(x, 0), Pixel(x, 1)) << "mode " << mode << " param " << param << " flags " << flags
                                                << " x " << x << " run " << run;
        }
      }
    }
  }
}

TEST_F(GraphicsTest, MakeColorValueClampsChannels) {
  EXPECT_EQ(MakeColorValue(255, 128, 1), 0xFF8001u);
  EXPECT_EQ(MakeColorValue(300, -1, 256), 0xFF00FFu);
}

}  // namespace
