// Textured triangles: a pinhole projection of the vertex space onto the
// target and a perspective-correct rasteriser with edge functions.
//
// Vertex space: x right, y up, z away from the eye. The eye sits EyeDistance
// in front of the z = 0 plane, so that the 640x480 view spans a 60-degree
// vertical field and z = 0 maps one unit to one pixel; (320, 240, 0) lands on
// the point given to BuildViewportMatrix.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/draw_internal.h"
#include "platform/graphics.h"

static const double EyeDistance = 240.0 / std::tan(30.0 * 3.14159265358979323846 / 180.0);

static ViewMatrix PolygonTransform;
static bool PolygonTransformSet = false;

int BuildViewportMatrix(ViewMatrix *out, float x, float y, float width, float height) {
  if (!out) return -1;
  float kx = width / 640.0f, ky = height / 480.0f;
  float invD = (float)(1.0 / EyeDistance);
  // Homogeneous screen position (sx, sy, z, w): screen = (sx / w, sy / w)
  // with w = (z + D) / D.
  const float m[4][4] = {
      {kx, 0.0f, x * invD, x - 320.0f * kx},
      {0.0f, -ky, y * invD, y + 240.0f * ky},
      {0.0f, 0.0f, 1.0f, 0.0f},
      {0.0f, 0.0f, invD, 1.0f},
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = m[i][j];
  return 0;
}

int SetPolygonTransform(const ViewMatrix *matrix) {
  if (!matrix) return -1;
  PolygonTransform = *matrix;
  PolygonTransformSet = true;
  return 0;
}

struct ScreenVertex {
  double X, Y;            // screen position
  double InvW, UW, VW;    // 1/w, u/w, v/w: linear in screen space
  double R, G, B, A;
};

static bool ProjectVertex(const PolygonVertex &v, ScreenVertex *out) {
  const float(*m)[4] = PolygonTransform.m;
  double p[4];
  for (int i = 0; i < 4; ++i) p[i] = m[i][0] * (double)v.x + m[i][1] * (double)v.y + m[i][2] * (double)v.z + m[i][3];
  if (!(p[3] > 1e-6)) return false;   // at or behind the eye
  out->X = p[0] / p[3];
  out->Y = p[1] / p[3];
  out->InvW = 1.0 / p[3];
  out->UW = v.u * out->InvW;
  out->VW = v.v * out->InvW;
  out->R = v.r, out->G = v.g, out->B = v.b, out->A = v.a;
  return std::isfinite(out->X) && std::isfinite(out->Y);
}

// Edge function of a->b at point p; positive on the inner side of a
// triangle whose area comes out positive.
static double Edge(const ScreenVertex &a, const ScreenVertex &b, double px, double py) {
  return (b.X - a.X) * (py - a.Y) - (b.Y - a.Y) * (px - a.X);
}

// Tie rule for pixel centres exactly on an edge: of two triangles sharing an
// edge (traversed in opposite directions), exactly one owns it.
static bool OwnsEdge(const ScreenVertex &a, const ScreenVertex &b) {
  double dx = b.X - a.X, dy = b.Y - a.Y;
  return dy > 0 || (dy == 0 && dx < 0);
}

// The columns of row centre py where the edge a->b (whose edge function
// grows by dx per column) can be non-negative, widened by a pixel either side;
// the exact test is made per pixel.
static void NarrowToEdge(const ScreenVertex &a, const ScreenVertex &b, double py, int *x0, int *x1) {
  double dEdx = -(b.Y - a.Y);
  double atZero = Edge(a, b, 0.5, py);   // value at the centre of column 0
  if (dEdx == 0) {
    if (atZero < 0) *x1 = *x0;
    return;
  }
  double cross = -atZero / dEdx;   // column where the edge function is 0
  if (dEdx > 0) *x0 = std::max(*x0, (int)std::max(-1e9, std::floor(cross)) - 1);
  else *x1 = std::min(*x1, (int)std::min(1e9, std::ceil(cross)) + 2);
}

// ---- one-colour triangles ---------------------------------------------------
// Every triangle the game draws has one vertex colour (the tilted quad), so
// its tint and blend parameter are fixed for the whole triangle. Such a row
// is drawn in three steps: the covered run of the row is found from the edge
// functions; the texture position of each covered pixel comes from the
// perspective terms with one single-precision division a pixel; then the
// pixels are sampled and blended eight at a time, without a branch on the
// texels or the screen (only a group with no transparent tap skips the
// averaging).

// What a one-colour triangle's pixels share.
struct TriangleShading {
  const uint32_t *Texels;
  int W, H;
  int Mode;
  bool Clear;
  bool Tinted;                   // the vertex colour times the tint changes the texel
  uint32_t TintR, TintG, TintB;
  uint32_t P;                    // the blend parameter times the vertex alpha
};

// d + (s - d) * p / 255 on one 8-bit channel, the quotient truncated toward
// zero, as the alpha blend of every other draw computes it.
static inline uint32_t AlphaChannelNoBranch(uint32_t s, uint32_t d, uint32_t p) {
  int32_t diff = (int32_t)s - (int32_t)d;
  int32_t sign = diff >> 31;
  uint32_t x = (uint32_t)((diff ^ sign) - sign) * p;
  int32_t q = (int32_t)((x + 1 + (x >> 8)) >> 8);
  return (uint32_t)((int32_t)d + ((q ^ sign) - sign));
}

static inline uint32_t AlphaPixelNoBranch(uint32_t s, uint32_t d, uint32_t p) {
  return AlphaChannelNoBranch((s >> 16) & 0xFFu, (d >> 16) & 0xFFu, p) << 16 |
         AlphaChannelNoBranch((s >> 8) & 0xFFu, (d >> 8) & 0xFFu, p) << 8 |
         AlphaChannelNoBranch(s & 0xFFu, d & 0xFFu, p);
}

// The same results as BlendPixel.
static inline uint32_t BlendPixelNoBranch(uint32_t s, uint32_t d, int mode, uint32_t p) {
  switch (mode) {
    case 2: return AddPixel(p >= 255 ? s : ScalePixel(s, p), d);
    case 3: return SubPixel(p >= 255 ? s : ScalePixel(s, p), d);
    case 9: return AlphaPixelNoBranch(InvertDestPixel(s, d), d, p);
    default: return p >= 255 ? s : AlphaPixelNoBranch(s, d, p);
  }
}

// Eight pixels at a time, in the compiler's portable vector types. With GCC
// on x86-64 the row functions are built for AVX-512, for AVX2 (both fetch
// texels with the gather instructions) and for the basic instruction set,
// and the first draw picks one; elsewhere (and in sanitizer builds) the
// vectors are split into halves.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define HVT_AVX2_ROWS 1
#include <immintrin.h>
#else
#define HVT_AVX2_ROWS 0
#endif
#define HVT_INLINE inline __attribute__((always_inline))
#if defined(__GNUC__)
// The vector helpers are always inlined: no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

enum { Lanes = 8, RowChunk = 64 };
typedef int32_t VInt __attribute__((vector_size(4 * Lanes)));
typedef float VFloat __attribute__((vector_size(4 * Lanes)));
typedef uint16_t VU16 __attribute__((vector_size(4 * Lanes)));   // two 16-bit lanes a pixel
typedef int16_t VI16 __attribute__((vector_size(4 * Lanes)));

static HVT_INLINE VInt Select(VInt mask, VInt a, VInt b) { return (mask & a) | (~mask & b); }
static HVT_INLINE VFloat SelectF(VInt mask, VFloat a, VFloat b) { return (VFloat)Select(mask, (VInt)a, (VInt)b); }
static HVT_INLINE VInt ClampV(VInt v, int lo, int hi) {
  VInt l = VInt{} + lo, h = VInt{} + hi;
  v = Select(v < l, l, v);
  return Select(v > h, h, v);
}
// Also takes a position that is not a number (past the run's end) to lo.
static HVT_INLINE VFloat ClampF(VFloat v, float lo, float hi) {
  const VFloat l = VFloat{} + lo, h = VFloat{} + hi;
  const VFloat atLeast = v > l ? v : l;   // maxps: not a number gives l
  return atLeast < h ? atLeast : h;       // minps
}
static HVT_INLINE VInt LoadV(const void *p) {
  VInt v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
static HVT_INLINE void StoreV(void *p, VInt v) { std::memcpy(p, &v, sizeof v); }
static HVT_INLINE bool AnyLaneSet(VInt v) {
  uint64_t words[sizeof v / 8];
  std::memcpy(words, &v, sizeof v);
  uint64_t any = 0;
  for (uint64_t w : words) any |= w;
  return any != 0;
}
#if HVT_AVX2_ROWS
// One test instruction; only the AVX2 row functions inline it.
__attribute__((target("avx2"))) static inline bool AnyLaneSetAvx2(VInt v) {
  return !_mm256_testz_si256((__m256i)v, (__m256i)v);
}
#endif
template <bool Avx2>
static HVT_INLINE bool AnyLane(VInt v) {
#if HVT_AVX2_ROWS
  if constexpr (Avx2) return AnyLaneSetAvx2(v);
#endif
  return AnyLaneSet(v);
}
// x / 255 truncated, for x from 0 to 65025.
static HVT_INLINE VInt Div255V(VInt x) { return (x + 1 + (x >> 8)) >> 8; }

static HVT_INLINE VInt GatherTexels(const uint32_t *tex, VInt offsets) {
  VInt t;
  for (int i = 0; i < Lanes; ++i) t[i] = (int32_t)tex[(uint32_t)offsets[i]];
  return t & 0xFFFFFF;
}

// The texels at offs and offs + 1 of eight lanes, as left and right.
static HVT_INLINE void GatherPairs(const uint32_t *tex, VInt offs, VInt *left, VInt *right) {
  VInt l, r;
  for (int i = 0; i < Lanes; ++i) {
    const uint32_t *pair = tex + (uint32_t)offs[i];
    l[i] = (int32_t)pair[0], r[i] = (int32_t)pair[1];
  }
  *left = l & 0xFFFFFF;
  *right = r & 0xFFFFFF;
}

#if HVT_AVX2_ROWS
// The same with two gathers of four pairs of texels, each pair one 64-bit
// element: lanes 0, 1, 4, 5 and 2, 3, 6, 7, so that one shuffle within each
// half puts the lanes back in order. Only the AVX2 row functions inline it.
__attribute__((target("avx2"))) static inline void GatherPairsAvx2(const uint32_t *tex, VInt offs, VInt *left,
                                                                   VInt *right) {
  const __m128i lo = _mm256_castsi256_si128((__m256i)offs), hi = _mm256_extracti128_si256((__m256i)offs, 1);
  const long long *base = (const long long *)tex;
  const __m256 a = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm_unpacklo_epi64(lo, hi), 4));
  const __m256 b = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm_unpackhi_epi64(lo, hi), 4));
  *left = (VInt)_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)) & 0xFFFFFF;
  *right = (VInt)_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)) & 0xFFFFFF;
}
#endif

