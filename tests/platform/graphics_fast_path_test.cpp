// The quick paths of the picture draws against plain pixel-by-pixel
// references, over many random cases from a fixed seed: see-through runs of
// loaded pictures under every blend mode, parameters, tints, clips and
// positions hanging off the screen.
#include <algorithm>
#include <cmath>

#include "graphics_test_env.h"
#include "platform/draw_internal.h"
#include "tools/bmp_writer.h"

namespace {

uint32_t Seed = 20261212;
int Next(int n) {
  Seed = Seed * 1664525u + 1013904223u;
  return (int)((Seed >> 8) % (uint32_t)n);
}
int Between(int lo, int hi) { return lo + Next(hi - lo + 1); }

// A random colour that is never black; some are almost black.
uint32_t SomeColour() {
  if (Next(8) == 0) return (uint32_t)(1u << (8 * Next(3)));
  uint32_t c = (uint32_t)Next(1 << 24);
  return c == 0 ? 0x010000u : c;
}

// Rows of colour runs and black gaps of random lengths, short and long.
BmpPicture SeeThroughPicture(int w, int h) {
  BmpPicture p = MakePicture(w, h);
  for (int y = 0; y < h; ++y) {
    int x = Next(2) ? 0 : Next(24);
    int rowKind = Next(6);   // 0: all black; 1: no black; others: runs and gaps
    if (rowKind == 0) continue;
    while (x < w) {
      int n = rowKind == 1 ? w : Between(1, 30);
      for (int i = 0; i < n && x < w; ++i, ++x)
        p.Pixels[(size_t)y * w + x] = rowKind == 1 || Next(9) ? SomeColour() : 0u;
      if (rowKind != 1) x += Next(3) == 0 ? Between(0, 3) : Between(6, 40);
    }
  }
  return p;
}

// A picture loaded from memory (so it may have see-through runs) and the
// same pixels in a made picture (which never has them).
struct PicturePair {
  int Loaded, Made;
  BmpPicture Pixels;
};

class FastPathTest : public GraphicsTest {
 protected:
  PicturePair MakePair(const BmpPicture &p) {
    std::vector<uint8_t> bytes = EncodeBmpPicture(p);
    int loaded = LoadImageFromMemory(bytes.data(), (int)bytes.size());
    EXPECT_NE(loaded, -1);
    made_.push_back(loaded);
    return {loaded, MakeImage(p.Width, p.Height, p.Pixels), p};
  }
  // A random back buffer, clip, blend state, tint and filter.
  void RandomState() {
    uint32_t *b = GetBackBufferPixels();
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) b[i] = (uint32_t)(i * 2654435761u) >> 8;
    static const int modes[] = {0, 1, 1, 2, 3, 9, 5};
    int param = Next(4) == 0 ? (Next(2) ? 255 : 0) : Next(256);
    SetBlendState(modes[Next(7)], param);
    if (Next(3) == 0) SetTintColor(Next(256), Next(256), 255 - Next(40));
    else SetTintColor(255, 255, 255);
    if (Next(3) == 0) SetClipRect(Next(200), Next(200), Between(300, 700), Between(250, 500));
    else SetClipRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
  }
  std::vector<uint32_t> Screen() const {
    const uint32_t *b = GetBackBufferPixels();
    return std::vector<uint32_t>(b, b + SCREEN_WIDTH * SCREEN_HEIGHT);
  }
  void PutScreen(const std::vector<uint32_t> &s) { std::copy(s.begin(), s.end(), GetBackBufferPixels()); }
  static int FirstDifference(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    auto m = std::mismatch(a.begin(), a.end(), b.begin());
    return m.first == a.end() ? -1 : (int)(m.first - a.begin());
  }

 public:
  // The colour c at (x, y) as a one-pixel draw under the current state.
  void PutOne(int x, int y, uint32_t c, bool transparent) {
    GetImagePixels(one_, nullptr, nullptr)[0] = c;
    DrawImage(x, y, one_, transparent);
  }

 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    one_ = CreateOffscreenImage(1, 1, 0);
    made_.push_back(one_);
  }
  int one_ = -1;
};

// Loaded pictures draw run by run; made ones pixel by pixel: the same pixels
// come out, plain, mirrored, clipped and hanging off the screen, whatever
// part of the picture is asked for.
TEST_F(FastPathTest, SeeThroughRunsDrawLikeThePixelByPixelDraw) {
  for (int pictureCase = 0; pictureCase < 12; ++pictureCase) {
    PicturePair pair = MakePair(SeeThroughPicture(Between(1, 300), Between(1, 60)));
    const BmpPicture &p = pair.Pixels;
    for (int drawCase = 0; drawCase < 120; ++drawCase) {
      RandomState();
      int sx = Between(-10, p.Width), sy = Between(-5, p.Height), w = Between(1, p.Width + 12), h = Between(1, p.Height + 8);
      int x = Between(-w - 5, SCREEN_WIDTH + 5), y = Between(-h - 5, SCREEN_HEIGHT + 5);
      if (Next(3) == 0) x = Between(-w, 20);
      bool transparent = Next(5) != 0, mirror = Next(2);
      std::vector<uint32_t> start = Screen();
      DrawImagePart(x, y, sx, sy, w, h, pair.Loaded, transparent, mirror);
      std::vector<uint32_t> fast = Screen();
      PutScreen(start);
      DrawImagePart(x, y, sx, sy, w, h, pair.Made, transparent, mirror);
      int at = FirstDifference(fast, Screen());
      ASSERT_EQ(at, -1) << "picture " << pictureCase << " draw " << drawCase << " at " << at % SCREEN_WIDTH << ","
                        << at / SCREEN_WIDTH;
    }
  }
}

// Pixels that change after a draw are seen by the next draw: replaced from
// memory, or drawn into while the picture is the render target.
TEST_F(FastPathTest, SeeThroughRunsFollowChangedPixels) {
  BmpPicture first = SeeThroughPicture(64, 16), second = SeeThroughPicture(64, 16);
  PicturePair pair = MakePair(first);
  DrawImage(0, 0, pair.Loaded, 1);
  std::vector<uint8_t> bytes = EncodeBmpPicture(second);
  ASSERT_EQ(ReplaceImageFromMemory(bytes.data(), (int)bytes.size(), pair.Loaded, nullptr, 0, 0, 0), 0);
  int made = MakeImage(64, 16, second.Pixels);
  for (int target = 0; target < 2; ++target) {
    if (target == 1) {
      // Dots drawn into both pictures.
      int dot = MakeFilled(3, 3, 0x123456);
      for (int image : {pair.Loaded, made}) {
        SelectRenderTarget(image);
        for (int i = 0; i < 8; ++i) DrawImage(i * 8 + 2, i * 2, dot, 0);
      }
      SelectRenderTarget(BACK_BUFFER);
    }
    EraseRenderTarget();
    DrawImage(10, 20, pair.Loaded, 1);
    std::vector<uint32_t> fast = Screen();
    EraseRenderTarget();
    DrawImage(10, 20, made, 1);
    EXPECT_EQ(FirstDifference(fast, Screen()), -1) << "target " << target;
  }
}

}  // namespace
