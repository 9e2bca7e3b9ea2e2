// Drawing wrappers: nothing reaches the screen on skipped or fast-forwarded
// frames (captures and the filter excepted), blend arguments, flips.
#include <gtest/gtest.h>

#include "frame/draw.h"
#include "frame/pacing.h"
#include "platform/graphics.h"
#include "support/headless.h"

namespace {

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartHeadlessGame(), 0);
    EraseRenderTarget();
  }
  void TearDown() override {
    DrawSkipFlag = 0;
    FastForwardFlag = 0;
    SetBlendState(0, 255);
    SetTintColor(255, 255, 255);
    StopHeadlessGame();
  }

  // A 4x2 picture whose pixels are all different: 1 2 3 4 / 5 6 7 8 (blue channel x 16).
  int MakeNumberedPicture() {
    int image = CreateOffscreenImage(4, 2, 0);
    int w = 0, h = 0;
    uint32_t *pixels = GetImagePixels(image, &w, &h);
    for (int i = 0; i < 8; i++) pixels[i] = (uint32_t)(i + 1) * 16;
    return image;
  }
};

TEST_F(DrawTest, SkippedAndFastForwardedFramesDrawNothingButCapturesStillWork) {
  int capture = CreateOffscreenImage(640, 480, 0);
  FillOrFrameRect(0, 0, 640, 480, MakeColorValue(10, 20, 30), 1);
  for (int flags = 0; flags < 2; flags++) {
    DrawSkipFlag = flags == 0 ? 1 : 0;
    FastForwardFlag = flags == 0 ? 0 : 1;
    EXPECT_EQ(IsDrawSuppressed(), 1);
    FillScreen(255, 255, 255);
    EXPECT_EQ(SetBrightness(0.5f, 0.5f, 0.5f), -1);
    EXPECT_EQ(SetGreyBrightness(0.5f), -1);
    EXPECT_EQ(ResetBrightness(), -1);
    SetBlend(1, 0.0f);
    EXPECT_EQ(BackBufferPixel(100, 100), 0x0A141Eu);
    CaptureScreen(capture, 0, 0, 640, 480);
    int w = 0, h = 0;
    EXPECT_EQ(GetImagePixels(capture, &w, &h)[100 * 640 + 100] & 0xFFFFFF, 0x0A141Eu);
    // The filter is not a drawing: it changes on any frame.
    SetDrawFilter(2);
    EXPECT_EQ(GetImageFiltering(), 1);
    SetDrawFilter(1);
    EXPECT_EQ(GetImageFiltering(), 0);
  }
  // Nothing of the blend reached the platform: a full draw now covers the screen.
  DrawSkipFlag = -1;
  FastForwardFlag = 0;
  EXPECT_EQ(IsDrawSuppressed(), 0);
  FillScreen(255, 255, 255);
  EXPECT_EQ(BackBufferPixel(100, 100), 0xFFFFFFu);
}

// Every picture wrapper and the raw blend wrappers: on a skipped frame and
// under the display-off fast-forward nothing reaches the screen and the
// platform's blend state stays as it was.
TEST_F(DrawTest, EveryDrawingWrapperDoesNothingOnSkippedAndFastForwardedFrames) {
  int image = CreateOffscreenImage(32, 32, 0);
  uint32_t *pixels = GetImagePixels(image, nullptr, nullptr);
  for (int i = 0; i < 32 * 32; i++) pixels[i] = 0xFFFFFF;
  struct Draw {
    const char *Name;
    void (*Call)(int image);
  };
  const Draw draws[] = {
      {"rect", [](int im) { DrawGraphicRect(100, 100, im, 0, 0, 32, 32, 0, 0, 0); }},
      {"rect flipped vertically", [](int im) { DrawGraphicRect(100, 100, im, 0, 0, 32, 32, 0, 1, 1); }},
      {"rect rotated", [](int im) { DrawGraphicRectRotated(116, 116, 0.5f, im, 0, 0, 32, 32, 0, 0); }},
      {"rotated", [](int im) { DrawGraphicRotated(116, 116, 0.5f, im, 0, 1); }},
      {"rect scaled", [](int im) { DrawGraphicRectScaled(116, 116, 0.0f, im, 0, 0, 32, 32, 64, 0, 0, 0); }},
      {"rect flipped", [](int im) { DrawGraphicRectFlipped(100, 100, im, 0, 0, 32, 32, 32, 32, 0, 1, 1, 0); }},
      {"flipped", [](int im) { DrawGraphicFlipped(100, 100, im, 32, 32, 0, 1, 0); }},
      {"tilted quad", [](int im) { DrawTiltedQuad(116, 116, im, 1.0f, 32, 32, 0.3f, -0.2f, 0.5f, 0.25f); }},
  };
  for (int flags = 0; flags < 2; flags++) {
    for (const Draw &draw : draws) {
      // The same draw on a shown frame covers pixels: the test would see it.
      DrawSkipFlag = 0;
      FastForwardFlag = 0;
      EraseRenderTarget();
      draw.Call(image);
      ASSERT_GT(CountLitPixels(0, 0, 640, 480), 0) << draw.Name;
      EraseRenderTarget();
      DrawSkipFlag = flags == 0 ? 1 : 0;
      FastForwardFlag = flags == 0 ? 0 : 1;
      draw.Call(image);
      EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0) << draw.Name << (flags == 0 ? " skipped" : " fast-forward");
    }
    // The raw blend and its reset reach the platform only on shown frames.
    SetBlendState(1, 100);
    SetBlendRaw(2, 50);
    ResetBlend();
    int mode = -1, param = -1;
    GetBlendState(&mode, &param);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(param, 100);
    DrawSkipFlag = 0;
    FastForwardFlag = 0;
    SetBlendRaw(2, 50);
    GetBlendState(&mode, &param);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(param, 50);
    ResetBlend();
    GetBlendState(&mode, &param);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(param, 255);
  }
  DeleteImage(image, 0);
}