template <bool Avx2>
static HVT_INLINE void FetchPairs(const uint32_t *tex, VInt offs, VInt *left, VInt *right) {
#if HVT_AVX2_ROWS
  if constexpr (Avx2) {
    GatherPairsAvx2(tex, offs, left, right);
    return;
  }
#endif
  GatherPairs(tex, offs, left, right);
}

// The two rows of a bilinear sample, weighted across: c0 (256 - ax) + c1 ax
// and c2 (256 - ax) + c3 ax for red and blue side by side in 16-bit lanes
// (RedBlue) and for green alone (Green). Every sum fits 16 bits.
struct TapRows {
  VU16 TopRedBlue, BottomRedBlue, TopGreen, BottomGreen;
};

template <int Shift, int Mask>
static HVT_INLINE void WeighRows(VInt t0, VInt t1, VInt t2, VInt t3, VU16 fx, VU16 nfx, VU16 *top, VU16 *bottom) {
  VU16 c0 = (VU16)((t0 >> Shift) & Mask), c1 = (VU16)((t1 >> Shift) & Mask);
  VU16 c2 = (VU16)((t2 >> Shift) & Mask), c3 = (VU16)((t3 >> Shift) & Mask);
  *top = c0 * nfx + c1 * fx;
  *bottom = c2 * nfx + c3 * fx;
}

