// Picture draws: clipping, mirroring, stretching with swapped corners,
// rotation, render targets, rectangles, lines, captures and handles.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "graphics_test_env.h"
#include "platform/draw_internal.h"
#include "platform/present.h"
#include "platform/system.h"

namespace {

const uint32_t A = 0x110000, B = 0x002200, C = 0x000033, D = 0x444444;

TEST_F(GraphicsTest, ClipRectangleBoundsEveryDraw) {
  int white = MakeFilled(32, 32, 0xFFFFFF);
  SetClipRect(10, 10, 20, 20);
  DrawImage(0, 0, white, 0);
  DrawImageStretched(0, 0, 64, 64, white, 0);
  DrawImageRotoZoom(16, 16, 1.5, 0.3, white, 0, 0);
  FillOrFrameRect(0, 0, 640, 480, 0xFFFFFF, 1);
  DrawLineSegment(0, 15, 640, 15, 0xFFFFFF);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 100);
  EXPECT_EQ(CountLit(10, 10, 20, 20), 100);
  // Selecting a target resets the clip to the whole target.
  SelectRenderTarget(BACK_BUFFER);
  DrawImage(100, 100, white, 0);
  EXPECT_EQ(CountLit(100, 100, 132, 132), 32 * 32);
}

TEST_F(GraphicsTest, DrawsHangingOffEveryEdgeStayInside) {
  int white = MakeFilled(32, 32, 0xFFFFFF);
  DrawImage(-16, -16, white, 0);
  DrawImage(624, 464, white, 0);
  DrawImagePart(-5, 200, 0, 0, 40, 40, white, 0, 1);   // source larger than the picture
  EXPECT_EQ(CountLit(0, 0, 16, 16), 256);
  EXPECT_EQ(CountLit(624, 464, 640, 480), 256);
  EXPECT_EQ(CountLit(0, 200, 640, 240), 32 * 32);   // columns 3..34: the 8 missing ones fall left
}

TEST_F(GraphicsTest, MirrorFlagReversesTheSourceRectangle) {
  int strip = MakeImage(5, 1, {0x000009, A, B, C, D});
  DrawImagePart(0, 0, 1, 0, 4, 1, strip, 0, 1);
  EXPECT_EQ(Pixel(0, 0), D);
  EXPECT_EQ(Pixel(1, 0), C);
  EXPECT_EQ(Pixel(2, 0), B);
  EXPECT_EQ(Pixel(3, 0), A);
  EXPECT_EQ(Pixel(4, 0), 0u);
}

TEST_F(GraphicsTest, SwappedStretchCornersFlip) {
  int quad = MakeImage(2, 2, {A, B, C, D});
  DrawImageStretched(4, 0, 0, 4, quad, 0);   // x swapped: mirrored, each pixel doubled
  const uint32_t mirrored[4][4] = {{B, B, A, A}, {B, B, A, A}, {D, D, C, C}, {D, D, C, C}};
  DrawImageStretched(10, 4, 14, 0, quad, 0);   // y swapped: upside down
  const uint32_t flipped[4][4] = {{C, C, D, D}, {C, C, D, D}, {A, A, B, B}, {A, A, B, B}};
  DrawImageStretched(22, 2, 20, 0, quad, 0);   // both, at its own size: turned 180 degrees
  const uint32_t turned[2][2] = {{D, C}, {B, A}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(Pixel(x, y), mirrored[y][x]) << x << "," << y;
      EXPECT_EQ(Pixel(10 + x, y), flipped[y][x]) << x << "," << y;
    }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Pixel(20 + x, y), turned[y][x]);
}

TEST_F(GraphicsTest, StretchedPartReadsOnlyItsRectangle) {
  int sheet = MakeImage(4, 1, {A, B, C, D});
  DrawImagePartStretched(0, 0, 6, 2, 1, 0, 2, 1, sheet, 0);   // B C, each 3x2
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel(x, y), x < 3 ? B : C);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 12);
}

