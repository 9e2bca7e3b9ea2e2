// Plain, part and stretched picture draws.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/draw_internal.h"
#include "platform/graphics.h"

static std::vector<uint32_t> RowBuffer;
static std::vector<int> ColumnMap;
static std::vector<int32_t> ColumnFixed;
static std::vector<int32_t> RowFixed;   // the row's 16.16 position, once per column

static uint32_t *TakeRowBuffer(int n) {
  if ((int)RowBuffer.size() < n) RowBuffer.resize((size_t)n);
  return RowBuffer.data();
}

int DrawImage(int x, int y, int image, int transparent) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  return DrawImagePart(x, y, 0, 0, pic->Width, pic->Height, image, transparent, 0);
}

// A see-through part drawn run by run: the gaps between runs are skipped,
// opaque runs blended without the see-through test. Columns i in [i0, i1)
// and rows j in [j0, j1) of the part are drawn, as in DrawImagePart.
static void DrawPartByRuns(const DrawTarget &t, const Picture &pic, int x, int y, int sx, int sy, int w, int i0,
                           int i1, int j0, int j1, bool mirror, RowBlender keyed) {
  RowBlender opaque = PickRowBlender(false);
  // Source columns [c0, c1) of the drawn columns.
  int c0 = mirror ? sx + w - i1 : sx + i0, c1 = mirror ? sx + w - i0 : sx + i1;
  for (int j = j0; j < j1; ++j) {
    const uint32_t *srow = pic.Pixels.data() + (size_t)(sy + j) * pic.Width;
    uint32_t *drow = t.Pixels + (size_t)(y + j) * t.Pitch + x;
    const PixelRun *end = pic.Runs.data() + pic.RunRows[sy + j + 1];
    const PixelRun *run = std::partition_point(pic.Runs.data() + pic.RunRows[sy + j], end,
                                               [c0](const PixelRun &r) { return r.End <= c0; });
    for (; run != end && run->Start < c1; ++run) {
      int a = std::max<int>(run->Start, c0), b = std::min<int>(run->End, c1);
      if (b <= a) continue;
      const RowBlender &blend = run->Opaque ? opaque : keyed;
      // Source column c lands on column c - sx, or sx + w - 1 - c mirrored.
      if (mirror) blend(drow + (sx + w - b), srow + b - 1, -1, b - a);
      else blend(drow + (a - sx), srow + a, 1, b - a);
    }
  }
}

int DrawImagePart(int x, int y, int sx, int sy, int w, int h, int image, int transparent, int mirror) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  DrawTarget t;
  if (!GetDrawTarget(&t) || w <= 0 || h <= 0) return 0;
  // Destination columns i in [i0, i1) and rows j in [j0, j1) whose source lies
  // inside the picture and whose destination lies inside the clip.
  int i0 = 0, i1 = w;
  if (mirror) {   // column i reads source column sx + w - 1 - i
    i0 = std::max(i0, sx + w - pic->Width);
    i1 = std::min(i1, sx + w);
  } else {
    i0 = std::max(i0, -sx);
    i1 = std::min(i1, pic->Width - sx);
  }
  i0 = std::max(i0, t.ClipX1 - x);
  i1 = std::min(i1, t.ClipX2 - x);
  int j0 = std::max({0, -sy, t.ClipY1 - y});
  int j1 = std::min({h, pic->Height - sy, t.ClipY2 - y});
  if (i1 <= i0 || j1 <= j0) return 0;
  int n = i1 - i0;
  bool clear = transparent != 0;
  if (!clear) {
    for (int j = j0; j < j1; ++j) {
      const uint32_t *srow = pic->Pixels.data() + (size_t)(sy + j) * pic->Width;
      uint32_t *drow = t.Pixels + (size_t)(y + j) * t.Pitch + x + i0;
      if (mirror) BlendSpan(drow, srow + (sx + w - 1 - i0), -1, n, false);
      else BlendSpan(drow, srow + sx + i0, 1, n, false);
    }
    return 0;
  }
  RowBlender blend = PickRowBlender(true);
  if (!blend.Fn) return 0;
  // Runs pay for themselves on wide parts; narrow ones (chips, sprite
  // cells) test their few pixels faster than they find their runs.
  if (n >= 64 && HasPixelRuns(pic)) {
    DrawPartByRuns(t, *pic, x, y, sx, sy, w, i0, i1, j0, j1, mirror != 0, blend);
    return 0;
  }
  for (int j = j0; j < j1; ++j) {
    const uint32_t *srow = pic->Pixels.data() + (size_t)(sy + j) * pic->Width;
    uint32_t *drow = t.Pixels + (size_t)(y + j) * t.Pitch + x + i0;
    if (mirror) blend(drow, srow + (sx + w - 1 - i0), -1, n);
    else blend(drow, srow + sx + i0, 1, n);
  }
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  return DrawImagePartStretched(x1, y1, x2, y2, 0, 0, pic->Width, pic->Height, image, transparent);
}

