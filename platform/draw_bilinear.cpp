// Bilinear samples many at a time, for the rotated and stretched draws:
// four at a time in SSE2, eight at a time in AVX2 where the processor has
// it, with the same 16-bit arithmetic as MixBilinearTaps. Samples at the
// edge of the rectangle, and with transparency those touching a black tap
// but not made of black taps only, are taken one by one by SampleBilinear.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HVT_AVX2_SAMPLES 1
#endif

#include "platform/draw_internal.h"

#if defined(__SSE2__)
// 16-bit lanes: (p * (256 - w) + q * w + 128) >> 8, as MixBilinearTaps.
static inline __m128i MixLanes(__m128i p, __m128i q, __m128i w) {
  const __m128i round = _mm_set1_epi16(128), full = _mm_set1_epi16(256);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, _mm_sub_epi16(full, w)), _mm_mullo_epi16(q, w));
  return _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
}
// The weights of two samples, each over the four channel lanes of its pixel.
static inline __m128i PairWeights(uint32_t a, uint32_t b) {
  return _mm_unpacklo_epi64(_mm_set1_epi16((short)a), _mm_set1_epi16((short)b));
}

void SampleBilinear4(const uint32_t *pixels, int pitch, int x0, int y0, int w, int h, const int32_t *fx,
                     const int32_t *fy, bool transparent, uint32_t *out) {
  // Samples whose four taps lie inside the rectangle are mixed together;
  // the others, and with transparency those touching a black tap but not
  // made of black taps only, are sampled one by one.
  // The two taps of each row of a sample are one 64-bit read straight into
  // a vector register (edge samples read a stand-in pair).
  static const uint32_t standIn[2] = {1, 1};
  const uint32_t *top[4], *bottom[4];
  uint32_t ax[4], ay[4];
  int edge = 0;
  for (int j = 0; j < 4; ++j) {
    int ix = fx[j] >> 16, iy = fy[j] >> 16;
    ax[j] = ((uint32_t)fx[j] >> 8) & 0xFF, ay[j] = ((uint32_t)fy[j] >> 8) & 0xFF;
    if ((unsigned)ix >= (unsigned)(w - 1) || (unsigned)iy >= (unsigned)(h - 1)) {
      edge |= 1 << j;
      top[j] = bottom[j] = standIn;
      continue;
    }
    top[j] = pixels + (size_t)(y0 + iy) * pitch + x0 + ix;
    bottom[j] = top[j] + pitch;
  }
  auto pairs = [](const uint32_t *p, const uint32_t *q) {
    return _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)p), _mm_loadl_epi64((const __m128i *)q)));
  };
  const __m128i zero = _mm_setzero_si128(), colourMask = _mm_set1_epi32(0x00FFFFFF);
  __m128 top01 = pairs(top[0], top[1]), top23 = pairs(top[2], top[3]);
  __m128 bottom01 = pairs(bottom[0], bottom[1]), bottom23 = pairs(bottom[2], bottom[3]);
  // Left taps of the four samples, then right taps, per row.
  __m128i a0 = _mm_and_si128(_mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(2, 0, 2, 0))), colourMask);
  __m128i a1 = _mm_and_si128(_mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(3, 1, 3, 1))), colourMask);
  __m128i b0 = _mm_and_si128(_mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, _MM_SHUFFLE(2, 0, 2, 0))), colourMask);
  __m128i b1 = _mm_and_si128(_mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, _MM_SHUFFLE(3, 1, 3, 1))), colourMask);
  int slow = edge, black = 0;
  if (transparent) {
    __m128i z0 = _mm_cmpeq_epi32(a0, zero), z1 = _mm_cmpeq_epi32(a1, zero);
    __m128i z2 = _mm_cmpeq_epi32(b0, zero), z3 = _mm_cmpeq_epi32(b1, zero);
    int any = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(_mm_or_si128(z0, z1), _mm_or_si128(z2, z3))));
    black = _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(_mm_and_si128(z0, z1), _mm_and_si128(z2, z3))));
    slow |= any & ~black;
  }
  __m128i wxLo = PairWeights(ax[0], ax[1]), wxHi = PairWeights(ax[2], ax[3]);
  __m128i wyLo = PairWeights(ay[0], ay[1]), wyHi = PairWeights(ay[2], ay[3]);
  __m128i topLo = MixLanes(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(a1, zero), wxLo);
  __m128i topHi = MixLanes(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(a1, zero), wxHi);
  __m128i botLo = MixLanes(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero), wxLo);
  __m128i botHi = MixLanes(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero), wxHi);
  __m128i mixed = _mm_packus_epi16(MixLanes(topLo, botLo, wyLo), MixLanes(topHi, botHi, wyHi));
  _mm_storeu_si128((__m128i *)out, _mm_and_si128(mixed, colourMask));
  for (int j = 0; j < 4; ++j) {
    if (black & ~edge & (1 << j)) out[j] = 0;
    else if (slow & (1 << j)) out[j] = SampleBilinear(pixels, pitch, x0, y0, w, h, fx[j], fy[j], transparent);
  }
}