static HVT_INLINE TapRows WeighTapRows(VInt t0, VInt t1, VInt t2, VInt t3, VInt ax) {
  const VU16 fx = (VU16)(ax | ax << 16), nfx = 256 - fx;
  TapRows rows;
  WeighRows<0, 0xFF00FF>(t0, t1, t2, t3, fx, nfx, &rows.TopRedBlue, &rows.BottomRedBlue);
  WeighRows<8, 0xFF>(t0, t1, t2, t3, fx, nfx, &rows.TopGreen, &rows.BottomGreen);
  return rows;
}

// The plain bilinear mix: each row rounded, then the two rows mixed down and rounded.
static HVT_INLINE VU16 MixDown(VU16 top, VU16 bottom, VU16 fy, VU16 nfy) {
  return (((top + 128) >> 8) * nfy + ((bottom + 128) >> 8) * fy + 128) >> 8;
}

static HVT_INLINE VInt MixTaps(const TapRows &rows, VInt ay) {
  const VU16 fy = (VU16)(ay | ay << 16), nfy = 256 - fy;
  return (VInt)MixDown(rows.TopRedBlue, rows.BottomRedBlue, fy, nfy) |
         (VInt)MixDown(rows.TopGreen, rows.BottomGreen, fy, nfy) << 8;
}

// One channel of the average of the kept taps, rounded to the nearest: its
// sum over all four taps (a black tap adds nothing) divided by the weight of
// the kept ones. Every product and sum is a whole number below 2^24, so
// single precision holds it exactly.
static HVT_INLINE VInt AverageChannel(VInt top, VInt bottom, VFloat notFy, VFloat fy, VFloat scale) {
  VFloat sum = __builtin_convertvector(top, VFloat) * notFy + __builtin_convertvector(bottom, VFloat) * fy;
  return __builtin_convertvector(sum * scale + 0.5f, VInt);
}

// Some taps transparent: the average of the others, or transparent when they
// weigh less than half.
static HVT_INLINE VInt AverageKeptTaps(VInt t0, VInt t1, VInt t2, VInt t3, const TapRows &rows, VInt ax, VInt ay) {
  const VInt zero = {};
  const VFloat none = {};
  const VFloat fa = __builtin_convertvector(ax, VFloat), fb = __builtin_convertvector(ay, VFloat);
  const VFloat ga = 256.0f - fa, gb = 256.0f - fb;
  const VFloat w0 = SelectF(t0 == zero, none, ga * gb), w1 = SelectF(t1 == zero, none, fa * gb);
  const VFloat w2 = SelectF(t2 == zero, none, ga * fb), w3 = SelectF(t3 == zero, none, fa * fb);
  const VFloat total = w0 + w1 + w2 + w3;
  const VFloat scale = 1.0f / total;
  const VInt topRB = (VInt)rows.TopRedBlue, bottomRB = (VInt)rows.BottomRedBlue;
  VInt kept = AverageChannel(topRB & 0xFFFF, bottomRB & 0xFFFF, gb, fb, scale) |
              AverageChannel((VInt)rows.TopGreen & 0xFFFF, (VInt)rows.BottomGreen & 0xFFFF, gb, fb, scale) << 8 |
              AverageChannel((topRB >> 16) & 0xFFFF, (bottomRB >> 16) & 0xFFFF, gb, fb, scale) << 16;
  kept = Select(kept == zero, zero + 1, kept);   // a dark but kept pixel stays visible
  return Select(total < 32768.0f, zero, kept);
}