TEST_F(GraphicsTest, RotationByNinetyDegreesTurnsClockwiseAboutTheCentre) {
  // 4 x 2 source; turned clockwise it stands 2 wide and 4 high centred on
  // (100, 100): its top row becomes the right column, read downwards.
  const uint32_t E = 0x550000, F = 0x006600, G = 0x000077, H = 0x888800;
  int pic = MakeImage(4, 2, {A, B, C, D, E, F, G, H});
  DrawImageRotoZoom(100, 100, 1.0, M_PI / 2, pic, 0, 0);
  const uint32_t expected[4][2] = {{E, A}, {F, B}, {G, C}, {H, D}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Pixel(99 + x, 98 + y), expected[y][x]) << x << "," << y;
  EXPECT_EQ(CountLit(0, 0, 640, 480), 8);
  // Mirrored first, then turned: the right column reads the top row backwards.
  EraseRenderTarget();
  DrawImageRotoZoom(100, 100, 1.0, M_PI / 2, pic, 0, 1);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Pixel(100, 98 + y), expected[3 - y][1]);
  // Scale 2 doubles the footprint; a half turn on a sub-rectangle.
  EraseRenderTarget();
  DrawImagePartRotoZoom(200, 200, 0, 0, 2, 1, 2.0, M_PI, pic, 0, 0);
  EXPECT_EQ(Pixel(198, 199), B);
  EXPECT_EQ(Pixel(201, 200), A);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 8);
}

TEST_F(GraphicsTest, UnrotatedRotoZoomMatchesAPlainDraw) {
  int pic = MakeImage(4, 2, {A, B, C, D, A, B, C, D});
  DrawImageRotoZoom(50, 50, 1.0, 0.0, pic, 0, 0);
  EXPECT_EQ(Pixel(48, 49), A);
  EXPECT_EQ(Pixel(51, 50), D);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 8);
}

TEST_F(GraphicsTest, BilinearFilteringBlendsNeighboursOfAScaledDraw) {
  int pic = MakeImage(2, 1, {0x000000, 0xC8C8C8});
  SetImageFiltering(1);
  EXPECT_EQ(GetImageFiltering(), 1);
  DrawImageStretched(0, 0, 4, 1, pic, 0);
  // Centres of the four pixels sit at source x 0.25, 0.75, 1.25, 1.75
  // (clamped at the edges): 0, 50, 150, 200.
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(1, 0), 0x323232u);
  EXPECT_EQ(Pixel(2, 0), 0x969696u);
  EXPECT_EQ(Pixel(3, 0), 0xC8C8C8u);
}

TEST_F(GraphicsTest, RenderTargetPictureTakesTheDraws) {
  int target = CreateOffscreenImage(8, 8, 0);
  made_.push_back(target);
  int dot = MakeImage(1, 1, {A});
  ASSERT_EQ(SelectRenderTarget(target), 0);
  EXPECT_EQ(GetRenderTarget(), target);
  DrawImage(7, 7, dot, 0);
  DrawImage(8, 8, dot, 0);   // outside the 8x8 target
  FillOrFrameRect(0, 0, 2, 1, B, 1);
  EXPECT_EQ(SelectRenderTarget(-1), -1);   // refused, the target stays
  EXPECT_EQ(GetRenderTarget(), target);
  SelectRenderTarget(BACK_BUFFER);
  uint32_t *p = GetImagePixels(target, nullptr, nullptr);
  EXPECT_EQ(p[63], A);
  EXPECT_EQ(p[0], B);
  EXPECT_EQ(p[1], B);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 0);
  // Deleting the selected target falls back to the back buffer.
  SelectRenderTarget(target);
  DeleteImage(target, 0);
  DrawImage(3, 3, dot, 0);
  EXPECT_EQ(Pixel(3, 3), A);
}

