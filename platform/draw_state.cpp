// The back buffer, the render target and its clip, the blend state and the
// row blender that every draw ends in.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/draw_internal.h"
#include "platform/graphics.h"

// Holds the blend state shared by every draw: the mode and its strength, the tint, and the
// filtering flag. Each draw reads it when it picks its row loop, so a change applies to the next
// draw.
BlendSettings BlendNow;

// Fixed-size screen image, one 32-bit pixel per position, rows packed with no padding, so its
// pitch equals its width.
static uint32_t BackBuffer[SCREEN_WIDTH * SCREEN_HEIGHT];
// Either BACK_BUFFER or the handle of a picture; GetDrawTarget turns it into pixels on each draw.
static int TargetHandle = BACK_BUFFER;
// Clip rectangle as set by the caller, with the right and bottom edges exclusive. It is kept
// unclamped here and clamped to the target's bounds in GetDrawTarget.
static int ClipX1 = 0, ClipY1 = 0, ClipX2 = SCREEN_WIDTH, ClipY2 = SCREEN_HEIGHT;

// Limits a channel or parameter to 0..255; for example, 300 becomes 255 and -5 becomes 0.
static int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

uint32_t *GetBackBufferPixels() { return BackBuffer; }

// Fills a DrawTarget for the current target and returns false when the clamped clip is empty, so a
// draw can stop before touching pixels. The recursion below runs at most once, since the
// BACK_BUFFER branch never recurses.
bool GetDrawTarget(DrawTarget *out) {
  if (TargetHandle == BACK_BUFFER) {
    out->Pixels = BackBuffer;
    out->Width = SCREEN_WIDTH;
    out->Height = SCREEN_HEIGHT;
  } else {
    Picture *pic = FindPicture(TargetHandle);
    if (!pic) {   // the target picture was deleted: fall back to the screen
      TargetHandle = BACK_BUFFER;
      ClipX1 = 0, ClipY1 = 0, ClipX2 = SCREEN_WIDTH, ClipY2 = SCREEN_HEIGHT;
      return GetDrawTarget(out);
    }
    BarPixelRuns(pic);   // it is about to be drawn into
    out->Pixels = pic->Pixels.data();
    out->Width = pic->Width;
    out->Height = pic->Height;
  }
  // Screen and picture rows are stored without padding, so the pitch is the width in pixels.
  out->Pitch = out->Width;
  // Clamps the clip to the target; for example, a clip of (-10, 0, 5000, 5000) on a 320x200
  // picture becomes (0, 0, 320, 200).
  out->ClipX1 = ClipX1 < 0 ? 0 : ClipX1;
  out->ClipY1 = ClipY1 < 0 ? 0 : ClipY1;
  out->ClipX2 = ClipX2 > out->Width ? out->Width : ClipX2;
  out->ClipY2 = ClipY2 > out->Height ? out->Height : ClipY2;
  // An inverted clip, such as ClipX2 <= ClipX1, also counts as empty here, so draws skip it.
  return out->ClipX2 > out->ClipX1 && out->ClipY2 > out->ClipY1;
}

// An unknown picture handle returns -1 and leaves both the target and the clip unchanged.
int SelectRenderTarget(int image) {
  int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
  if (image != BACK_BUFFER) {
    Picture *pic = FindPicture(image);
    if (!pic) return -1;
    width = pic->Width;
    height = pic->Height;
  }
  // Selecting a target always resets the clip to the whole of that target.
  TargetHandle = image;
  ClipX1 = 0, ClipY1 = 0, ClipX2 = width, ClipY2 = height;
  return 0;
}

int GetRenderTarget() { return TargetHandle; }

// Stores the values as given; they are not ordered or checked here, and GetDrawTarget clamps them
// on each draw.
int SetClipRect(int x1, int y1, int x2, int y2) {
  ClipX1 = x1, ClipY1 = y1, ClipX2 = x2, ClipY2 = y2;
  return 0;
}

// Zeroes every pixel of the target whether or not it lies inside the clip rectangle.
int EraseRenderTarget() {
  DrawTarget t;
  GetDrawTarget(&t);
  std::memset(t.Pixels, 0, sizeof(uint32_t) * (size_t)t.Width * (size_t)t.Height);
  return 0;
}

// Only the parameter is clamped. The mode is stored as given, and RowMode treats any mode without
// a loop of its own as a copy.
int SetBlendState(int mode, int param) {
  BlendNow.Mode = mode;
  BlendNow.Param = ClampByte(param);
  return 0;
}

