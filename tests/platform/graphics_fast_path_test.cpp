// The quick paths of the picture draws against plain pixel-by-pixel
// references, over many random cases from a fixed seed: see-through runs of
// loaded pictures, bilinear samples four and eight at a time, stretched
// draws (one to one included) and rotated draws, under every blend mode,
// parameters, tints, clips and positions hanging off the screen.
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

// Column or row of the picture for destination pixel i of n over a source
// span of size from s, as the stretched draw finds it.
double StretchAt(int i, int n, int size, bool flipped) {
  double at = (i + 0.5) * size / n;
  return flipped ? size - at : at;
}

// The stretched draw, one destination pixel at a time.
void ReferenceStretch(FastPathTest *t, int x1, int y1, int x2, int y2, int sx, int sy, int w, int h,
                      const BmpPicture &p, bool transparent, bool bilinear) {
  bool flipX = x2 < x1, flipY = y2 < y1;
  int left = std::min(x1, x2), top = std::min(y1, y2), dw = std::abs(x2 - x1), dh = std::abs(y2 - y1);
  int ux0 = std::max(sx, 0), ux1 = std::min(sx + w, p.Width), uy0 = std::max(sy, 0), uy1 = std::min(sy + h, p.Height);
  if (ux1 <= ux0 || uy1 <= uy0 || dw == 0 || dh == 0) return;
  for (int j = 0; j < dh; ++j) {
    double ay = StretchAt(j, dh, h, flipY);
    int row = sy + std::min((int)std::floor(ay), h - 1);
    if (row < uy0 || row >= uy1) continue;
    for (int i = 0; i < dw; ++i) {
      double ax = StretchAt(i, dw, w, flipX);
      int col = sx + std::min((int)std::floor(ax), w - 1);
      if (col < ux0 || col >= ux1) continue;
      uint32_t c = p.Pixels[(size_t)row * p.Width + col];
      if (bilinear) {
        int32_t fx = (int32_t)std::lround((sx + ax - 0.5 - ux0) * 65536.0);
        int32_t fy = (int32_t)std::lround((sy + ay - 0.5 - uy0) * 65536.0);
        c = SampleBilinear(p.Pixels.data(), p.Width, ux0, uy0, ux1 - ux0, uy1 - uy0, fx, fy, transparent);
      }
      t->PutOne(left + i, top + j, c, transparent);
    }
  }
}

// The rotated draw (angle not 0), one destination pixel at a time.
void ReferenceRotoZoom(FastPathTest *t, int cx, int cy, int sx, int sy, int w, int h, double scale, double angle,
                       const BmpPicture &p, bool transparent, bool mirror, bool bilinear, int clipX1, int clipY1,
                       int clipX2, int clipY2) {
  int ux0 = std::max(sx, 0) - sx, ux1 = std::min(sx + w, p.Width) - sx;
  int uy0 = std::max(sy, 0) - sy, uy1 = std::min(sy + h, p.Height) - sy;
  if (ux1 <= ux0 || uy1 <= uy0) return;
  double c = std::cos(angle), s = std::sin(angle), mu = mirror ? -1.0 : 1.0;
  double dudx = mu * c / scale, dudy = mu * s / scale, dvdx = -s / scale, dvdy = c / scale;
  int64_t du = std::llround(dudx * 65536.0), dv = std::llround(dvdx * 65536.0);
  double hx = std::fabs(scale) * (std::fabs(c) * w + std::fabs(s) * h) / 2;
  double hy = std::fabs(scale) * (std::fabs(s) * w + std::fabs(c) * h) / 2;
  int y0 = std::max(clipY1, (int)std::floor(cy - hy) - 1), y1 = std::min(clipY2, (int)std::ceil(cy + hy) + 1);
  int xa = std::max(clipX1, (int)std::floor(cx - hx) - 1), xb = std::min(clipX2, (int)std::ceil(cx + hx) + 1);
  for (int y = y0; y < y1; ++y) {
    double dy = y + 0.5 - cy, dx0 = 0.5 - cx;
    int64_t au = std::llround((w / 2.0 + dudx * dx0 + dudy * dy) * 65536.0);
    int64_t av = std::llround((h / 2.0 + dvdx * dx0 + dvdy * dy) * 65536.0);
    for (int x = xa; x < xb; ++x) {
      int64_t u = au + x * du, v = av + x * dv;
      if (u < ((int64_t)ux0 << 16) || u >= ((int64_t)ux1 << 16) || v < ((int64_t)uy0 << 16) ||
          v >= ((int64_t)uy1 << 16))
        continue;
      uint32_t colour;
      if (bilinear) {
        int32_t fu = (int32_t)u - ((ux0 << 16) + 32768), fv = (int32_t)v - ((uy0 << 16) + 32768);
        colour = SampleBilinear(p.Pixels.data(), p.Width, sx + ux0, sy + uy0, ux1 - ux0, uy1 - uy0, fu, fv, transparent);
      } else {
        colour = p.Pixels[(size_t)(sy + (int)(v >> 16)) * p.Width + (size_t)(sx + (int)(u >> 16))];
      }
      t->PutOne(x, y, colour, transparent);
    }
  }
}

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