TEST_F(DrawTest, BlendFractionsAreTruncatedAndKeepLeavesTheState) {
  SetBlend(1, 0.5f);  // 127
  FillScreen(255, 255, 255);
  EXPECT_EQ(BackBufferPixel(5, 5), 0x7F7F7Fu);
  EraseRenderTarget();
  SetBlend(BlendKeep, 1.0f);
  FillScreen(255, 255, 255);
  EXPECT_EQ(BackBufferPixel(5, 5), 0x7F7F7Fu) << "9999 keeps the blend in force";
  ResetBlend();
  FillScreen(255, 255, 255);
  EXPECT_EQ(BackBufferPixel(5, 5), 0xFFFFFFu);
  EraseRenderTarget();
  SetGreyBrightness(0.999f);  // 254
  FillScreen(255, 255, 255);
  ResetBrightness();
  EXPECT_EQ(BackBufferPixel(5, 5), 0xFEFEFEu);
}

TEST_F(DrawTest, VerticalFlipWithMirrorTurnsThePictureHalfRound) {
  int image = MakeNumberedPicture();
  DrawGraphicRect(10, 20, image, 0, 0, 4, 2, 0, 1, 1);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 4; x++) {
      uint32_t expected = (uint32_t)((1 - y) * 4 + (3 - x) + 1) * 16;
      EXPECT_EQ(BackBufferPixel(10 + x, 20 + y), expected) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, PlainMirroredAndFlippedRectangles) {
  int image = MakeNumberedPicture();
  DrawGraphicRect(0, 0, image, 1, 0, 3, 2, 0, 0, 0);  // columns 1..2
  EXPECT_EQ(BackBufferPixel(0, 0), 2u * 16);
  EXPECT_EQ(BackBufferPixel(1, 1), 7u * 16);
  DrawGraphicRect(0, 10, image, 0, 0, 4, 2, 0, 1, 0);  // mirrored
  EXPECT_EQ(BackBufferPixel(0, 10), 4u * 16);
  DrawGraphicFlipped(0, 20, image, 8, 4, 0, 0, 1);  // stretched x2, upside down
  EXPECT_EQ(BackBufferPixel(0, 20), 5u * 16);
  EXPECT_EQ(BackBufferPixel(7, 23), 4u * 16);
  DrawGraphicRectFlipped(0, 30, image, 0, 0, 4, 2, 4, 2, 0, 1, 0, 0);  // horizontal flip by corners
  EXPECT_EQ(BackBufferPixel(0, 30), 4u * 16);
  EXPECT_EQ(BackBufferPixel(3, 31), 5u * 16);
}

TEST_F(DrawTest, FlatTiltedQuadCoversItsRectangleAroundTheCentre) {
  int image = CreateOffscreenImage(32, 32, 0);
  int w = 0, h = 0;
  uint32_t *pixels = GetImagePixels(image, &w, &h);
  for (int i = 0; i < 32 * 32; i++) pixels[i] = 0xFFFFFF;
  DrawTiltedQuad(200, 150, image, 1.0f, 64, 32, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_NE(BackBufferPixel(200, 150), 0u);
  EXPECT_NE(BackBufferPixel(170, 136), 0u);
  EXPECT_NE(BackBufferPixel(229, 164), 0u);
  EXPECT_EQ(BackBufferPixel(200, 130), 0u);
  EXPECT_EQ(BackBufferPixel(240, 150), 0u);
  // The alpha goes through the vertex colours into the blend.
  EraseRenderTarget();
  SetBlend(1, 1.0f);
  DrawTiltedQuad(200, 150, image, 0.5f, 64, 32, 0.0f, 0.0f, 0.0f, 0.0f);
  ResetBlend();
  // Vertex alpha trunc(0.5 x 255) = 127 times the blend's 255 / 255: white
  // over black gives 0 + 255 x 127 / 255 = 127 in every channel.
  EXPECT_EQ(BackBufferPixel(200, 150), 0x7F7F7Fu);
}

}  // namespace