int GetBlendState(int *mode, int *param) {
  if (mode) *mode = BlendNow.Mode;
  if (param) *param = BlendNow.Param;
  return 0;
}

// Tinted is true only when some channel is below 255, so full white selects the untinted loops and
// skips the per-pixel multiply.
int SetTintColor(int r, int g, int b) {
  BlendNow.TintR = ClampByte(r);
  BlendNow.TintG = ClampByte(g);
  BlendNow.TintB = ClampByte(b);
  BlendNow.Tinted = BlendNow.TintR < 255 || BlendNow.TintG < 255 || BlendNow.TintB < 255;
  return 0;
}

// Packs clamped channels into 0x00RRGGBB; for example, (300, -5, 16) gives 0xFF0010.
uint32_t MakeColorValue(int r, int g, int b) {
  return (uint32_t)ClampByte(r) << 16 | (uint32_t)ClampByte(g) << 8 | (uint32_t)ClampByte(b);
}

// Only sets the flag; the rotated draws read BlendNow.Bilinear to choose between the bilinear
// sampler and nearest sampling.
int SetImageFiltering(int bilinear) {
  BlendNow.Bilinear = bilinear != 0;
  return 0;
}

int GetImageFiltering() { return BlendNow.Bilinear ? 1 : 0; }

// ---- the row blender ------------------------------------------------------
// One loop per mode, transparency and tint, so that the inner loops carry no
// tests but the transparent one. Rows read forwards or backwards go four
// pixels at a time through SSE2 (16-bit lanes, the same exact arithmetic as
// the single-pixel functions); the rest, and other steps, one at a time.
template <int Mode, bool Transparent, bool Tinted>
static void BlendRow(uint32_t *dst, const uint32_t *src, int step, int n, uint32_t p) {
  // Reads the tint once per row, so that the loop reads no shared state.
  const uint32_t tr = BlendNow.TintR, tg = BlendNow.TintG, tb = BlendNow.TintB;
  for (int i = 0; i < n; ++i, src += step) {
    uint32_t s = *src;
    // A source pixel is see-through when all 24 colour bits are zero; the top byte is ignored, and
    // the destination pixel stays as it is.
    if (Transparent && (s & 0xFFFFFFu) == 0) continue;
    if (Tinted) s = TintPixel(s, tr, tg, tb);
    uint32_t d = dst[i];
    // Mode is a template constant, so each instantiation keeps just one of these branches.
    if (Mode == 0) {
      dst[i] = s & 0xFFFFFFu;
    } else if (Mode == 1) {
      dst[i] = AlphaPixel(s, d, p);
    } else if (Mode == 2) {
      dst[i] = AddPixel(p == 255 ? s : ScalePixel(s, p), d);
    } else if (Mode == 3) {
      dst[i] = SubPixel(p == 255 ? s : ScalePixel(s, p), d);
    } else {
      // Mode 9 takes this last branch, because RowMode passes only modes 0, 1, 2, 3 and 9 to the
      // loops.
      dst[i] = AlphaPixel(InvertDestPixel(s, d), d, p);
    }
  }
}