// The four taps of eight bilinear samples at the 16.16 positions fx, fy,
// clamped into the picture as SampleBilinear clamps them.
template <bool Avx2>
static HVT_INLINE void FetchTaps8(const TriangleShading &sh, const int32_t *fx, const int32_t *fy, VInt taps[4]) {
  const VInt ix = LoadV(fx) >> 16, iy = LoadV(fy) >> 16;
  if (!AnyLane<Avx2>((ix < 0) | (ix >= sh.W - 1) | (iy < 0) | (iy >= sh.H - 1))) {   // no tap to clamp
    const VInt offs = iy * sh.W + ix;
    FetchPairs<Avx2>(sh.Texels, offs, &taps[0], &taps[1]);
    FetchPairs<Avx2>(sh.Texels, offs + sh.W, &taps[2], &taps[3]);
    return;
  }
  const VInt rowA = ClampV(iy, 0, sh.H - 1) * sh.W, rowB = ClampV(iy + 1, 0, sh.H - 1) * sh.W;
  if (sh.W >= 2) {   // each pair of taps side by side in one load
    const VInt col = ClampV(ix, 0, sh.W - 2);
    const VInt pastRight = ix > sh.W - 2, pastLeft = ix < 0;
    VInt left, right;
    FetchPairs<Avx2>(sh.Texels, rowA + col, &left, &right);
    taps[0] = Select(pastRight, right, left), taps[1] = Select(pastLeft, left, right);
    FetchPairs<Avx2>(sh.Texels, rowB + col, &left, &right);
    taps[2] = Select(pastRight, right, left), taps[3] = Select(pastLeft, left, right);
  } else {
    taps[0] = taps[1] = GatherTexels(sh.Texels, rowA);
    taps[2] = taps[3] = GatherTexels(sh.Texels, rowB);
  }
}

#if HVT_AVX2_ROWS
// a + (b - a) f / 256 rounded to the nearest (halves up) in each 16-bit lane,
// for a, b from 0 to 255 and f128 = 128 f: the rounding multiply gives
// ((b - a) 128 f + 2^14) >> 15, the same as (a (256 - f) + b f + 128) >> 8.
// Only the AVX2 row functions inline it.
__attribute__((target("avx2"))) static inline VU16 LerpAvx2(VU16 a, VU16 b, VU16 f128) {
  return a + (VU16)_mm256_mulhrs_epi16((__m256i)(b - a), (__m256i)f128);
}

static HVT_INLINE VU16 LerpTapsAvx2(VU16 c0, VU16 c1, VU16 c2, VU16 c3, VU16 fx, VU16 fy) {
  return LerpAvx2(LerpAvx2(c0, c1, fx), LerpAvx2(c2, c3, fx), fy);
}
#endif

// The plain mix of the four taps, as MixTaps over WeighTapRows computes it.
template <bool Avx2>
static HVT_INLINE VInt MixFourTaps(VInt t0, VInt t1, VInt t2, VInt t3, VInt ax, VInt ay) {
#if HVT_AVX2_ROWS
  if constexpr (Avx2) {
    const VU16 fx = (VU16)((ax | ax << 16) << 7), fy = (VU16)((ay | ay << 16) << 7);
    const VU16 redBlue = LerpTapsAvx2((VU16)(t0 & 0xFF00FF), (VU16)(t1 & 0xFF00FF), (VU16)(t2 & 0xFF00FF),
                                      (VU16)(t3 & 0xFF00FF), fx, fy);
    const VU16 green = LerpTapsAvx2((VU16)((t0 >> 8) & 0xFF), (VU16)((t1 >> 8) & 0xFF), (VU16)((t2 >> 8) & 0xFF),
                                    (VU16)((t3 >> 8) & 0xFF), fx, fy);
    return (VInt)redBlue | (VInt)green << 8;
  }
#endif
  return MixTaps(WeighTapRows(t0, t1, t2, t3, ax), ay);
}

// Eight bilinear samples from their taps, each the same as SampleBilinear
// over the whole picture.
template <bool Clear, bool Avx2>
static HVT_INLINE VInt MixSamples8(const int32_t *fx, const int32_t *fy, VInt t0, VInt t1, VInt t2, VInt t3) {
  const VInt ax = (LoadV(fx) >> 8) & 0xFF, ay = (LoadV(fy) >> 8) & 0xFF;
  const VInt mixed = MixFourTaps<Avx2>(t0, t1, t2, t3, ax, ay);
  if (!Clear) return mixed;
  const VInt zero = {};
  const VInt anyBlack = (t0 == zero) | (t1 == zero) | (t2 == zero) | (t3 == zero);
  if (!AnyLane<Avx2>(anyBlack)) return mixed;
  const TapRows rows = WeighTapRows(t0, t1, t2, t3, ax);
  return Select(anyBlack, AverageKeptTaps(t0, t1, t2, t3, rows, ax, ay), mixed);
}

