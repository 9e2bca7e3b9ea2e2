// One play-screen frame of drawing: a full screen of 32x32 map chips (20 x 15)
// from a chip sheet, then 300 sprites with mixed blend modes, tints, mirroring,
// stretching and rotation, as the stage draws them. Reports frames per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace {

int MakeSheet(int w, int h, uint32_t seed) {
  int image = CreateOffscreenImage(w, h, 0);
  uint32_t *p = GetImagePixels(image, nullptr, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      // A quarter of the pixels black (transparent), the rest coloured.
      p[y * w + x] = ((x ^ y) & 3) == 0 ? 0 : (seed >> 8) & 0xFFFFFF;
    }
  return image;
}

struct Sprite {
  int x, y, cell, mode, param, kind;
};

void BM_PlayScreenFrame(benchmark::State &state) {
  int chips = MakeSheet(256, 256, 1);
  int sprites = MakeSheet(256, 256, 2);
  std::vector<Sprite> list;
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (int)((seed >> 16) % n);
  };
  const int modes[6] = {0, 0, 1, 2, 3, 1};
  for (int i = 0; i < 300; ++i) {
    int mode = modes[i % 6];
    list.push_back({next(600) - 20, next(440) - 20, next(64), mode, 64 + next(192), i % 10});
  }
  SelectRenderTarget(BACK_BUFFER);
  for (auto _ : state) {
    SetBlendState(0, 255);
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 20; ++col) {
        int cell = (row * 7 + col * 3) % 64;
        DrawImagePart(col * 32, row * 32, (cell % 8) * 32, (cell / 8) * 32, 32, 32, chips, row > 0, 0);
      }
    for (const Sprite &s : list) {
      int sx = (s.cell % 8) * 32, sy = (s.cell / 8) * 32;
      SetBlendState(s.mode, s.param);
      if (s.kind == 3) SetTintColor(255, 128, 128);
      switch (s.kind) {
        case 7: DrawImagePartRotoZoom(s.x + 16, s.y + 16, sx, sy, 32, 32, 1.0, s.x * 0.01, sprites, 1, 0); break;
        case 8: DrawImagePartStretched(s.x, s.y, s.x + 48, s.y + 40, sx, sy, 32, 32, sprites, 1); break;
        default: DrawImagePart(s.x, s.y, sx, sy, 32, 32, sprites, 1, s.kind & 1); break;
      }
      if (s.kind == 3) SetTintColor(255, 255, 255);
    }
    SetBlendState(0, 255);
    benchmark::DoNotOptimize(GetBackBufferPixels()[320 * 240]);
  }
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  DeleteImage(chips, 0);
  DeleteImage(sprites, 0);
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A 256 x 256 picture as a tilted textured quad (two triangles), alpha-blended
// and filtered, as the leaning effect pictures are drawn.
void BM_TiltedQuad(benchmark::State &state) {
  int picture = MakeSheet(256, 256, 3);
  PolygonVertex v[6];
  const float corner[4][5] = {{-96, 96, 150, 0, 0}, {128, 128, 0, 1, 0}, {-128, -128, 0, 0, 1}, {96, -96, -150, 1, 1}};
  const int order[6] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < 6; ++i) {
    const float *c = corner[order[i]];
    v[i] = PolygonVertex{c[0] + 320.0f, c[1] + 240.0f, c[2], 255, 255, 255, 200, c[3], c[4]};
  }
  ViewMatrix m;
  BuildViewportMatrix(&m, 320.0f, 240.0f, 640.0f, 480.0f);
  SetPolygonTransform(&m);
  SelectRenderTarget(BACK_BUFFER);
  SetImageFiltering(1);
  SetBlendState(1, 255);
  for (auto _ : state) {
    DrawTexturedTriangles(v, 2, picture, 1);
    benchmark::DoNotOptimize(GetBackBufferPixels()[320 * 240]);
  }
  SetBlendState(0, 255);
  SetImageFiltering(0);
  DeleteImage(picture, 0);
}
BENCHMARK(BM_TiltedQuad)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