#if defined(__SSE2__)
// x / 255 for 16-bit lanes holding 0..65025.
static inline __m128i Div255x8(__m128i x) {
  // Computes (x + 1 + (x >> 8)) >> 8. For x = 65025 this is (65025 + 1 + 254) >> 8 = 255, and for
  // x = 255 it is 1. The largest sum, 65280, still fits in a 16-bit lane.
  const __m128i one = _mm_set1_epi16(1);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Handles whole groups of four pixels and returns how many it did; BlendRowAny passes the
// remainder to BlendRow. With step -1, src points at the first pixel read, and the row runs
// towards lower addresses.
template <int Mode, bool Transparent, bool Tinted>
static int BlendRowWide(uint32_t *dst, const uint32_t *src, int step, int n, uint32_t p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
  // The lanes run B, G, R, 0 from lane 0 upwards, matching the bytes of a little-endian 0x00RRGGBB
  // pixel once it is widened, so the top byte is multiplied by 0.
  const __m128i tint = _mm_set_epi16(0, (short)BlendNow.TintR, (short)BlendNow.TintG, (short)BlendNow.TintB, 0,
                                     (short)BlendNow.TintR, (short)BlendNow.TintG, (short)BlendNow.TintB);
  const __m128i pv = _mm_set1_epi16((short)p);
  const __m128i full = _mm_set1_epi16(255);
  int i = 0;
  if (Mode == 0 && !Tinted) {
    // A plain copy: the colour bits of the source, keeping the destination
    // under see-through pixels.
    for (; i + 4 <= n; i += 4) {
      // For a backwards row, this loads the four pixels ending at src - i, and shuffle 0x1B
      // reverses them so that lane 0 holds src[-i].
      __m128i s = step == 1 ? _mm_loadu_si128((const __m128i *)(src + i))
                            : _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(src - i - 3)), 0x1B);
      s = _mm_and_si128(s, rgbMask);
      if (Transparent) {
        // The mask is all ones in the lanes of see-through pixels. If all 16 byte bits are set,
        // the whole group is left unstored; with a mix, the destination is kept in those lanes.
        __m128i keep = _mm_cmpeq_epi32(s, zero);
        int bits = _mm_movemask_epi8(keep);
        if (bits == 0xFFFF) continue;
        if (bits != 0) {
          __m128i d = _mm_loadu_si128((const __m128i *)(dst + i));
          s = _mm_or_si128(_mm_and_si128(keep, d), s);
        }
      }
      _mm_storeu_si128((__m128i *)(dst + i), s);
    }
    return i;
  }
  // The general loop covers tint, alpha, add, subtract and mode 9, four pixels at a time.
  for (; i + 4 <= n; i += 4) {
    __m128i s;
    if (step == 1) {
      s = _mm_loadu_si128((const __m128i *)(src + i));
    } else {
      s = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(src - i - 3)), 0x1B);
    }
    s = _mm_and_si128(s, rgbMask);
    __m128i keep = zero;   // lanes of transparent source pixels
    if (Transparent) {
      keep = _mm_cmpeq_epi32(s, zero);
      if (_mm_movemask_epi8(keep) == 0xFFFF) continue;
    }
    // Widens each byte to a 16-bit lane: sLo holds pixels 0 and 1, and sHi holds pixels 2 and 3,
    // so the products of two bytes fit.
    __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    if (Tinted) {
      sLo = Div255x8(_mm_mullo_epi16(sLo, tint));
      sHi = Div255x8(_mm_mullo_epi16(sHi, tint));
    }
    __m128i d = _mm_loadu_si128((const __m128i *)(dst + i));
    __m128i out;
    if (Mode == 0) {
      out = _mm_packus_epi16(sLo, sHi);
    } else {
      __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
      if (Mode == 9) {   // source times the inverted destination
        sLo = Div255x8(_mm_mullo_epi16(sLo, _mm_sub_epi16(full, dLo)));
        sHi = Div255x8(_mm_mullo_epi16(sHi, _mm_sub_epi16(full, dHi)));
      }
      if (Mode == 1 || Mode == 9) {
        // d + (s - d) * p / 255 truncated toward zero: the rise and the fall
        // are scaled apart (one of them is 0 in every channel).
        __m128i s8 = _mm_packus_epi16(sLo, sHi);
        // Saturating subtraction leaves s - d where the source is brighter and d - s where it is
        // darker, with 0 in the other, so the arithmetic stays unsigned. For s = 200, d = 100 and
        // p = 128: up = 100, 100 * 128 / 255 = 50, and the result is 150.
        __m128i up = _mm_subs_epu8(s8, d), down = _mm_subs_epu8(d, s8);
        __m128i upScaled = _mm_packus_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(up, zero), pv)),
                                            Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(up, zero), pv)));
        __m128i downScaled = _mm_packus_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(down, zero), pv)),
                                              Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(down, zero), pv)));
        // No byte can wrap, because d + upScaled <= s <= 255 and d - downScaled >= s >= 0.
        out = _mm_sub_epi8(_mm_add_epi8(d, upScaled), downScaled);
      } else {
        if (p != 255) {
          sLo = Div255x8(_mm_mullo_epi16(sLo, pv));
          sHi = Div255x8(_mm_mullo_epi16(sHi, pv));
        }
        __m128i scaled = _mm_packus_epi16(sLo, sHi);
        // The channel arithmetic saturates; for example, add gives 200 + 100 = 255, and subtract
        // gives 50 - 80 = 0.
        out = Mode == 2 ? _mm_adds_epu8(d, scaled) : _mm_subs_epu8(d, scaled);
      }
    }
    // Clears the top byte, so every stored pixel has 0 there.
    out = _mm_and_si128(out, rgbMask);
    // The keep lanes take the old destination. Without transparency, keep is zero and every lane
    // takes the blended value.
    if (Transparent) out = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out));
    _mm_storeu_si128((__m128i *)(dst + i), out);
  }
  return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Tells BlendRowAny that the eight-pixel loop is compiled in.