// The texture positions of n pixels from the perspective terms at the first
// of them and their steps: 16.16 with half a texel taken off for the
// bilinear filter, whole texels for the nearest one.
template <bool Bilinear>
static HVT_INLINE void TexturePositions(const TriangleShading &sh, double invW, double uw, double vw,
                                        double dInvW, double dUW, double dVW, int n, int32_t *fx, int32_t *fy) {
  const float W = (float)sh.W, H = (float)sh.H;
  const float iw0 = (float)invW, u0 = (float)uw, v0 = (float)vw;
  const float diw = (float)dInvW, du = (float)dUW, dv = (float)dVW;
  VFloat iota;
  for (int i = 0; i < Lanes; ++i) iota[i] = (float)i;
  for (int k = 0; k < n; k += Lanes) {
    const VFloat kk = (float)k + iota;
    const VFloat w = 1.0f / (iw0 + kk * diw);
    const VFloat tx = ClampF((u0 + kk * du) * w * W, -1.0f, W + 1.0f);
    const VFloat ty = ClampF((v0 + kk * dv) * w * H, -1.0f, H + 1.0f);
    if (Bilinear) {   // offset by 2 pixels so that truncation is flooring
      StoreV(fx + k, __builtin_convertvector((tx + 1.5f) * 65536.0f, VInt) - 2 * 65536);
      StoreV(fy + k, __builtin_convertvector((ty + 1.5f) * 65536.0f, VInt) - 2 * 65536);
    } else {
      StoreV(fx + k, ClampV(__builtin_convertvector(tx + 2.0f, VInt) - 2, 0, sh.W - 1));
      StoreV(fy + k, ClampV(__builtin_convertvector(ty + 2.0f, VInt) - 2, 0, sh.H - 1));
    }
  }
}

// An alpha blend, d + (s - d) * p / 255 per channel with the quotient
// truncated toward zero, as every other draw blends. Red and blue side by
// side in 16-bit lanes, green alone; every value fits 16 bits.
template <int Shift, int Mask>
static HVT_INLINE VInt AlphaChannels(VInt s, VInt d, VU16 p) {
  VI16 sc = (VI16)((s >> Shift) & Mask), dc = (VI16)((d >> Shift) & Mask);
  VI16 diff = sc - dc;
  VI16 sign = diff >> 15;
  VU16 x = (VU16)((diff ^ sign) - sign) * p;
  VI16 q = (VI16)((x + 1 + (x >> 8)) >> 8);
  return (VInt)(dc + ((q ^ sign) - sign)) << Shift;
}

static HVT_INLINE VInt AlphaBlend8(VInt s, VInt d, int32_t p) {
  const VU16 p16 = VU16{} + (uint16_t)p;
  return AlphaChannels<0, 0xFF00FF>(s, d, p16) | AlphaChannels<8, 0xFF>(s, d, p16);
}

static HVT_INLINE VInt Tint8(VInt s, const TriangleShading &sh) {
  VInt r = Div255V(((s >> 16) & 0xFF) * (int32_t)sh.TintR);
  VInt g = Div255V(((s >> 8) & 0xFF) * (int32_t)sh.TintG);
  VInt b = Div255V((s & 0xFF) * (int32_t)sh.TintB);
  return r << 16 | g << 8 | b;
}

#if HVT_AVX2_ROWS
// The lanes of mask only, the others neither read nor written: the end of a
// run in one go. Only the AVX2 row functions inline these.
__attribute__((target("avx2"))) static inline VInt LoadLanes(const uint32_t *p, VInt mask) {
  return (VInt)_mm256_maskload_epi32((const int *)p, (__m256i)mask);
}
__attribute__((target("avx2"))) static inline void StoreLanes(uint32_t *p, VInt mask, VInt v) {
  _mm256_maskstore_epi32((int *)p, (__m256i)mask, (__m256i)v);
}
#endif

// A copy or an alpha blend of eight samples s onto d; with Clear, black
// samples leave d as it is.
template <bool Clear>
static HVT_INLINE VInt Blend8(const TriangleShading &sh, VInt s, VInt d) {
  const int32_t p = (int32_t)sh.P;
  VInt tinted = sh.Tinted ? Tint8(s, sh) : s;
  VInt out = p >= 255 ? tinted : AlphaBlend8(tinted, d, p);
  return Clear ? Select(s == VInt{}, d, out) : out;
}

// Blends n samples onto dst; with Clear, black samples leave dst as it is.
// Copies and alpha blends go eight at a time (with AVX2 the last few too),
// the other modes one by one.
template <bool Clear, bool Avx2>
static HVT_INLINE void BlendRun(const TriangleShading &sh, const uint32_t *src, uint32_t *dst, int n) {
  int k = 0;
  const bool wide = sh.Mode == 0 || sh.Mode == 1;
  for (; wide && k + Lanes <= n; k += Lanes) StoreV(dst + k, Blend8<Clear>(sh, LoadV(src + k), LoadV(dst + k)));
#if HVT_AVX2_ROWS
  if constexpr (Avx2) {
    if (wide && k < n) {
      const VInt lane = {0, 1, 2, 3, 4, 5, 6, 7};
      const VInt mask = lane < n - k;
      StoreLanes(dst + k, mask, Blend8<Clear>(sh, LoadV(src + k), LoadLanes(dst + k, mask)));
      return;
    }
  }
#endif
  for (; k < n; ++k) {
    uint32_t s = src[k];
    uint32_t tinted = sh.Tinted ? TintPixel(s, sh.TintR, sh.TintG, sh.TintB) : s;
    uint32_t d = dst[k];
    uint32_t out = BlendPixelNoBranch(tinted, d, sh.Mode, sh.P);
    dst[k] = Clear && s == 0 ? d : out;
  }
}

