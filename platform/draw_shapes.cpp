// Rectangles, lines and single pixels in one colour.
#include <algorithm>
#include <cstdlib>

#include "platform/draw_internal.h"
#include "platform/graphics.h"

// One colour over [x, x + n) of row y, clipped.
static void FillSpan(const DrawTarget &t, int x, int y, int n, uint32_t color) {
  if (y < t.ClipY1 || y >= t.ClipY2) return;
  int skipped = 0;
  int count = ClipSpan(x, n, t.ClipX1, t.ClipX2, &skipped);
  if (count > 0) BlendSpan(t.Pixels + (size_t)y * t.Pitch + x + skipped, &color, 0, count, false);
}

int FillOrFrameRect(int x1, int y1, int x2, int y2, uint32_t color, int fill) {
  DrawTarget t;
  if (!GetDrawTarget(&t)) return 0;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  int w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return 0;
  color &= 0xFFFFFFu;
  if (fill) {
    for (int y = std::max(y1, t.ClipY1); y < std::min(y2, t.ClipY2); ++y) FillSpan(t, x1, y, w, color);
    return 0;
  }
  FillSpan(t, x1, y1, w, color);
  if (h > 1) FillSpan(t, x1, y2 - 1, w, color);
  for (int y = y1 + 1; y < y2 - 1; ++y) {
    FillSpan(t, x1, y, 1, color);
    if (w > 1) FillSpan(t, x2 - 1, y, 1, color);
  }
  return 0;
}

int DrawPixel(int x, int y, uint32_t color) {
  DrawTarget t;
  if (!GetDrawTarget(&t)) return 0;
  FillSpan(t, x, y, 1, color & 0xFFFFFFu);
  return 0;
}

// Bresenham from (x1, y1) towards (x2, y2), the end point left out.
int DrawLineSegment(int x1, int y1, int x2, int y2, uint32_t color) {
  DrawTarget t;
  if (!GetDrawTarget(&t)) return 0;
  const int far = 1 << 20;   // no screen is this large: such a line is a caller error
  if (std::abs(x1) > far || std::abs(y1) > far || std::abs(x2) > far || std::abs(y2) > far) return -1;
  color &= 0xFFFFFFu;
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    FillSpan(t, x, y, 1, color);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += stepX;
    if (e2 <= dx) err += dx, y += stepY;
  }
  return 0;
}