#define HVT_AVX2_ROWS 1
// The blending loop of BlendRowWide eight pixels at a time, for processors
// with AVX2: the same lane arithmetic, each 128-bit half as one SSE2 step.
__attribute__((target("avx2"))) static inline __m256i Div255x16(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}
// x * f / 255 in 16-bit lanes.
__attribute__((target("avx2"))) static inline __m256i ScaleLanes16(__m256i x, __m256i f) {
  return Div255x16(_mm256_mullo_epi16(x, f));
}

template <int Mode, bool Transparent, bool Tinted>
__attribute__((target("avx2"))) static int BlendRowWide8(uint32_t *dst, const uint32_t *src, int step, int n,
                                                         uint32_t p) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
  const short tr = (short)BlendNow.TintR, tg = (short)BlendNow.TintG, tb = (short)BlendNow.TintB;
  // The same B, G, R, 0 lane order as the SSE2 tint, repeated for each of the four pixels that a
  // 256-bit unpack half holds.
  const __m256i tint = _mm256_set_epi16(0, tr, tg, tb, 0, tr, tg, tb, 0, tr, tg, tb, 0, tr, tg, tb);
  const __m256i pv = _mm256_set1_epi16((short)p);
  const __m256i full = _mm256_set1_epi16(255);
  // The permute takes element 7 into lane 0, and so on, so a backwards load of src - i - 7 .. src
  // - i ends up in reading order.
  const __m256i reverse = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    // The unpacks and packs below work within each 128-bit half. They split and rejoin the same
    // pixels, so the pixel order is kept.
    __m256i s = step == 1 ? _mm256_loadu_si256((const __m256i *)(src + i))
                          : _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i *)(src - i - 7)), reverse);
    s = _mm256_and_si256(s, rgbMask);
    __m256i keep = zero;   // lanes of transparent source pixels
    if (Transparent) {
      keep = _mm256_cmpeq_epi32(s, zero);
      // A movemask of -1 means all 32 bytes are set, that is, all eight source pixels are
      // see-through, and the destination is left alone.
      if (_mm256_movemask_epi8(keep) == -1) continue;
    }
    __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    if (Tinted) sLo = ScaleLanes16(sLo, tint), sHi = ScaleLanes16(sHi, tint);
    __m256i d = _mm256_loadu_si256((const __m256i *)(dst + i));
    __m256i out;
    if (Mode == 0) {
      out = _mm256_packus_epi16(sLo, sHi);
    } else {
      __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
      if (Mode == 9) {   // source times the inverted destination
        sLo = ScaleLanes16(sLo, _mm256_sub_epi16(full, dLo));
        sHi = ScaleLanes16(sHi, _mm256_sub_epi16(full, dHi));
      }
      if (Mode == 1 || Mode == 9) {
        __m256i s8 = _mm256_packus_epi16(sLo, sHi);
        __m256i up = _mm256_subs_epu8(s8, d), down = _mm256_subs_epu8(d, s8);
        __m256i upScaled = _mm256_packus_epi16(ScaleLanes16(_mm256_unpacklo_epi8(up, zero), pv),
                                               ScaleLanes16(_mm256_unpackhi_epi8(up, zero), pv));
        __m256i downScaled = _mm256_packus_epi16(ScaleLanes16(_mm256_unpacklo_epi8(down, zero), pv),
                                                 ScaleLanes16(_mm256_unpackhi_epi8(down, zero), pv));
        out = _mm256_sub_epi8(_mm256_add_epi8(d, upScaled), downScaled);
      } else {
        if (p != 255) sLo = ScaleLanes16(sLo, pv), sHi = ScaleLanes16(sHi, pv);
        __m256i scaled = _mm256_packus_epi16(sLo, sHi);
        out = Mode == 2 ? _mm256_adds_epu8(d, scaled) : _mm256_subs_epu8(d, scaled);
      }
    }
    out = _mm256_and_si256(out, rgbMask);
    if (Transparent) out = _mm256_or_si256(_mm256_and_si256(keep, d), _mm256_andnot_si256(keep, out));
    _mm256_storeu_si256((__m256i *)(dst + i), out);
  }
  return i;
}

// The processor is queried once, on the first call, and the answer is cached in the function-local
// static.
static bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// A forward copy of the colour bits, eight pixels at a time (AVX2 where the
// processor has it); with transparency the destination stays under black
// source pixels. Returns how many pixels it did.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define HVT_COPY_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define HVT_COPY_CLONES
#endif
// GCC vector type of eight pixels. Operators act lane by lane, and a comparison gives all ones in
// true lanes.
typedef uint32_t PixelsOf8 __attribute__((vector_size(32)));