// Rows blended many pixels at a time (eight where the processor can, then
// four, then one) against one-pixel draws on a copy of the same row, under
// random states.
TEST_F(FastPathTest, BlendedRowsMatchOnePixelDraws) {
  for (int rowCase = 0; rowCase < 600; ++rowCase) {
    int n = Between(1, 100);
    BmpPicture p = SeeThroughPicture(n, 1);
    int made = MakeImage(n, 1, p.Pixels);
    RandomState();
    SetClipRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    bool transparent = Next(3) != 0, mirror = Next(2);
    int x = Between(0, SCREEN_WIDTH - n), y = Next(SCREEN_HEIGHT - 1);
    uint32_t *b = GetBackBufferPixels();
    std::copy(b + y * SCREEN_WIDTH, b + (y + 1) * SCREEN_WIDTH, b + (y + 1) * SCREEN_WIDTH);
    DrawImagePart(x, y, 0, 0, n, 1, made, transparent, mirror);
    for (int i = 0; i < n; ++i) PutOne(x + i, y + 1, p.Pixels[mirror ? n - 1 - i : i], transparent);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(Pixel(x + i, y), Pixel(x + i, y + 1)) << "row " << rowCase << " pixel " << i << " of " << n;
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

// Rows of samples (eight at a time where the processor can, then four, then
// one) give what single samples give, over the same cases.
TEST_F(FastPathTest, RowsOfBilinearSamplesMatchOneAtATime) {
  for (int pictureCase = 0; pictureCase < 40; ++pictureCase) {
    BmpPicture p = SeeThroughPicture(Between(1, 40), Between(1, 30));
    int x0 = Next(p.Width), y0 = Next(p.Height);
    int w = Between(1, p.Width - x0), h = Between(1, p.Height - y0);
    for (int rowCase = 0; rowCase < 100; ++rowCase) {
      int n = Between(1, 40);
      std::vector<int32_t> fx(n), fy(n);
      int32_t u = Between(-3 * 65536, (w + 2) * 65536), v = Between(-3 * 65536, (h + 2) * 65536);
      int32_t du = Between(-40000, 40000), dv = Next(2) ? 0 : Between(-40000, 40000);
      for (int k = 0; k < n; ++k) fx[k] = u + k * du, fy[k] = v + k * dv;
      if (Next(4) == 0) fx[Next(n)] = Between(-3 * 65536, (w + 2) * 65536);
      for (int transparent = 0; transparent < 2; ++transparent) {
        std::vector<uint32_t> out(n);
        SampleBilinearRow(p.Pixels.data(), p.Width, x0, y0, w, h, fx.data(), fy.data(), n, transparent, out.data());
        for (int k = 0; k < n; ++k)
          ASSERT_EQ(out[k], SampleBilinear(p.Pixels.data(), p.Width, x0, y0, w, h, fx[k], fy[k], transparent))
              << "picture " << pictureCase << " row " << rowCase << " sample " << k;
      }
    }
  }
}

// Four samples at a time give what four single samples give: inside the
// rectangle, on and past its edges, over see-through taps.
TEST_F(FastPathTest, FourBilinearSamplesMatchOneAtATime) {
  for (int pictureCase = 0; pictureCase < 40; ++pictureCase) {
    BmpPicture p = SeeThroughPicture(Between(1, 40), Between(1, 30));
    int x0 = Next(p.Width), y0 = Next(p.Height);
    int w = Between(1, p.Width - x0), h = Between(1, p.Height - y0);
    for (int sampleCase = 0; sampleCase < 400; ++sampleCase) {
      int32_t fx[4], fy[4];
      for (int j = 0; j < 4; ++j) {
        fx[j] = Between(-3 * 65536, (w + 2) * 65536);
        fy[j] = Between(-3 * 65536, (h + 2) * 65536);
        if (Next(4) == 0) fx[j] &= ~0xFFFF;
      }
      for (int transparent = 0; transparent < 2; ++transparent) {
        uint32_t out[4];
        SampleBilinear4(p.Pixels.data(), p.Width, x0, y0, w, h, fx, fy, transparent, out);
        for (int j = 0; j < 4; ++j)
          ASSERT_EQ(out[j], SampleBilinear(p.Pixels.data(), p.Width, x0, y0, w, h, fx[j], fy[j], transparent))
              << "picture " << pictureCase << " sample " << sampleCase << " lane " << j;
      }
    }
  }
}

// Stretched draws, nearest and bilinear, scaled, one to one and flipped,
// against the pixel-by-pixel stretch.
TEST_F(FastPathTest, StretchedDrawsMatchThePixelByPixelStretch) {
  for (int pictureCase = 0; pictureCase < 10; ++pictureCase) {
    PicturePair pair = MakePair(SeeThroughPicture(Between(1, 70), Between(1, 50)));
    const BmpPicture &p = pair.Pixels;
    for (int drawCase = 0; drawCase < 30; ++drawCase) {
      RandomState();
      bool bilinear = Next(4) != 0, transparent = Next(4) != 0;
      int sx = Between(-4, p.Width - 1), sy = Between(-4, p.Height - 1);
      int w = Between(1, p.Width + 4), h = Between(1, p.Height + 4);
      int dw = w, dh = h;
      int scale = Next(4);
      if (scale == 1) dw = w * 2, dh = h * 2;
      if (scale == 2) dw = Between(1, 90), dh = Between(1, 70);
      int x = Between(-dw, SCREEN_WIDTH), y = Between(-dh, SCREEN_HEIGHT);
      if (Next(2)) x = Between(-dw, 30);
      int x1 = x, x2 = x + dw, y1 = y, y2 = y + dh;
      if (Next(3) == 0) std::swap(x1, x2);
      if (Next(3) == 0) std::swap(y1, y2);
      int image = Next(2) ? pair.Loaded : pair.Made;
      std::vector<uint32_t> start = Screen();
      SetImageFiltering(bilinear);
      DrawImagePartStretched(x1, y1, x2, y2, sx, sy, w, h, image, transparent);
      SetImageFiltering(0);
      std::vector<uint32_t> fast = Screen();
      PutScreen(start);
      ReferenceStretch(this, x1, y1, x2, y2, sx, sy, w, h, p, transparent, bilinear);
      int at = FirstDifference(fast, Screen());
      ASSERT_EQ(at, -1) << "picture " << pictureCase << " draw " << drawCase << " at " << at % SCREEN_WIDTH << ","
                        << at / SCREEN_WIDTH << " bilinear " << bilinear;
    }
  }
}

// Rotated and scaled draws, nearest and bilinear, against the
// pixel-by-pixel rotation.
TEST_F(FastPathTest, RotatedDrawsMatchThePixelByPixelRotation) {
  for (int pictureCase = 0; pictureCase < 10; ++pictureCase) {
    PicturePair pair = MakePair(SeeThroughPicture(Between(1, 60), Between(1, 50)));
    const BmpPicture &p = pair.Pixels;
    for (int drawCase = 0; drawCase < 30; ++drawCase) {
      RandomState();
      SetClipRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
      int clipX1 = 0, clipY1 = 0, clipX2 = SCREEN_WIDTH, clipY2 = SCREEN_HEIGHT;
      if (Next(3) == 0) {
        clipX1 = Next(100), clipY1 = Next(100), clipX2 = Between(200, 640), clipY2 = Between(200, 480);
        SetClipRect(clipX1, clipY1, clipX2, clipY2);
      }
      bool bilinear = Next(4) != 0, transparent = Next(4) != 0, mirror = Next(2);
      int sx = Between(-4, p.Width - 1), sy = Between(-4, p.Height - 1);
      int w = Between(1, p.Width + 4), h = Between(1, p.Height + 4);
      double scale = Next(3) == 0 ? 1.0 : (Next(2) ? 2.0 : 0.3 + Next(300) / 100.0);
      double angle = (Between(1, 628) - 314) / 100.0;
      int cx = Between(-40, SCREEN_WIDTH + 40), cy = Between(-40, SCREEN_HEIGHT + 40);
      int image = Next(2) ? pair.Loaded : pair.Made;
      std::vector<uint32_t> start = Screen();
      SetImageFiltering(bilinear);
      DrawImagePartRotoZoom(cx, cy, sx, sy, w, h, scale, angle, image, transparent, mirror);
      SetImageFiltering(0);
      std::vector<uint32_t> fast = Screen();
      PutScreen(start);
      ReferenceRotoZoom(this, cx, cy, sx, sy, w, h, scale, angle, p, transparent, mirror, bilinear, clipX1, clipY1,
                        clipX2, clipY2);
      int at = FirstDifference(fast, Screen());
      ASSERT_EQ(at, -1) << "picture " << pictureCase << " draw " << drawCase << " at " << at % SCREEN_WIDTH << ","
                        << at / SCREEN_WIDTH << " bilinear " << bilinear;
    }
  }
}

}  // namespace