// The n pixels of a row from x: positions, samples and blends, RowChunk
// pixels at a time. Positions and samples are worked out for whole groups
// of eight, so the buffers have room past the run.
template <bool Bilinear, bool Clear, bool Avx2>
static HVT_INLINE void ShadeRowBody(const TriangleShading &shading, uint32_t *row, int x, int n, double invW,
                                    double uw, double vw, double dInvW, double dUW, double dVW) {
  // A copy the row's stores cannot reach, so that its fields stay in registers.
  const TriangleShading sh = shading;
  alignas(32) int32_t fx[RowChunk + Lanes], fy[RowChunk + Lanes];
  alignas(32) uint32_t src[RowChunk + Lanes];
  alignas(32) uint32_t taps[4][RowChunk + Lanes];
  for (int done = 0; done < n; done += RowChunk) {
    int count = n - done < RowChunk ? n - done : (int)RowChunk;
    TexturePositions<Bilinear>(sh, invW + done * dInvW, uw + done * dUW, vw + done * dVW, dInvW, dUW, dVW, count, fx,
                               fy);
    if (Bilinear) {   // the taps first, then the filter: two short loops keep more loads in flight
      for (int k = 0; k < count; k += Lanes) {
        VInt t[4];
        FetchTaps8<Avx2>(sh, fx + k, fy + k, t);
        for (int i = 0; i < 4; ++i) StoreV(taps[i] + k, t[i]);
      }
      for (int k = 0; k < count; k += Lanes) {
        const VInt t0 = LoadV(taps[0] + k), t1 = LoadV(taps[1] + k), t2 = LoadV(taps[2] + k), t3 = LoadV(taps[3] + k);
        StoreV(src + k, MixSamples8<Clear, Avx2>(fx + k, fy + k, t0, t1, t2, t3));
      }
    } else {
      for (int k = 0; k < count; ++k) src[k] = sh.Texels[(size_t)fy[k] * sh.W + fx[k]] & 0xFFFFFFu;
    }
    BlendRun<Clear, Avx2>(sh, src, row + x + done, count);
  }
}

typedef void (*OneColourRowFunction)(const TriangleShading &, uint32_t *, int, int, double, double, double, double,
                                     double, double);

#if HVT_AVX2_ROWS
// The AVX2 rows are built a second time for AVX-512 (its compares and
// selects work on mask registers). That instruction set brings fused
// multiply-adds, which would round the texture positions differently: the
// compiler may not fuse anything there.
#define HVT_AVX2_ROW_FUNCTION(name, bilinear, clear)                                                            \
  __attribute__((target("avx2"), flatten)) static void name##Avx2(                                               \
      const TriangleShading &sh, uint32_t *row, int x, int n, double invW, double uw, double vw, double dInvW,   \
      double dUW, double dVW) {                                                                                 \
    ShadeRowBody<bilinear, clear, true>(sh, row, x, n, invW, uw, vw, dInvW, dUW, dVW);                          \
  }                                                                                                             \
  __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq"), optimize("fp-contract=off"), flatten))      \
  static void name##Avx512(const TriangleShading &sh, uint32_t *row, int x, int n, double invW, double uw,       \
                           double vw, double dInvW, double dUW, double dVW) {                                   \
    ShadeRowBody<bilinear, clear, true>(sh, row, x, n, invW, uw, vw, dInvW, dUW, dVW);                          \
  }
#else
#define HVT_AVX2_ROW_FUNCTION(name, bilinear, clear)
#endif
#define HVT_ROW_FUNCTION(name, bilinear, clear)                                                                  \
  static void name(const TriangleShading &sh, uint32_t *row, int x, int n, double invW, double uw, double vw,    \
                   double dInvW, double dUW, double dVW) {                                                      \
    ShadeRowBody<bilinear, clear, false>(sh, row, x, n, invW, uw, vw, dInvW, dUW, dVW);                         \
  }                                                                                                             \
  HVT_AVX2_ROW_FUNCTION(name, bilinear, clear)
HVT_ROW_FUNCTION(ShadeRowNearest, false, false)
HVT_ROW_FUNCTION(ShadeRowNearestClear, false, true)
HVT_ROW_FUNCTION(ShadeRowBilinear, true, false)
HVT_ROW_FUNCTION(ShadeRowBilinearClear, true, true)
#undef HVT_ROW_FUNCTION
#undef HVT_AVX2_ROW_FUNCTION

static int TriangleRowLimit = 2;

void LimitTriangleRows(int level) { TriangleRowLimit = level; }

static OneColourRowFunction PickRowFunction(bool bilinear, bool clear) {
#if HVT_AVX2_ROWS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
  if (avx512 && TriangleRowLimit >= 2)
    return bilinear ? (clear ? ShadeRowBilinearClearAvx512 : ShadeRowBilinearAvx512)
                    : (clear ? ShadeRowNearestClearAvx512 : ShadeRowNearestAvx512);
  if (avx2 && TriangleRowLimit >= 1)
    return bilinear ? (clear ? ShadeRowBilinearClearAvx2 : ShadeRowBilinearAvx2)
                    : (clear ? ShadeRowNearestClearAvx2 : ShadeRowNearestAvx2);
#endif
  return bilinear ? (clear ? ShadeRowBilinearClear : ShadeRowBilinear)
                  : (clear ? ShadeRowNearestClear : ShadeRowNearest);
}