HVT_COPY_CLONES static int CopyRowKeyed(uint32_t *dst, const uint32_t *src, int n, bool transparent) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    PixelsOf8 s;
    std::memcpy(&s, src + i, sizeof s);
    s &= 0xFFFFFFu;
    if (transparent) {
      PixelsOf8 d;
      std::memcpy(&d, dst + i, sizeof d);
      // The comparison is all ones where the masked source is black. Those lanes take the
      // destination, and the other lanes take the source colour.
      s |= d & (PixelsOf8)(s == 0);
    }
    std::memcpy(dst + i, &s, sizeof s);
  }
  return i;
}

// Chains the loops so that each pixel is done once. CopyRowKeyed or BlendRowWide8 does the leading
// multiples of eight, SSE2 does groups of four from where they stopped, and BlendRow does the
// remainder, along with any step other than 1 or -1.
template <int Mode, bool Transparent, bool Tinted>
static void BlendRowAny(uint32_t *dst, const uint32_t *src, int step, int n, uint32_t p) {
  int done = 0;
  // A plain forward copy goes through CopyRowKeyed. The AVX2 blend below requires Mode != 0 or
  // Tinted, so the two never both run.
  if (Mode == 0 && !Tinted && step == 1) done = CopyRowKeyed(dst, src, n, Transparent);
#if defined(HVT_AVX2_ROWS)
  // Assigns rather than adds; this is correct because done is still 0 whenever this branch is
  // taken.
  if ((Mode != 0 || Tinted) && (step == 1 || step == -1) && n >= 8 && HasAvx2())
    done = BlendRowWide8<Mode, Transparent, Tinted>(dst, src, step, n, p);
#endif
#if defined(__SSE2__)
  // src advances by done * step, so a backwards row continues below the pixels already read.
  if (step == 1 || step == -1)
    done += BlendRowWide<Mode, Transparent, Tinted>(dst + done, src + (ptrdiff_t)done * step, step, n - done, p);
#endif
  // Finishes the pixels the wide loops left over. When nothing remains, n - done is 0 and the loop
  // does nothing.
  BlendRow<Mode, Transparent, Tinted>(dst + done, src + (ptrdiff_t)done * step, step, n - done, p);
}

template <int Mode>
static RowBlendFn RowBlendFor(bool transparent) {
  // Reads BlendNow.Tinted when the blender is picked, so a tint set afterwards has no effect on a
  // blender already held.
  if (transparent) return BlendNow.Tinted ? BlendRowAny<Mode, true, true> : BlendRowAny<Mode, true, false>;
  return BlendNow.Tinted ? BlendRowAny<Mode, false, true> : BlendRowAny<Mode, false, false>;
}

// The mode the row loops run: alpha at full strength is a copy, and modes
// with no loop of their own copy.
static int RowMode() {
  // For example, mode 1 with parameter 255 becomes 0, and an unknown mode such as 5 also becomes
  // 0.
  int mode = BlendNow.Mode;
  if (mode == 1 && BlendNow.Param == 255) return 0;
  return mode == 1 || mode == 2 || mode == 3 || mode == 9 ? mode : 0;
}

// Modes 1, 2, 3 and 9 with parameter 0 give no function, because they would leave the destination
// unchanged; callers test Fn before calling.
RowBlender PickRowBlender(bool transparent) {
  uint32_t p = (uint32_t)BlendNow.Param;
  switch (RowMode()) {
    case 1: return {p == 0 ? nullptr : RowBlendFor<1>(transparent), p};
    case 2: return {p == 0 ? nullptr : RowBlendFor<2>(transparent), p};
    case 3: return {p == 0 ? nullptr : RowBlendFor<3>(transparent), p};
    case 9: return {p == 0 ? nullptr : RowBlendFor<9>(transparent), p};
    default: return {RowBlendFor<0>(transparent), p};
  }
}

void BlendSpan(uint32_t *dst, const uint32_t *src, int srcStep, int n, bool transparent) {
  if (n <= 0) return;
  // An opaque, untinted, forward copy is a straight memcpy of n pixels; every other case goes
  // through the chosen row loop.
  if (!transparent && !BlendNow.Tinted && srcStep == 1 && RowMode() == 0) {
    std::memcpy(dst, src, sizeof(uint32_t) * (size_t)n);
    return;
  }
  RowBlender blend = PickRowBlender(transparent);
  if (blend.Fn) blend(dst, src, srcStep, n);
}
