// Text: FreeType faces found through fontconfig, glyphs cached per font and
// character, Shift-JIS text turned into code points with iconv. The Windows
// face "ＭＳ ゴシック" is drawn with IPAGothic, which has the same cell
// metrics: a full-width character is as wide as the size, a half-width one
// half as wide.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include "platform/draw_internal.h"
#include "platform/graphics.h"

// Font handles are this base plus the slot index in Fonts, so no valid font handle is 0, -1 or a
// small integer; for example slot 1 is handle 0x20000001.
enum { FONT_HANDLE_BASE = 0x20000000 };
enum { DEFAULT_FONT_SIZE = 16, DEFAULT_FONT_THICKNESS = 6, DEFAULT_FONT_TYPE = 0, DEFAULT_EDGE_SIZE = 1 };

struct FontGlyph {
  int Width = 0, Height = 0;    // coverage bitmap
  int Left = 0, Top = 0;        // offset of the bitmap from the pen (Top: rows above the baseline)
  int Advance = 0;
  std::vector<uint8_t> Coverage;
  // Edge is filled only when the font has an edge size; DrawTextWithFont treats an empty Edge or
  // Coverage as nothing to draw.
  std::vector<uint8_t> Edge;    // (Width + 2e) x (Height + 2e), the coverage grown by the edge size
};

struct FontRecord {
  bool InUse = false;
  FT_Face Face = nullptr;
  int Size = DEFAULT_FONT_SIZE, Thickness = DEFAULT_FONT_THICKNESS, Type = DEFAULT_FONT_TYPE;
  int EdgeSize = 0;             // 0 for fonts without an edge
  int Ascent = 0;               // baseline below the top of the line
  std::unordered_map<uint32_t, FontGlyph> Glyphs;
};

static FT_Library FreeType = nullptr;
// Slots are reused: a deleted font keeps its slot with InUse false, and CreateFontToHandle takes
// the lowest free slot before growing the vector, so handles stay stable.
static std::vector<std::unique_ptr<FontRecord>> Fonts;
static int DefaultSize = DEFAULT_FONT_SIZE, DefaultThickness = DEFAULT_FONT_THICKNESS, DefaultType = DEFAULT_FONT_TYPE;
// Maps (size, thickness, type) of the default font to the handle made for it; DeleteFontHandle
// removes an entry whose handle is deleted.
static std::map<std::tuple<int, int, int>, int> DefaultFonts;

