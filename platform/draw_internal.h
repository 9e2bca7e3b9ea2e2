// Platform-internal: the picture table, the draw target and the blend state
// shared by the drawing files, and the per-pixel blend arithmetic. Nothing
// outside platform/ includes this header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- pictures -------------------------------------------------------------
// A stretch of one picture row [Start, End) that a see-through draw has to
// look at: see-through gaps of SEE_THROUGH_GAP pixels or more lie between
// runs; Opaque runs hold no see-through pixel at all.
struct PixelRun {
  uint16_t Start, End;
  bool Opaque;
};
enum { SEE_THROUGH_GAP = 8 };

struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;   // 0x00RRGGBB, rows top to bottom, pitch = Width
  bool FromFile = false;          // reloaded by ReloadAllFileImages
  std::string Path;
  // The runs of every row, made on the first see-through draw: row r owns
  // Runs[RunRows[r]] up to Runs[RunRows[r + 1]]. A picture that is drawn
  // into or whose pixels were handed out never gets them (RunsBarred).
  std::vector<uint32_t> RunRows;
  std::vector<PixelRun> Runs;
  bool RunsBarred = false;
};

enum { PICTURE_HANDLE_BASE = 0x10000000, MAX_PICTURE_SIDE = 16384 };
// Largest picture accepted (32 M pixels, 128 MiB): a damaged header cannot ask for more.
inline bool IsPictureSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= MAX_PICTURE_SIDE && height <= MAX_PICTURE_SIDE &&
         width * height <= (int64_t)8192 * 4096;
}

Picture *FindPicture(int handle);   // nullptr for -1, a stale or a foreign handle

// Makes the see-through runs of a picture on first use; false while the
// picture is barred from having them. DropPixelRuns forgets them after the
// pixels change; BarPixelRuns also stops them being made again.
bool HasPixelRuns(Picture *pic);
void DropPixelRuns(Picture *pic);
void BarPixelRuns(Picture *pic);

// Decodes a BMP, PNG or JPEG file held in memory (told apart by its first
// bytes) into 0x00RRGGBB pixels. Pixels of a PNG with alpha are composed
// over black, so fully transparent ones take the transparent colour.
bool DecodePictureFile(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels);
bool DecodeBmp(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels);
bool DecodePng(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels);
bool DecodeJpeg(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels);
// An uncompressed bottom-up 24-bit BMP of w x h pixels read from rows of the given pitch.
std::vector<uint8_t> EncodeBmp24(const uint32_t *pixels, int pitch, int width, int height);

// ---- draw target and state ------------------------------------------------
struct DrawTarget {
  uint32_t *Pixels;
  int Pitch;
  int Width, Height;
  int ClipX1, ClipY1, ClipX2, ClipY2;   // x2, y2 exclusive, inside the target
};
// The current render target with its clip; false when there is none to draw on.
bool GetDrawTarget(DrawTarget *out);

struct BlendSettings {
  int Mode = 0;
  int Param = 255;
  int TintR = 255, TintG = 255, TintB = 255;
  bool Tinted = false;      // any tint channel below 255
  bool Bilinear = false;
};
extern BlendSettings BlendNow;

// Clips [x, x + n) against [lo, hi): returns the count left and the columns skipped on the left.
inline int ClipSpan(int x, int n, int lo, int hi, int *skipped) {
  int start = x < lo ? lo : x;
  int end = x + n > hi ? hi : x + n;
  *skipped = start - x;
  return end > start ? end - start : 0;
}