TEST_F(GraphicsTest, RectanglesFilledAndFramedAndLines) {
  FillOrFrameRect(10, 10, 14, 13, A, 1);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 12);
  EXPECT_EQ(Pixel(13, 12), A);
  EraseRenderTarget();
  FillOrFrameRect(10, 10, 14, 13, A, 0);   // outline: 4 + 4 + 1 + 1
  EXPECT_EQ(CountLit(0, 0, 640, 480), 10);
  EXPECT_EQ(Pixel(11, 11), 0u);
  EraseRenderTarget();
  DrawLineSegment(0, 0, 5, 5, B);   // end point left out
  EXPECT_EQ(CountLit(0, 0, 640, 480), 5);
  EXPECT_EQ(Pixel(4, 4), B);
  EXPECT_EQ(Pixel(5, 5), 0u);
  DrawPixel(639, 479, C);
  DrawPixel(640, 0, C);
  EXPECT_EQ(Pixel(639, 479), C);
}

TEST_F(GraphicsTest, CaptureIsRefusedOnlyWhenThePictureIsSmaller) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(100 + x, 50 + y, Rgb(x, y, 7));
  int same = MakeFilled(6, 4, D), larger = MakeFilled(10, 9, D), narrow = MakeFilled(5, 4, D);
  EXPECT_EQ(CaptureScreenRectToImage(100, 50, 106, 54, same, 1), 0);
  EXPECT_EQ(CaptureScreenRectToImage(100, 50, 106, 54, larger, 1), 0);
  EXPECT_EQ(CaptureScreenRectToImage(100, 50, 106, 54, narrow, 1), -1);
  uint32_t *s = GetImagePixels(same, nullptr, nullptr), *l = GetImagePixels(larger, nullptr, nullptr);
  uint32_t *n = GetImagePixels(narrow, nullptr, nullptr);
  EXPECT_EQ(s[3 * 6 + 5], Rgb(5, 3, 7));
  EXPECT_EQ(l[3 * 10 + 5], Rgb(5, 3, 7));   // top-left corner of the larger picture
  EXPECT_EQ(l[3 * 10 + 6], D);              // the rest untouched
  EXPECT_EQ(l[4 * 10], D);
  EXPECT_EQ(n[0], D);                       // a refused capture changes nothing
}

TEST_F(GraphicsTest, SavedBmpIsUncompressed24BitAndReadsBack) {
  EnterTempDir();
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(20 + x, 30 + y, Rgb(x * 50, y * 30, 200));
  ASSERT_EQ(SaveScreenRectAsBmp(20, 30, 25, 37, "shot.bmp", 0, 0, 0, 0), 0);
  std::ifstream in("shot.bmp", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 54u + 16u * 7u);   // rows of 15 bytes padded to 16
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ((unsigned char)bytes[28], 24);   // bits per pixel
  EXPECT_EQ((unsigned char)bytes[30], 0);    // no compression
  int image = LoadImageFromMemory(bytes.data(), (int)bytes.size());
  made_.push_back(image);
  int w = 0, h = 0;
  uint32_t *p = GetImagePixels(image, &w, &h);
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(p[y * 5 + x], Rgb(x * 50, y * 30, 200));
  EXPECT_EQ(SaveScreenRectAsBmp(0, 0, 4, 4, "no/such/folder/x.bmp", 0, 0, 0, 0), -1);
}