// ---- Shift-JIS ------------------------------------------------------------
// Code points of a Shift-JIS (code page 932) string; bytes that do not
// convert are dropped.
static std::u32string DecodeShiftJis(const char *text) {
  std::u32string out;
  if (!text) return out;
  // Opened once and shared by every call; if it cannot be opened, the ASCII-only path below is
  // used for all text.
  static iconv_t converter = iconv_open("UTF-32LE", "CP932");
  size_t length = std::strlen(text);
  if (converter == (iconv_t)-1) {   // no converter: ASCII only
    for (size_t i = 0; i < length; ++i)
      if ((unsigned char)text[i] < 0x80) out.push_back((unsigned char)text[i]);
    return out;
  }
  // Resets the converter's shift state, because the shared converter may still hold state from an
  // earlier string.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // Each input byte yields at most one 4-byte code point, so this buffer holds a whole string in
  // one pass. The E2BIG branch just loops with a fresh buffer.
  std::vector<char> buffer(length * 4 + 8);
  char *in = const_cast<char *>(text);
  size_t inLeft = length;
  while (inLeft > 0) {
    char *outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t r = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    size_t produced = (buffer.size() - outLeft) / 4;
    for (size_t i = 0; i < produced; ++i) {
      const unsigned char *b = (const unsigned char *)buffer.data() + 4 * i;
      // Reassembles the little-endian UTF-32 bytes; for example "A" arrives as 41 00 00 00 and
      // gives 0x41.
      out.push_back((char32_t)(b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24));
    }
    if (r == (size_t)-1 && inLeft > 0) {
      if (errno == E2BIG) continue;
      // Dropping one byte and resetting lets conversion resume at the next byte instead of
      // stopping at the first bad sequence.
      ++in, --inLeft;   // an invalid or cut-off sequence: skip one byte
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

static std::string ShiftJisToUtf8(const char *text) {
  std::string out;
  for (char32_t c : DecodeShiftJis(text)) {
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6)), out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | (c >> 12)), out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | (c >> 18)), out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ---- faces ----------------------------------------------------------------
// The file and face index fontconfig gives for a family name.
static bool FindFaceFile(const std::string &family, std::string *file, int *index) {
  // fontconfig is initialised on the first lookup only; if FcInit fails, ready stays false and the
  // next call tries again.
  static bool ready = false;
  if (!ready) {
    if (!FcInit()) return false;
    std::atexit(FcFini);   // fontconfig's own tables go with the program
    ready = true;
  }
  FcPattern *pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)family.c_str());
  // The substitution steps fill in fontconfig's defaults, so FcFontMatch returns the closest
  // installed face even when the family itself is absent.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8 *path = nullptr;
  int faceIndex = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    *file = (const char *)path;
    // A font collection file holds several faces; FC_INDEX picks the face, and 0 is used when the
    // match gives none.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
    *index = faceIndex;
  }
  FcPatternDestroy(match);
  return ok;
}

// The family to ask fontconfig for, from the Shift-JIS face name (the
// literals here are Shift-JIS too).
static std::string SubstituteFamily(const char *faceSjis) {
  std::string face = faceSjis ? faceSjis : "";
  // An empty or null name and the Gothic names map to IPAGothic, so the default font needs no name
  // of its own.
  if (face.empty() || face == "ＭＳ ゴシック" || face == "MS Gothic" || face == "ＭＳ Ｐゴシック") return "IPAGothic";
  if (face == "ＭＳ 明朝" || face == "MS Mincho") return "IPAMincho";
  return ShiftJisToUtf8(faceSjis);
}

static FontRecord *FindFont(int handle) {
  // Handles below the base, including -1 and 0, and handles of freed slots give null, so every
  // public call can reject them with -1.
  if (handle < FONT_HANDLE_BASE) return nullptr;
  size_t index = (size_t)(handle - FONT_HANDLE_BASE);
  if (index >= Fonts.size() || !Fonts[index]->InUse) return nullptr;
  return Fonts[index].get();
}

int CreateFontToHandle(const char *faceSjis, int size, int thickness, int fontType, int /*charSet*/, int edgeSize,
                       int /*italic*/) {
  // FreeType is started on the first font created; on failure the library handle stays null and
  // the next call retries.
  if (!FreeType && FT_Init_FreeType(&FreeType) != 0) return -1;
  std::string file;
  int faceIndex = 0;
  if (!FindFaceFile(SubstituteFamily(faceSjis), &file, &faceIndex)) return -1;
  FT_Face face = nullptr;
  if (FT_New_Face(FreeType, file.c_str(), faceIndex, &face) != 0) return -1;
  if (size <= 0) size = DEFAULT_FONT_SIZE;
  // Sizes of 0 or less become 16 and larger ones are capped at 256, which bounds glyph bitmaps and
  // the line step used by LayOutText.
  if (size > 256) size = 256;
  if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size) != 0) {
    FT_Done_Face(face);
    return -1;
  }
  size_t index = 0;
  while (index < Fonts.size() && Fonts[index]->InUse) ++index;
  if (index == Fonts.size()) Fonts.push_back(std::make_unique<FontRecord>());
  FontRecord &font = *Fonts[index];
  // Resets a reused slot so that no glyph cache or setting from the previous font survives.
  font = FontRecord();
  font.InUse = true;
  font.Face = face;
  font.Size = size;
  font.Thickness = thickness < 0 ? DEFAULT_FONT_THICKNESS : thickness;
  font.Type = fontType < 0 ? DEFAULT_FONT_TYPE : fontType;
  // Only types with bit 0 set (1 and 3) get an edge; -1 means 1 and anything above 8 is cut to 8.
  font.EdgeSize = (font.Type & 1) ? (edgeSize < 0 ? DEFAULT_EDGE_SIZE : (edgeSize > 8 ? 8 : edgeSize)) : 0;
  // The line cell is `size` pixels high; the baseline splits it in the
  // ratio of the face's ascender to its descender.
  double ascender = face->ascender, descender = -(double)face->descender;
  // For example ascender 880, descender -120 and size 16 give 16*880/1000 + 0.5 = 14.58, so Ascent
  // is 14. A face with no metrics puts the baseline at the bottom of the cell.
  font.Ascent = ascender + descender > 0 ? (int)(size * ascender / (ascender + descender) + 0.5) : size;
  return FONT_HANDLE_BASE + (int)index;
}