// ---- triangles with differing vertex colours ---------------------------------

// Pixel by pixel: the colour is interpolated from the barycentric weights.
static void DrawBlendedColourRow(const DrawTarget &t, const Picture &pic, const ScreenVertex &a,
                                 const ScreenVertex &b, const ScreenVertex &c, bool clear, int mode, uint32_t param,
                                 double invArea, uint32_t *row, int x0, int x1, double ea, double eb, double ec,
                                 double dEa, double dEb, double dEc, double invW, double uw, double vw, double dInvW,
                                 double dUW, double dVW, bool ownA, bool ownB, bool ownC) {
  (void)t;
  const bool bilinear = BlendNow.Bilinear;
  const int W = pic.Width, H = pic.Height;
  const uint32_t *texels = pic.Pixels.data();
  for (int x = x0; x < x1; ++x, ea += dEa, eb += dEb, ec += dEc, invW += dInvW, uw += dUW, vw += dVW) {
    if (ea < 0 || eb < 0 || ec < 0) continue;
    if ((ea == 0 && !ownA) || (eb == 0 && !ownB) || (ec == 0 && !ownC)) continue;
    double w = 1.0 / invW;
    double tx = std::clamp(uw * w * W, -1.0, W + 1.0), ty = std::clamp(vw * w * H, -1.0, H + 1.0);
    uint32_t s;
    if (bilinear) {   // offset by 2 pixels so that truncation is flooring
      int32_t fx = (int32_t)((tx + 1.5) * 65536.0) - 2 * 65536, fy = (int32_t)((ty + 1.5) * 65536.0) - 2 * 65536;
      s = SampleBilinear(texels, W, 0, 0, W, H, fx, fy, clear);
    } else {
      int col = std::clamp((int)(tx + 2.0) - 2, 0, W - 1), texRow = std::clamp((int)(ty + 2.0) - 2, 0, H - 1);
      s = texels[(size_t)texRow * W + col] & 0xFFFFFFu;
    }
    if (clear && s == 0) continue;
    double wa = ea * invArea, wb = eb * invArea, wc = ec * invArea;
    uint32_t r = std::min(255u, (uint32_t)(wa * a.R + wb * b.R + wc * c.R + 0.5));
    uint32_t g = std::min(255u, (uint32_t)(wa * a.G + wb * b.G + wc * c.G + 0.5));
    uint32_t bl = std::min(255u, (uint32_t)(wa * a.B + wb * b.B + wc * c.B + 0.5));
    uint32_t al = std::min(255u, (uint32_t)(wa * a.A + wb * b.A + wc * c.A + 0.5));
    uint32_t fr = r * BlendNow.TintR / 255, fg = g * BlendNow.TintG / 255, fb = bl * BlendNow.TintB / 255;
    if (fr < 255 || fg < 255 || fb < 255) s = TintPixel(s, fr, fg, fb);
    uint32_t p = mode == 0 ? 255 : param * al / 255;
    if (p == 0) continue;
    row[x] = BlendPixel(s, row[x], mode, p);
  }
}

// ---- coverage -------------------------------------------------------------------

// The covered pixels of a row form one run: along the row each edge function
// e0 + k de only grows or only shrinks. Narrows [*first, *end) (columns
// counted from the row's first) to where the edge keeps the pixel; a centre
// exactly on the edge counts only for the edge's owner.
static void NarrowRunToEdge(double e0, double de, double invDe, bool own, int *first, int *end) {
  auto keeps = [&](int k) {
    double e = e0 + (double)k * de;
    return e > 0 || (e == 0 && own);
  };
  if (de == 0) {
    if (!keeps(0)) *end = *first;
    return;
  }
  const int n = *end;
  // Estimate the crossing (any estimate will do), then step to the exact column.
  double cross = -e0 * invDe;
  int k = !(cross > 0) ? 0 : (cross >= n ? n : (int)cross);
  if (de > 0) {   // kept from the crossing on
    while (k > 0 && keeps(k - 1)) --k;
    while (k < n && !keeps(k)) ++k;
    *first = std::max(*first, k);
  } else {        // kept up to the crossing
    while (k < n && keeps(k)) ++k;
    while (k > 0 && !keeps(k - 1)) --k;
    *end = std::min(*end, k);
  }
}

// The covered run of the n columns from x0; false when the row has none.
static bool FindCoveredRun(int x0, int x1, double ea, double eb, double ec, const double dE[3], const double invDE[3],
                           bool ownA, bool ownB, bool ownC, int *first, int *end) {
  int lo = 0, hi = x1 - x0;
  NarrowRunToEdge(ea, dE[0], invDE[0], ownA, &lo, &hi);
  NarrowRunToEdge(eb, dE[1], invDE[1], ownB, &lo, &hi);
  NarrowRunToEdge(ec, dE[2], invDE[2], ownC, &lo, &hi);
  if (hi <= lo) return false;
  *first = x0 + lo;
  *end = x0 + hi;
  return true;
}