#if defined(__SSE2__)
// Four opaque samples at a time, the same arithmetic as MixBilinearTaps in
// 16-bit lanes (every product and sum stays below 65536). Fills out[k] for
// k from first while whole groups of four lie inside the picture; returns
// the first k it did not fill.
static int MixBilinearRow4(const uint32_t *rowA, const uint32_t *rowB, int sw, uint32_t ay, int first, int last,
                           uint32_t *out) {
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128), full = _mm_set1_epi16(256);
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  const __m128i wy = _mm_set1_epi16((short)ay), iwy = _mm_sub_epi16(full, wy);
  auto mix = [&](__m128i p, __m128i q, __m128i w, __m128i iw) {
    __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, iw), _mm_mullo_epi16(q, w)), round);
    return _mm_srli_epi16(sum, 8);
  };
  int k = first;
  for (; k + 3 <= last; k += 4) {
    int ix[4];
    uint16_t ax[4];
    bool inside = true;
    for (int j = 0; j < 4; ++j) {
      int32_t fx = ColumnFixed[k + j];
      ix[j] = fx >> 16;
      ax[j] = (uint16_t)(((uint32_t)fx >> 8) & 0xFF);
      inside = inside && (unsigned)ix[j] < (unsigned)(sw - 1);
    }
    if (!inside) break;
    __m128i a0 = _mm_setr_epi32((int)rowA[ix[0]], (int)rowA[ix[1]], (int)rowA[ix[2]], (int)rowA[ix[3]]);
    __m128i a1 = _mm_setr_epi32((int)rowA[ix[0] + 1], (int)rowA[ix[1] + 1], (int)rowA[ix[2] + 1], (int)rowA[ix[3] + 1]);
    __m128i b0 = _mm_setr_epi32((int)rowB[ix[0]], (int)rowB[ix[1]], (int)rowB[ix[2]], (int)rowB[ix[3]]);
    __m128i b1 = _mm_setr_epi32((int)rowB[ix[0] + 1], (int)rowB[ix[1] + 1], (int)rowB[ix[2] + 1], (int)rowB[ix[3] + 1]);
    __m128i wLo = _mm_setr_epi16((short)ax[0], (short)ax[0], (short)ax[0], (short)ax[0], (short)ax[1], (short)ax[1],
                                 (short)ax[1], (short)ax[1]);
    __m128i wHi = _mm_setr_epi16((short)ax[2], (short)ax[2], (short)ax[2], (short)ax[2], (short)ax[3], (short)ax[3],
                                 (short)ax[3], (short)ax[3]);
    __m128i iwLo = _mm_sub_epi16(full, wLo), iwHi = _mm_sub_epi16(full, wHi);
    __m128i topLo = mix(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(a1, zero), wLo, iwLo);
    __m128i topHi = mix(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(a1, zero), wHi, iwHi);
    __m128i botLo = mix(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero), wLo, iwLo);
    __m128i botHi = mix(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero), wHi, iwHi);
    __m128i lo = mix(topLo, botLo, wy, iwy), hi = mix(topHi, botHi, wy, iwy);
    __m128i result = _mm_and_si128(_mm_packus_epi16(lo, hi), colourMask);
    _mm_storeu_si128((__m128i *)(out + k), result);
  }
  return k;
}

#else
static int MixBilinearRow4(const uint32_t *, const uint32_t *, int, uint32_t, int first, int, uint32_t *) {
  return first;
}
#endif

// Source position (in pixels of the source rectangle, centre of destination
// pixel i of n) along one axis; flipped runs from the far side.
static double StretchSource(int i, int n, int size, bool flipped) {
  double at = (i + 0.5) * size / n;
  return flipped ? size - at : at;
}