int GetLiveFontCountForTests() {
  int count = 0;
  for (const auto &font : Fonts) count += font->InUse ? 1 : 0;
  return count;
}

int DeleteFontHandle(int handle) {
  FontRecord *font = FindFont(handle);
  if (!font) return -1;
  FT_Done_Face(font->Face);
  *font = FontRecord();
  for (auto it = DefaultFonts.begin(); it != DefaultFonts.end(); ++it)
    if (it->second == handle) {
      DefaultFonts.erase(it);
      break;
    }
  return 0;
}

// ---- glyphs -----------------------------------------------------------------
static void GrowEdge(FontGlyph *g, int e) {
  // Each covered pixel spreads its coverage, by maximum, over the (2e+1)-square starting at its
  // own position in the grown bitmap. That square is centred on where the pixel sits once the body
  // is shifted by e. With e = 1, a 1x1 glyph becomes a 3x3 edge.
  int w = g->Width + 2 * e, h = g->Height + 2 * e;
  g->Edge.assign((size_t)w * h, 0);
  for (int y = 0; y < g->Height; ++y)
    for (int x = 0; x < g->Width; ++x) {
      uint8_t c = g->Coverage[(size_t)y * g->Width + x];
      if (!c) continue;
      for (int dy = 0; dy <= 2 * e; ++dy) {
        uint8_t *row = g->Edge.data() + (size_t)(y + dy) * w + x;
        for (int dx = 0; dx <= 2 * e; ++dx) row[dx] = std::max(row[dx], c);
      }
    }
}