static void DrawTriangle(const DrawTarget &t, const Picture &pic, ScreenVertex a, ScreenVertex b, ScreenVertex c,
                         bool clear) {
  double area = Edge(a, b, c.X, c.Y);
  if (area == 0 || !std::isfinite(area)) return;
  if (area < 0) std::swap(b, c), area = -area;
  int bx0 = std::max(t.ClipX1, (int)std::floor(std::min({a.X, b.X, c.X})));
  int bx1 = std::min(t.ClipX2, (int)std::ceil(std::max({a.X, b.X, c.X})) + 1);
  int y0 = std::max(t.ClipY1, (int)std::floor(std::min({a.Y, b.Y, c.Y})));
  int y1 = std::min(t.ClipY2, (int)std::ceil(std::max({a.Y, b.Y, c.Y})) + 1);
  if (bx1 <= bx0 || y1 <= y0) return;
  bool ownA = OwnsEdge(b, c), ownB = OwnsEdge(c, a), ownC = OwnsEdge(a, b);
  // Unknown modes draw as copies, as in every other draw.
  const int known = BlendNow.Mode == 1 || BlendNow.Mode == 2 || BlendNow.Mode == 3 || BlendNow.Mode == 9;
  const int mode = known ? BlendNow.Mode : 0;
  const uint32_t param = (uint32_t)BlendNow.Param;
  if (mode != 0 && param == 0) return;
  // The vertex colours: one colour for the whole triangle when they agree.
  const bool oneColour = a.R == b.R && a.R == c.R && a.G == b.G && a.G == c.G && a.B == b.B && a.B == c.B &&
                         a.A == b.A && a.A == c.A;
  TriangleShading sh = {};
  OneColourRowFunction shadeRow = nullptr;
  if (oneColour) {
    sh.Texels = pic.Pixels.data();
    sh.W = pic.Width, sh.H = pic.Height;
    sh.Mode = mode;
    sh.Clear = clear;
    sh.TintR = (uint32_t)a.R * BlendNow.TintR / 255;
    sh.TintG = (uint32_t)a.G * BlendNow.TintG / 255;
    sh.TintB = (uint32_t)a.B * BlendNow.TintB / 255;
    sh.Tinted = sh.TintR < 255 || sh.TintG < 255 || sh.TintB < 255;
    sh.P = mode == 0 ? 255 : param * (uint32_t)a.A / 255;
    if (sh.P == 0) return;
    shadeRow = PickRowFunction(BlendNow.Bilinear, clear);
  }
  const double invArea = 1.0 / area;
  // Edge functions and the perspective terms 1/w, u/w, v/w change by fixed
  // amounts from one column to the next.
  const double dEa = -(c.Y - b.Y), dEb = -(a.Y - c.Y), dEc = -(b.Y - a.Y);
  auto plane = [&](double fa, double fb, double fc) { return (dEa * fa + dEb * fb + dEc * fc) * invArea; };
  const double dInvW = plane(a.InvW, b.InvW, c.InvW), dUW = plane(a.UW, b.UW, c.UW), dVW = plane(a.VW, b.VW, c.VW);
  const double dE[3] = {dEa, dEb, dEc}, invDE[3] = {1.0 / dEa, 1.0 / dEb, 1.0 / dEc};
  for (int y = y0; y < y1; ++y) {
    double py = y + 0.5;
    int x0 = bx0, x1 = bx1;
    NarrowToEdge(b, c, py, &x0, &x1);
    NarrowToEdge(c, a, py, &x0, &x1);
    NarrowToEdge(a, b, py, &x0, &x1);
    x0 = std::max(x0, bx0), x1 = std::min(x1, bx1);
    if (x1 <= x0) continue;
    double ea = Edge(b, c, x0 + 0.5, py), eb = Edge(c, a, x0 + 0.5, py), ec = Edge(a, b, x0 + 0.5, py);
    double invW = (ea * a.InvW + eb * b.InvW + ec * c.InvW) * invArea;
    double uw = (ea * a.UW + eb * b.UW + ec * c.UW) * invArea;
    double vw = (ea * a.VW + eb * b.VW + ec * c.VW) * invArea;
    uint32_t *row = t.Pixels + (size_t)y * t.Pitch;
    if (!oneColour) {
      DrawBlendedColourRow(t, pic, a, b, c, clear, mode, param, invArea, row, x0, x1, ea, eb, ec, dEa, dEb, dEc,
                           invW, uw, vw, dInvW, dUW, dVW, ownA, ownB, ownC);
      continue;
    }
    int first = 0, end = 0;
    if (!FindCoveredRun(x0, x1, ea, eb, ec, dE, invDE, ownA, ownB, ownC, &first, &end)) continue;
    int skipped = first - x0;
    shadeRow(sh, row, first, end - first, invW + skipped * dInvW, uw + skipped * dUW, vw + skipped * dVW, dInvW, dUW,
             dVW);
  }
}

int DrawTexturedTriangles(const PolygonVertex *vertices, int triangleCount, int image, int transparent) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  DrawTarget t;
  if (!vertices || triangleCount <= 0 || !GetDrawTarget(&t)) return 0;
  if (!PolygonTransformSet) BuildViewportMatrix(&PolygonTransform, 320.0f, 240.0f, 640.0f, 480.0f);
  PolygonTransformSet = true;
  for (int i = 0; i < triangleCount; ++i) {
    ScreenVertex sv[3];
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) ok = ProjectVertex(vertices[3 * i + k], &sv[k]);
    if (ok) DrawTriangle(t, *pic, sv[0], sv[1], sv[2], transparent != 0);
  }
  return 0;
}