TEST_F(GraphicsTest, HandlesAreLargeAndMinusOneDoesNothing) {
  int image = MakeFilled(4, 4, A);
  EXPECT_GE(image, 0x10000000);
  SetPixel(0, 0, B);
  PolygonVertex v[3] = {};
  int w = 7, h = 7;
  EXPECT_EQ(DrawImage(0, 0, -1, 0), -1);
  EXPECT_EQ(DrawImagePart(0, 0, 0, 0, 4, 4, -1, 0, 0), -1);
  EXPECT_EQ(DrawImageStretched(0, 0, 9, 9, -1, 0), -1);
  EXPECT_EQ(DrawImageRotoZoom(5, 5, 1.0, 1.0, -1, 0, 0), -1);
  EXPECT_EQ(DrawTexturedTriangles(v, 1, -1, 0), -1);
  EXPECT_EQ(GetImageSize(-1, &w, &h), -1);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(GetImagePixels(-1, nullptr, nullptr), nullptr);
  EXPECT_EQ(DeleteImage(-1, 0), -1);
  EXPECT_EQ(CaptureScreenRectToImage(0, 0, 1, 1, -1, 1), -1);
  EXPECT_EQ(ReplaceImageFromMemory("BM", 2, -1, nullptr, 0, 1, 0), -1);
  EXPECT_EQ(LoadImageFromMemory("not a picture", 13), -1);
  EXPECT_EQ(Pixel(0, 0), B);
  // A deleted handle behaves the same.
  ASSERT_EQ(DeleteImage(image, 0), 0);
  EXPECT_EQ(DrawImage(0, 0, image, 0), -1);
  EXPECT_EQ(QueryImageSize(image, &w, &h), -1);
  EXPECT_EQ(DeleteImage(image, 0), -1);
  // The next picture made gets a handle of its own: the deleted one still
  // draws nothing and names no picture.
  int next = MakeFilled(4, 4, A);
  EXPECT_NE(next, image);
  EXPECT_EQ(DrawImage(0, 0, image, 0), -1);
  EXPECT_EQ(Pixel(0, 0), B);
  EXPECT_EQ(QueryImageSize(image, &w, &h), -1);
}

TEST_F(GraphicsTest, PresentShowsTheBackBufferAndKeepsIt) {
  EnterTempDir();   // the platform writes its log here
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetPacingDisabledForTests(1);
  KeepPresentedFramesForTests(1);
  ASSERT_EQ(StartPlatform(), 0);
  FillOrFrameRect(10, 10, 20, 20, 0x00C080, 1);
  EXPECT_EQ(PresentBackBuffer(), 0);
  const uint32_t *shown = GetPresentedPixels();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown[15 * 640 + 15] & 0xFFFFFF, 0x00C080u);
  EXPECT_EQ(Pixel(15, 15), 0x00C080u);   // still there after the present
  ShutdownPlatform();
  SetPacingDisabledForTests(0);
}

}  // namespace

// Stretched bilinear draws of an opaque picture give, pixel for pixel, the
// sample at each destination pixel's centre: scaled up, scaled by a little,
// at one to one (whole source pixels) and mirrored.
TEST_F(GraphicsTest, StretchedBilinearDrawsMatchTheSampleAtEveryPixel) {
  const int w = 37, h = 23;
  std::vector<uint32_t> colours;
  uint32_t seed = 12345;
  for (int i = 0; i < w * h; i++) {
    seed = seed * 1103515245u + 12345u;
    colours.push_back(((seed >> 8) & 0xFFFFFFu) | 0x010101u);
  }
  int pic = MakeImage(w, h, colours);
  SetImageFiltering(1);
  const struct {
    int X1, Y1, X2, Y2;
  } draws[] = {{3, 4, 104, 59}, {-5, -2, 34, 23}, {10, 10, 47, 33}, {80, 5, 43, 28}};
  for (const auto &d : draws) {
    FillOrFrameRect(0, 0, 640, 480, 0, 1);
    DrawImageStretched(d.X1, d.Y1, d.X2, d.Y2, pic, 0);
    int left = std::min(d.X1, d.X2), top = std::min(d.Y1, d.Y2);
    int dw = std::abs(d.X2 - d.X1), dh = std::abs(d.Y2 - d.Y1);
    int mismatches = 0;
    for (int y = std::max(top, 0); y < top + dh; y++) {
      double ay = (y - top + 0.5) * h / dh;
      int32_t fy = (int32_t)std::lround((ay - 0.5) * 65536.0);
      for (int x = std::max(left, 0); x < left + dw; x++) {
        double ax = (x - left + 0.5) * w / dw;
        if (d.X2 < d.X1) ax = w - ax;
        int32_t fx = (int32_t)std::lround((ax - 0.5) * 65536.0);
        uint32_t want = SampleBilinear(colours.data(), w, 0, 0, w, h, fx, fy, false);
        if (Pixel(x, y) != want) mismatches++;
      }
    }
    EXPECT_EQ(mismatches, 0) << d.X1 << "," << d.Y1 << " - " << d.X2 << "," << d.Y2;
  }
  SetImageFiltering(0);
}
