// Rotated and scaled picture draws. Each destination row is mapped back into
// the source rectangle in 16.16 fixed point; the columns whose source lies
// inside the rectangle form one run, found exactly from the linear mapping.
#include <algorithm>
#include <cmath>

#include "platform/draw_internal.h"
#include "platform/graphics.h"

static std::vector<uint32_t> RotateRow;
static std::vector<int32_t> RotateU, RotateV;   // 16.16 source positions of a row's samples

static int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  if (n % d != 0 && ((n < 0) != (d < 0))) --q;
  return q;
}
static int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// Narrows [*lo, *hi] to the integers x with low <= a + x*d < high.
static void NarrowRun(int64_t a, int64_t d, int64_t low, int64_t high, int64_t *lo, int64_t *hi) {
  if (d == 0) {
    if (a < low || a >= high) *lo = 1, *hi = 0;
    return;
  }
  if (d > 0) {
    *lo = std::max(*lo, CeilDiv(low - a, d));
    *hi = std::min(*hi, FloorDiv(high - 1 - a, d));
  } else {
    *lo = std::max(*lo, CeilDiv(high - 1 - a, d));
    *hi = std::min(*hi, FloorDiv(low - a, d));
  }
}

int DrawImageRotoZoom(int cx, int cy, double scale, double angle, int image, int transparent, int mirror) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  return DrawImagePartRotoZoom(cx, cy, 0, 0, pic->Width, pic->Height, scale, angle, image, transparent, mirror);
}

int DrawImagePartRotoZoom(int cx, int cy, int sx, int sy, int w, int h, double scale, double angle, int image,
                          int transparent, int mirror) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  DrawTarget t;
  if (!GetDrawTarget(&t) || w <= 0 || h <= 0 || scale == 0.0 || !std::isfinite(scale) || !std::isfinite(angle))
    return 0;
  if (angle == 0.0 && scale == 1.0)
    return DrawImagePart(cx - (w + 1) / 2, cy - (h + 1) / 2, sx, sy, w, h, image, transparent, mirror);

  // Readable part of the source rectangle, relative to the rectangle.
  int ux0 = std::max(sx, 0) - sx, ux1 = std::min(sx + w, pic->Width) - sx;
  int uy0 = std::max(sy, 0) - sy, uy1 = std::min(sy + h, pic->Height) - sy;
  if (ux1 <= ux0 || uy1 <= uy0) return 0;

  // Destination pixel (x, y) reads source (u, v) of the rectangle:
  // u = w/2 + (c*dx + s*dy)/scale, v = h/2 + (-s*dx + c*dy)/scale with
  // dx, dy the offset of the pixel centre from (cx, cy); mirroring negates
  // the u offset.
  double c = std::cos(angle), s = std::sin(angle);
  double mu = mirror ? -1.0 : 1.0;
  double dudx = mu * c / scale, dudy = mu * s / scale;
  double dvdx = -s / scale, dvdy = c / scale;
  const double one = 65536.0;
  int64_t du = std::llround(dudx * one), dv = std::llround(dvdx * one);

  // Rows the rotated rectangle can reach.
  double hx = std::fabs(scale) * (std::fabs(c) * w + std::fabs(s) * h) / 2;
  double hy = std::fabs(scale) * (std::fabs(s) * w + std::fabs(c) * h) / 2;
  int y0 = std::max(t.ClipY1, (int)std::floor(cy - hy) - 1);
  int y1 = std::min(t.ClipY2, (int)std::ceil(cy + hy) + 1);
  int xLimit0 = std::max(t.ClipX1, (int)std::floor(cx - hx) - 1);
  int xLimit1 = std::min(t.ClipX2, (int)std::ceil(cx + hx) + 1);
  if (y1 <= y0 || xLimit1 <= xLimit0) return 0;

  bool bilinear = BlendNow.Bilinear;
  bool clear = transparent != 0;
  if ((int)RotateRow.size() < t.Width) {
    RotateRow.resize((size_t)t.Width);
    RotateU.resize((size_t)t.Width), RotateV.resize((size_t)t.Width);
  }
  const uint32_t *base = pic->Pixels.data();
  for (int y = y0; y < y1; ++y) {
    double dy = y + 0.5 - cy;
    double dx0 = 0.5 - cx;   // offset of the pixel centre at x = 0
    int64_t au = std::llround((w / 2.0 + dudx * dx0 + dudy * dy) * one);
    int64_t av = std::llround((h / 2.0 + dvdx * dx0 + dvdy * dy) * one);
    int64_t lo = xLimit0, hi = xLimit1 - 1;
    NarrowRun(au, du, (int64_t)ux0 << 16, (int64_t)ux1 << 16, &lo, &hi);
    NarrowRun(av, dv, (int64_t)uy0 << 16, (int64_t)uy1 << 16, &lo, &hi);
    if (hi < lo) continue;
    int n = (int)(hi - lo + 1);
    int64_t u = au + lo * du, v = av + lo * dv;
    uint32_t *buf = RotateRow.data();
    if (bilinear) {
      int bx = sx + ux0, by = sy + uy0;
      int32_t shiftU = (ux0 << 16) + 32768, shiftV = (uy0 << 16) + 32768;
      int32_t *fu = RotateU.data(), *fv = RotateV.data();
      for (int k = 0; k < n; ++k, u += du, v += dv) fu[k] = (int32_t)u - shiftU, fv[k] = (int32_t)v - shiftV;
      SampleBilinearRow(base, pic->Width, bx, by, ux1 - ux0, uy1 - uy0, fu, fv, n, clear, buf);
    } else {
      const int pitch = pic->Width;
      for (int k = 0; k < n; ++k, u += du, v += dv)
        buf[k] = base[(size_t)(sy + (int)(v >> 16)) * pitch + (size_t)(sx + (int)(u >> 16))];
    }
    BlendSpan(t.Pixels + (size_t)y * t.Pitch + lo, buf, 1, n, clear);
  }
  return 0;
}