static const FontGlyph &GetGlyph(FontRecord &font, uint32_t code) {
  auto found = font.Glyphs.find(code);
  if (found != font.Glyphs.end()) return found->second;
  // The entry is made before loading, so a character that fails to load or render stays cached as
  // an empty glyph and is not tried again.
  FontGlyph &g = font.Glyphs[code];
  bool smooth = (font.Type & 2) != 0;
  FT_Int32 flags = smooth ? (FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
  if (FT_Load_Char(font.Face, code, flags) != 0) return g;
  FT_GlyphSlot slot = font.Face->glyph;
  // The advance is in 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel, so
  // 1000 (15.6 px) gives 16.
  g.Advance = (int)((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap &bm = slot->bitmap;
  g.Width = (int)bm.width;
  g.Height = (int)bm.rows;
  g.Left = slot->bitmap_left;
  g.Top = slot->bitmap_top;
  g.Coverage.assign((size_t)g.Width * g.Height, 0);
  for (int y = 0; y < g.Height; ++y) {
    const unsigned char *row = bm.buffer + (ptrdiff_t)y * bm.pitch;
    for (int x = 0; x < g.Width; ++x) {
      // In a mono bitmap pixel x is bit 7-(x&7) of byte x>>3, most significant bit first; a set
      // bit becomes full coverage 255.
      uint8_t c = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0)
                                                      : row[x];
      g.Coverage[(size_t)y * g.Width + x] = c;
    }
  }
  if (font.EdgeSize > 0) GrowEdge(&g, font.EdgeSize);
  return g;
}

// Puts a coverage bitmap down in one colour under the blend state: the
// coverage scales the blend parameter (in copy mode it is the opacity).
static void PutCoverage(const DrawTarget &t, int left, int top, int w, int h, const uint8_t *coverage,
                        uint32_t color) {
  int mode = BlendNow.Mode;
  // Modes other than alpha, add, subtract and invert draw as copy mode at full strength.
  if (mode != 1 && mode != 2 && mode != 3 && mode != 9) mode = 0;
  uint32_t param = mode == 0 ? 255 : (uint32_t)BlendNow.Param;
  if (param == 0) return;
  int y0 = std::max(top, t.ClipY1), y1 = std::min(top + h, t.ClipY2);
  int x0 = std::max(left, t.ClipX1), x1 = std::min(left + w, t.ClipX2);
  for (int y = y0; y < y1; ++y) {
    const uint8_t *src = coverage + (size_t)(y - top) * w;
    uint32_t *dst = t.Pixels + (size_t)y * t.Pitch;
    for (int x = x0; x < x1; ++x) {
      uint32_t c = src[x - left];
      if (!c) continue;
      // Coverage scales the parameter; for example coverage 128 at parameter 200 gives 200*128/255
      // = 100. Copy mode is passed to BlendPixel as alpha, so coverage becomes opacity.
      uint32_t p = c == 255 ? param : param * c / 255;
      if (p == 0) continue;
      dst[x] = BlendPixel(color, dst[x], mode == 0 ? 1 : mode, p);
    }
  }
}

// Lays the text out and calls place(glyph, pen x, pen y) for every character.
template <typename Place>
static int LayOutText(FontRecord &font, const std::u32string &text, int x, int y, bool vertical, Place place) {
  int penX = x, penY = y, widest = 0;
  for (char32_t c : text) {
    if (c == U'\n') {
      // In vertical text a new line moves one size to the left and back to the starting y. In
      // horizontal text it returns to the starting x one size lower.
      if (vertical) penX -= font.Size, penY = y;
      else penX = x, penY += font.Size;
      continue;
    }
    const FontGlyph &g = GetGlyph(font, (uint32_t)c);
    place(g, penX, penY);
    if (vertical) penY += font.Size;
    else penX += g.Advance;
    // The width is the furthest pen x after any advance; for example two glyphs of advance 8 give
    // 16. In vertical text the pen never moves right, so the result is 0.
    widest = std::max(widest, penX - x);
  }
  return widest;
}

int DrawTextWithFont(int x, int y, const char *textSjis, uint32_t color, int handle, uint32_t edgeColor,
                     int vertical) {
  FontRecord *font = FindFont(handle);
  if (!font) return -1;
  // An unknown font gives -1; null text or no draw target counts as success with nothing drawn.
  if (!textSjis) return 0;
  DrawTarget t;
  if (!GetDrawTarget(&t)) return 0;
  std::u32string text = DecodeShiftJis(textSjis);
  auto tint = [](uint32_t c) {
    // Colours are reduced to their 24 RGB bits before the tint is applied.
    c &= 0xFFFFFFu;
    return BlendNow.Tinted ? TintPixel(c, BlendNow.TintR, BlendNow.TintG, BlendNow.TintB) : c;
  };
  uint32_t body = tint(color), edge = tint(edgeColor);
  int e = font->EdgeSize;
  // All edges first, so that no edge covers the body of the character before it.
  if (e > 0)
    LayOutText(*font, text, x, y, vertical != 0, [&](const FontGlyph &g, int px, int py) {
      if (!g.Edge.empty())
        PutCoverage(t, px + g.Left, py + font->Ascent - g.Top, g.Width + 2 * e, g.Height + 2 * e, g.Edge.data(),
                    edge);
    });
  LayOutText(*font, text, x, y, vertical != 0, [&](const FontGlyph &g, int px, int py) {
    if (!g.Coverage.empty())
      PutCoverage(t, px + e + g.Left, py + e + font->Ascent - g.Top, g.Width, g.Height, g.Coverage.data(), body);
  });
  return 0;
}

int DrawStringWithFont(int x, int y, const char *textSjis, uint32_t color, int font, uint32_t edgeColor) {
  return DrawTextWithFont(x, y, textSjis, color, font, edgeColor, 0);
}

// Formatted text is cut at 1023 bytes.
struct FormattedText {
  char Text[1024];
};

static FormattedText FormatText(const char *formatSjis, va_list args) {
  FormattedText out;
  std::vsnprintf(out.Text, sizeof out.Text, formatSjis, args);
  return out;
}

int DrawFormattedTextWithFont(int x, int y, uint32_t color, int font, const char *formatSjis, ...) {
  if (!formatSjis) return -1;
  va_list args;
  va_start(args, formatSjis);
  // The argument list is read once, here, and ended before drawing.
  FormattedText text = FormatText(formatSjis, args);
  va_end(args);
  return DrawTextWithFont(x, y, text.Text, color, font, 0, 0);
}

int GetStringWidthWithFont(const char *textSjis, int handle) {
  FontRecord *font = FindFont(handle);
  if (!font) return -1;
  // A null string decodes to nothing, so its width is 0.
  return LayOutText(*font, DecodeShiftJis(textSjis), 0, 0, false, [](const FontGlyph &, int, int) {});
}

// ---- the default font ---------------------------------------------------------
int SetDefaultFontSize(int size) {
  // Only negative values fall back to the default. A size of 0 is kept as its own key, and
  // CreateFontToHandle then makes a 16-pixel font for it.
  DefaultSize = size < 0 ? DEFAULT_FONT_SIZE : size;
  return 0;
}
int SetDefaultFontWeight(int thickness) {
  DefaultThickness = thickness < 0 ? DEFAULT_FONT_THICKNESS : thickness;
  return 0;
}
int SetDefaultFontStyle(int fontType) {
  DefaultType = fontType < 0 ? DEFAULT_FONT_TYPE : fontType;
  return 0;
}

// One font per size, weight and style met, made on first use and kept.
static int DefaultFontHandle() {
  auto key = std::make_tuple(DefaultSize, DefaultThickness, DefaultType);
  auto found = DefaultFonts.find(key);
  if (found != DefaultFonts.end()) return found->second;
  int handle = CreateFontToHandle("ＭＳ ゴシック", DefaultSize, DefaultThickness, DefaultType, -1, -1, 0);
  // A failed creation is not stored, so the next draw tries again; meanwhile the draw gets -1 back
  // from DrawTextWithFont.
  if (handle != -1) DefaultFonts[key] = handle;
  return handle;
}

int DrawTextDefaultFont(int x, int y, const char *textSjis, uint32_t color, uint32_t edgeColor) {
  return DrawTextWithFont(x, y, textSjis, color, DefaultFontHandle(), edgeColor, 0);
}

int DrawStringDefault(int x, int y, const char *textSjis, uint32_t color, uint32_t edgeColor) {
  return DrawTextDefaultFont(x, y, textSjis, color, edgeColor);
}

int DrawFormattedTextDefaultFont(int x, int y, uint32_t color, const char *formatSjis, ...) {
  if (!formatSjis) return -1;
  va_list args;
  va_start(args, formatSjis);
  FormattedText text = FormatText(formatSjis, args);
  va_end(args);
  // The formatted default-font draw uses a black edge colour.
  return DrawTextDefaultFont(x, y, text.Text, color, 0);
}