// ---- per-pixel arithmetic -------------------------------------------------
// Two 16-bit lanes (bits 0..15 and 16..31), each 0..65025, divided by 255.
inline uint32_t Div255Lanes(uint32_t x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
// Each channel c * f / 255 (f 0..255).
inline uint32_t ScalePixel(uint32_t c, uint32_t f) {
  return Div255Lanes((c & 0x00FF00FFu) * f) | (Div255Lanes(((c >> 8) & 0xFFu) * f) << 8);
}
inline uint32_t TintPixel(uint32_t c, uint32_t tr, uint32_t tg, uint32_t tb) {
  uint32_t rb = (((c >> 16) & 0xFFu) * tr) << 16 | (c & 0xFFu) * tb;
  return Div255Lanes(rb) | (Div255Lanes(((c >> 8) & 0xFFu) * tg) << 8);
}
// dst + (src - dst) * p / 255 per channel, the quotient truncated toward zero.
inline uint32_t AlphaChannel(uint32_t s, uint32_t d, uint32_t p) {
  return s >= d ? d + Div255Lanes((s - d) * p) : d - Div255Lanes((d - s) * p);
}
inline uint32_t AlphaPixel(uint32_t s, uint32_t d, uint32_t p) {
  return AlphaChannel((s >> 16) & 0xFFu, (d >> 16) & 0xFFu, p) << 16 |
         AlphaChannel((s >> 8) & 0xFFu, (d >> 8) & 0xFFu, p) << 8 | AlphaChannel(s & 0xFFu, d & 0xFFu, p);
}
// s already scaled by the parameter.
inline uint32_t AddPixel(uint32_t s, uint32_t d) {
  uint32_t rb = (s & 0x00FF00FFu) + (d & 0x00FF00FFu);
  uint32_t over = rb & 0x01000100u;
  rb = (rb | (over - (over >> 8))) & 0x00FF00FFu;
  uint32_t g = ((s >> 8) & 0xFFu) + ((d >> 8) & 0xFFu);
  g = g > 255 ? 255 : g;
  return rb | (g << 8);
}
inline uint32_t SubPixel(uint32_t s, uint32_t d) {
  uint32_t rb = ((d & 0x00FF00FFu) | 0x01000100u) - (s & 0x00FF00FFu);
  uint32_t keep = rb & 0x01000100u;
  rb &= (keep - (keep >> 8)) & 0x00FF00FFu;
  int g = (int)((d >> 8) & 0xFFu) - (int)((s >> 8) & 0xFFu);
  return rb | ((uint32_t)(g < 0 ? 0 : g) << 8);
}
inline uint32_t InvertDestPixel(uint32_t s, uint32_t d) {
  uint32_t inv = ~d;
  uint32_t rb = (((s >> 16) & 0xFFu) * ((inv >> 16) & 0xFFu)) << 16 | (s & 0xFFu) * (inv & 0xFFu);
  uint32_t g = ((s >> 8) & 0xFFu) * ((inv >> 8) & 0xFFu);
  return Div255Lanes(rb) | (Div255Lanes(g) << 8);
}
// One pixel under a mode with an explicit parameter (text coverage, vertex
// alpha); mode 0 with p below 255 blends as alpha. s is already tinted.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, int mode, uint32_t p) {
  switch (mode) {
    case 2: return AddPixel(p >= 255 ? s : ScalePixel(s, p), d);
    case 3: return SubPixel(p >= 255 ? s : ScalePixel(s, p), d);
    case 9: return AlphaPixel(InvertDestPixel(s, d), d, p);
    default: return p >= 255 ? s : AlphaPixel(s, d, p);
  }
}

// For tests: the instruction sets the rows of one-colour triangles may use,
// 2 every one the processor has, 1 up to AVX2, 0 the basic set only.
void LimitTriangleRows(int level);