#else
void SampleBilinear4(const uint32_t *pixels, int pitch, int x0, int y0, int w, int h, const int32_t *fx,
                     const int32_t *fy, bool transparent, uint32_t *out) {
  for (int j = 0; j < 4; ++j) out[j] = SampleBilinear(pixels, pitch, x0, y0, w, h, fx[j], fy[j], transparent);
}
#endif

#if defined(HVT_AVX2_SAMPLES)
// 16-bit lanes: (p * (256 - w) + q * w + 128) >> 8, as MixLanes.
__attribute__((target("avx2"))) static inline __m256i MixLanes8(__m256i p, __m256i q, __m256i w) {
  const __m256i round = _mm256_set1_epi16(128), full = _mm256_set1_epi16(256);
  __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(p, _mm256_sub_epi16(full, w)), _mm256_mullo_epi16(q, w));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, round), 8);
}

// Eight samples as SampleBilinear gives them, the taps fetched by gathers.
__attribute__((target("avx2"))) static void SampleBilinear8(const uint32_t *pixels, int pitch, int x0, int y0, int w,
                                                            int h, const int32_t *fx, const int32_t *fy,
                                                            bool transparent, uint32_t *out) {
  const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(1);
  const __m256i byteMask = _mm256_set1_epi32(0xFF), colourMask = _mm256_set1_epi32(0x00FFFFFF);
  __m256i vfx = _mm256_loadu_si256((const __m256i *)fx), vfy = _mm256_loadu_si256((const __m256i *)fy);
  __m256i ix = _mm256_srai_epi32(vfx, 16), iy = _mm256_srai_epi32(vfy, 16);
  __m256i ax = _mm256_and_si256(_mm256_srli_epi32(vfx, 8), byteMask);
  __m256i ay = _mm256_and_si256(_mm256_srli_epi32(vfy, 8), byteMask);
  // Outside [0, w - 1) x [0, h - 1): the edge, sampled one by one.
  __m256i outside = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpgt_epi32(zero, ix), _mm256_cmpgt_epi32(ix, _mm256_set1_epi32(w - 2))),
      _mm256_or_si256(_mm256_cmpgt_epi32(zero, iy), _mm256_cmpgt_epi32(iy, _mm256_set1_epi32(h - 2))));
  __m256i inside = _mm256_andnot_si256(outside, _mm256_set1_epi32(-1));
  __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(iy, _mm256_set1_epi32(y0)), _mm256_set1_epi32(pitch)),
                                _mm256_add_epi32(ix, _mm256_set1_epi32(x0)));
  at = _mm256_and_si256(at, inside);
  const int *base = (const int *)pixels;
  __m256i a0 = _mm256_mask_i32gather_epi32(ones, base, at, inside, 4);
  __m256i a1 = _mm256_mask_i32gather_epi32(ones, base + 1, at, inside, 4);
  __m256i b0 = _mm256_mask_i32gather_epi32(ones, base + pitch, at, inside, 4);
  __m256i b1 = _mm256_mask_i32gather_epi32(ones, base + pitch + 1, at, inside, 4);
  a0 = _mm256_and_si256(a0, colourMask), a1 = _mm256_and_si256(a1, colourMask);
  b0 = _mm256_and_si256(b0, colourMask), b1 = _mm256_and_si256(b1, colourMask);
  int edge = _mm256_movemask_ps(_mm256_castsi256_ps(outside));
  int slow = edge, black = 0;
  if (transparent) {
    __m256i z0 = _mm256_cmpeq_epi32(a0, zero), z1 = _mm256_cmpeq_epi32(a1, zero);
    __m256i z2 = _mm256_cmpeq_epi32(b0, zero), z3 = _mm256_cmpeq_epi32(b1, zero);
    int any = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(_mm256_or_si256(z0, z1), _mm256_or_si256(z2, z3))));
    black = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(_mm256_and_si256(z0, z1), _mm256_and_si256(z2, z3))));
    slow |= any & ~black;
  }
  // Each weight over the four channel lanes of its pixel, in the order the
  // byte unpacks leave the pixels: 0, 1 | 4, 5 low and 2, 3 | 6, 7 high.
  __m256i ax2 = _mm256_or_si256(ax, _mm256_slli_epi32(ax, 16)), ay2 = _mm256_or_si256(ay, _mm256_slli_epi32(ay, 16));
  __m256i wxLo = _mm256_unpacklo_epi32(ax2, ax2), wxHi = _mm256_unpackhi_epi32(ax2, ax2);
  __m256i wyLo = _mm256_unpacklo_epi32(ay2, ay2), wyHi = _mm256_unpackhi_epi32(ay2, ay2);
  __m256i topLo = MixLanes8(_mm256_unpacklo_epi8(a0, zero), _mm256_unpacklo_epi8(a1, zero), wxLo);
  __m256i topHi = MixLanes8(_mm256_unpackhi_epi8(a0, zero), _mm256_unpackhi_epi8(a1, zero), wxHi);
  __m256i botLo = MixLanes8(_mm256_unpacklo_epi8(b0, zero), _mm256_unpacklo_epi8(b1, zero), wxLo);
  __m256i botHi = MixLanes8(_mm256_unpackhi_epi8(b0, zero), _mm256_unpackhi_epi8(b1, zero), wxHi);
  __m256i mixed = _mm256_packus_epi16(MixLanes8(topLo, botLo, wyLo), MixLanes8(topHi, botHi, wyHi));
  _mm256_storeu_si256((__m256i *)out, _mm256_and_si256(mixed, colourMask));
  for (int bits = black | slow; bits != 0; bits &= bits - 1) {
    int j = __builtin_ctz(bits);
    out[j] = (black >> j) & 1 ? 0 : SampleBilinear(pixels, pitch, x0, y0, w, h, fx[j], fy[j], transparent);
  }
}

static bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void SampleBilinearRow(const uint32_t *pixels, int pitch, int x0, int y0, int w, int h, const int32_t *fx,
                       const int32_t *fy, int n, bool transparent, uint32_t *out) {
  int k = 0;
#if defined(HVT_AVX2_SAMPLES)
  if (HasAvx2())
    for (; k + 8 <= n; k += 8) SampleBilinear8(pixels, pitch, x0, y0, w, h, fx + k, fy + k, transparent, out + k);
#endif
  for (; k + 4 <= n; k += 4) SampleBilinear4(pixels, pitch, x0, y0, w, h, fx + k, fy + k, transparent, out + k);
  for (; k < n; ++k) out[k] = SampleBilinear(pixels, pitch, x0, y0, w, h, fx[k], fy[k], transparent);
}
