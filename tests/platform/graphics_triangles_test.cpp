// Textured triangles under the viewport transform: a flat quad at z = 0 is
// the picture at its own size centred on the point; depth shrinks it through
// the eye 240/tan(30 degrees) in front of the plane; vertex alpha blends.
#include <cmath>

#include "graphics_test_env.h"

namespace {

// Two triangles (0,1,2) (3,4,5) of a w x h quad at depth z, laid out as
// the tilted quad draws them, shifted to the view centre (320, 240).
void MakeQuad(PolygonVertex v[6], int w, int h, float z, unsigned char alpha) {
  float hw = (float)(w / 2), hh = (float)(h / 2);
  const float corner[4][4] = {{-hw, hh, 0, 0}, {hw, hh, 1, 0}, {-hw, -hh, 0, 1}, {hw, -hh, 1, 1}};
  const int order[6] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < 6; ++i) {
    const float *c = corner[order[i]];
    v[i] = PolygonVertex{c[0] + 320.0f, c[1] + 240.0f, z, 255, 255, 255, alpha, c[2], c[3]};
  }
}

TEST_F(GraphicsTest, FlatQuadCoversExactlyItsSizeCentredOnThePoint) {
  std::vector<uint32_t> tex(32 * 16);
  for (int i = 0; i < 32 * 16; ++i) tex[i] = (uint32_t)(i + 1);
  int image = MakeImage(32, 16, tex);
  PolygonVertex v[6];
  MakeQuad(v, 32, 16, 0.0f, 255);
  ViewMatrix m;
  BuildViewportMatrix(&m, 100.0f, 80.0f, 640.0f, 480.0f);
  SetPolygonTransform(&m);
  DrawTexturedTriangles(v, 2, image, 0);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 32 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(84 + x, 72 + y), tex[y * 32 + x]) << x << "," << y;
}

TEST_F(GraphicsTest, DepthShrinksThroughThePinholeEye) {
  // At z = 240/tan(30 degrees) the quad is twice as far from the eye: half size.
  int image = MakeFilled(64, 32, 0xFFFFFF);
  PolygonVertex v[6];
  MakeQuad(v, 64, 32, (float)(240.0 / std::tan(M_PI / 6)), 255);
  ViewMatrix m;
  BuildViewportMatrix(&m, 320.0f, 240.0f, 640.0f, 480.0f);
  SetPolygonTransform(&m);
  DrawTexturedTriangles(v, 2, image, 0);
  EXPECT_EQ(CountLit(0, 0, 640, 480), 32 * 16);
  EXPECT_EQ(CountLit(304, 232, 336, 248), 32 * 16);
}

TEST_F(GraphicsTest, TiltedQuadLeansWithPerspective) {
  // The right edge pushed back, the left pulled forward: the left side stands taller.
  int image = MakeFilled(64, 64, 0xFFFFFF);
  PolygonVertex v[6];
  MakeQuad(v, 64, 64, 0.0f, 255);
  for (PolygonVertex &p : v) p.z = (p.x > 320.0f) ? 150.0f : -150.0f;
  ViewMatrix m;
  BuildViewportMatrix(&m, 320.0f, 240.0f, 640.0f, 480.0f);
  SetPolygonTransform(&m);
  DrawTexturedTriangles(v, 2, image, 0);
  int left = 0, right = 0;
  for (int y = 0; y < 480; ++y) left += Pixel(300, y) != 0, right += Pixel(340, y) != 0;
  EXPECT_GT(left, 64);
  EXPECT_LT(right, 64);
  EXPECT_GT(right, 0);
}

TEST_F(GraphicsTest, VertexAlphaScalesTheBlendParameterAndBlackIsSkipped) {
  int image = MakeImage(2, 1, {0x000000, 0xC8C8C8});
  PolygonVertex v[6];
  MakeQuad(v, 2, 2, 0.0f, 128);
  ViewMatrix m;
  BuildViewportMatrix(&m, 50.0f, 50.0f, 640.0f, 480.0f);
  SetPolygonTransform(&m);
  for (int x = 49; x < 51; ++x) SetPixel(x, 49, 0x646464), SetPixel(x, 50, 0x646464);
  SetBlendState(1, 255);
  DrawTexturedTriangles(v, 2, image, 1);
  // 0xC8 over 0x64 at 255*128/255 = 128: (200*128 + 100*127) / 255 = 150
  EXPECT_EQ(Pixel(50, 49), 0x969696u);
  EXPECT_EQ(Pixel(50, 50), 0x969696u);
  EXPECT_EQ(Pixel(49, 49), 0x646464u);   // the black texel is transparent
  EXPECT_EQ(CountLit(0, 0, 640, 480), 4);
}

}  // namespace