// Blends n source pixels (read with the given step, which may be -1 for a
// mirrored row or 0 for one colour) onto dst under the current blend state and
// tint; with transparent set, black source pixels are skipped.
void BlendSpan(uint32_t *dst, const uint32_t *src, int srcStep, int n, bool transparent);
// The row loop BlendSpan picks for the current blend state and tint, picked
// once for a whole draw. Fn is nullptr when the state draws nothing.
typedef void (*RowBlendFn)(uint32_t *dst, const uint32_t *src, int step, int n, uint32_t p);
struct RowBlender {
  RowBlendFn Fn;
  uint32_t Param;
  void operator()(uint32_t *dst, const uint32_t *src, int step, int n) const { Fn(dst, src, step, n, Param); }
};
RowBlender PickRowBlender(bool transparent);
// Four opaque taps mixed across (by ax) and then down (by ay), 8-bit weights,
// two channels at a time.
[[gnu::always_inline]] inline uint32_t MixBilinearTaps(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3,
                                                       uint32_t ax, uint32_t ay) {
  auto mix = [](uint32_t p, uint32_t q, uint32_t f) {
    uint32_t rb = ((p & 0x00FF00FFu) * (256 - f) + (q & 0x00FF00FFu) * f + 0x00800080u) >> 8;
    uint32_t g = ((p & 0x0000FF00u) * (256 - f) + (q & 0x0000FF00u) * f + 0x00008000u) >> 8;
    return (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
  };
  return mix(mix(t0 & 0xFFFFFFu, t1 & 0xFFFFFFu, ax), mix(t2 & 0xFFFFFFu, t3 & 0xFFFFFFu, ax), ay);
}
// Bilinear sample inside the rectangle [x0, x0 + w) x [y0, y0 + h) of a picture;
// fx, fy are 16.16 fixed-point coordinates relative to the rectangle, already
// shifted by half a pixel. With transparent set a sample mostly made of black
// taps comes back black (skipped), the rest is normalised over the other taps.
[[gnu::always_inline]] inline uint32_t SampleBilinear(const uint32_t *pixels, int pitch, int x0, int y0, int w,
                                                      int h, int32_t fx, int32_t fy, bool transparent) {
  int ix = fx >> 16, iy = fy >> 16;
  uint32_t ax = ((uint32_t)fx >> 8) & 0xFF, ay = ((uint32_t)fy >> 8) & 0xFF;
  int xa = ix, xb = ix + 1, ya = iy, yb = iy + 1;
  // Taps at an edge of the rectangle are clamped into it.
  if ((unsigned)ix >= (unsigned)(w - 1) || (unsigned)iy >= (unsigned)(h - 1)) {
    xa = ix < 0 ? 0 : (ix >= w ? w - 1 : ix);
    xb = ix + 1 < 0 ? 0 : (ix + 1 >= w ? w - 1 : ix + 1);
    ya = iy < 0 ? 0 : (iy >= h ? h - 1 : iy);
    yb = iy + 1 < 0 ? 0 : (iy + 1 >= h ? h - 1 : iy + 1);
  }
  const uint32_t *rowA = pixels + (size_t)(y0 + ya) * pitch + x0;
  const uint32_t *rowB = pixels + (size_t)(y0 + yb) * pitch + x0;
  uint32_t t0 = rowA[xa] & 0xFFFFFFu, t1 = rowA[xb] & 0xFFFFFFu;
  uint32_t t2 = rowB[xa] & 0xFFFFFFu, t3 = rowB[xb] & 0xFFFFFFu;
  // No transparent tap: across, then down, two channels at a time (8-bit weights).
  if (!transparent || (t0 != 0 && t1 != 0 && t2 != 0 && t3 != 0)) return MixBilinearTaps(t0, t1, t2, t3, ax, ay);
  uint32_t taps[4] = {t0, t1, t2, t3};
  uint32_t weights[4] = {(256 - ax) * (256 - ay), ax * (256 - ay), (256 - ax) * ay, ax * ay};
  // Some taps are transparent: a sample mostly made of them is transparent,
  // the rest is the average of the other taps.
  uint32_t total = 0;
  for (int i = 0; i < 4; ++i) {
    if (taps[i] == 0) weights[i] = 0;
    total += weights[i];
  }
  if (total < 32768) return 0;
  uint32_t r = 0, g = 0, b = 0;
  for (int i = 0; i < 4; ++i) {
    r += ((taps[i] >> 16) & 0xFF) * weights[i];
    g += ((taps[i] >> 8) & 0xFF) * weights[i];
    b += (taps[i] & 0xFF) * weights[i];
  }
  float scale = 1.0f / (float)total;   // one division for the three channels
  uint32_t c = (uint32_t)((float)r * scale + 0.5f) << 16 | (uint32_t)((float)g * scale + 0.5f) << 8 |
               (uint32_t)((float)b * scale + 0.5f);
  return c == 0 ? 0x000001 : c;   // a dark but kept pixel stays visible
}
// Samples as SampleBilinear gives them, at (fx[k], fy[k]) into out[k]: the
// usual ones mixed four (SampleBilinear4) or eight at a time.
void SampleBilinear4(const uint32_t *pixels, int pitch, int x0, int y0, int w, int h, const int32_t *fx,
                     const int32_t *fy, bool transparent, uint32_t *out);
void SampleBilinearRow(const uint32_t *pixels, int pitch, int x0, int y0, int w, int h, const int32_t *fx,
                       const int32_t *fy, int n, bool transparent, uint32_t *out);