int DrawImagePartStretched(int x1, int y1, int x2, int y2, int sx, int sy, int w, int h, int image,
                           int transparent) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  DrawTarget t;
  if (!GetDrawTarget(&t) || w <= 0 || h <= 0 || x1 == x2 || y1 == y2) return 0;
  bool flipX = x2 < x1, flipY = y2 < y1;
  int left = std::min(x1, x2), top = std::min(y1, y2);
  int dw = std::abs(x2 - x1), dh = std::abs(y2 - y1);
  // At one to one every bilinear sample falls on a whole source pixel and
  // is that pixel, transparent or not: the nearest pixel is the same draw.
  bool oneToOne = dw == w && dh == h;
  if (oneToOne && !flipY) return DrawImagePart(left, top, sx, sy, w, h, image, transparent, flipX ? 1 : 0);
  // The part of the source rectangle inside the picture bounds every read.
  int ux0 = std::max(sx, 0), ux1 = std::min(sx + w, pic->Width);
  int uy0 = std::max(sy, 0), uy1 = std::min(sy + h, pic->Height);
  if (ux1 <= ux0 || uy1 <= uy0) return 0;
  int c0 = std::max(left, t.ClipX1), c1 = std::min(left + dw, t.ClipX2);
  int r0 = std::max(top, t.ClipY1), r1 = std::min(top + dh, t.ClipY2);
  if (c1 <= c0 || r1 <= r0) return 0;

  // Columns: the source column (nearest) or 16.16 position (bilinear) of each
  // destination column, -1 / skipped where it falls outside the picture.
  int n = c1 - c0;
  if ((int)ColumnMap.size() < n) ColumnMap.resize((size_t)n), ColumnFixed.resize((size_t)n);
  int first = n, last = -1;
  for (int k = 0; k < n; ++k) {
    double at = StretchSource(c0 + k - left, dw, w, flipX);
    int col = sx + std::min((int)std::floor(at), w - 1);
    bool inside = col >= ux0 && col < ux1;
    ColumnMap[k] = col;
    ColumnFixed[k] = (int32_t)std::lround((sx + at - 0.5 - ux0) * 65536.0);
    if (inside) first = std::min(first, k), last = k;
  }
  if (last < first) return 0;
  bool wholeColumns = true;
  for (int k = first; k <= last; ++k) wholeColumns = wholeColumns && ((ColumnFixed[k] >> 8) & 0xFF) == 0;
  bool bilinear = BlendNow.Bilinear && !oneToOne;
  bool clear = transparent != 0;
  uint32_t *buf = TakeRowBuffer(n);
  const uint32_t *base = pic->Pixels.data();
  for (int y = r0; y < r1; ++y) {
    double at = StretchSource(y - top, dh, h, flipY);
    int row = sy + std::min((int)std::floor(at), h - 1);
    if (row < uy0 || row >= uy1) continue;
    int count = last - first + 1;
    if (bilinear) {
      int32_t fy = (int32_t)std::lround((sy + at - 0.5 - uy0) * 65536.0);
      int iy = fy >> 16, sw = ux1 - ux0, sh = uy1 - uy0;
      if (!clear && (unsigned)iy < (unsigned)(sh - 1)) {
        // A row between two picture rows without transparency: the same
        // sample as SampleBilinear, with the two source rows found once.
        uint32_t ay = ((uint32_t)fy >> 8) & 0xFF;
        const uint32_t *rowA = base + (size_t)(uy0 + iy) * pic->Width + ux0;
        const uint32_t *rowB = rowA + pic->Width;
        // On whole source pixels in both directions the sample is the upper-left tap.
        for (int k = first; ay == 0 && wholeColumns && k <= last; ++k) {
          int ix = ColumnFixed[k] >> 16;
          buf[k - first] = (unsigned)ix < (unsigned)(sw - 1)
                               ? rowA[ix] & 0xFFFFFFu
                               : SampleBilinear(base, pic->Width, ux0, uy0, sw, sh, ColumnFixed[k], fy, false);
        }
        int k0 = first;
        if (!(ay == 0 && wholeColumns)) k0 = MixBilinearRow4(rowA, rowB, sw, ay, first, last, buf - first);
        for (int k = k0; !(ay == 0 && wholeColumns) && k <= last; ++k) {
          int32_t fx = ColumnFixed[k];
          int ix = fx >> 16;
          if ((unsigned)ix < (unsigned)(sw - 1)) {
            uint32_t ax = ((uint32_t)fx >> 8) & 0xFF;
            buf[k - first] = MixBilinearTaps(rowA[ix], rowA[ix + 1], rowB[ix], rowB[ix + 1], ax, ay);
          } else {
            buf[k - first] = SampleBilinear(base, pic->Width, ux0, uy0, sw, sh, fx, fy, false);
          }
        }
      } else {
        RowFixed.assign((size_t)count, fy);
        SampleBilinearRow(base, pic->Width, ux0, uy0, sw, sh, ColumnFixed.data() + first, RowFixed.data(), count,
                          clear, buf);
      }
    } else {
      const uint32_t *srow = base + (size_t)row * pic->Width;
      for (int k = first; k <= last; ++k) buf[k - first] = srow[ColumnMap[k]];
    }
    BlendSpan(t.Pixels + (size_t)y * t.Pitch + c0 + first, buf, 1, count, clear);
  }
  return 0;
}
