// Picture decoding: every BMP variant, a PNG and a JPEG, each written by the
// test itself; the format is told by the first bytes; broken files are
// refused or read as far as they go, never crash.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

#include <fstream>
#include <functional>

#include "graphics_test_env.h"

namespace {

// Writes v low byte first over bytes already in s; nothing grows the string, so it must already be
// long enough. Put16 keeps only the low 16 bits, so a negative height such as -3 lands as 0xFFFD.
void Put16(std::string &s, size_t at, uint32_t v) { s[at] = (char)v, s[at + 1] = (char)(v >> 8); }
void Put32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (8 * i));
}

// A BMP file: file header, an info header of the given size (12 = the OS/2
// core header), optional masks after a 40-byte header, a palette and the pixel bytes.
struct BmpFile {
  // The defaults describe a 5x3 bottom-up 24-bit picture with a 40-byte info header and no
  // compression.
  int headerSize = 40;
  int width = 5, height = 3;
  bool topDown = false;
  int bits = 24;
  int compression = 0;
  std::vector<uint32_t> masks;      // red, green, blue
  std::vector<uint32_t> palette;    // 0x00RRGGBB
  std::string data;

  // Lays the bytes out in file order: 'BM', file size at 2, pixel offset at 10, info header from
  // 14. The offset is taken from the length before the data is appended, so pixels start right
  // after the palette. The file size is written last, once the whole string exists.
  std::string Build() const {
    std::string s(14 + headerSize, '\0');
    s[0] = 'B', s[1] = 'M';
    Put32(s, 14, headerSize);
    // The 12-byte core header holds width, height, planes and bit count as 16-bit fields. Larger
    // headers use 32-bit width and height and add compression, the data size at 34 and the colour
    // count at 46.
    if (headerSize == 12) {
      Put16(s, 18, width), Put16(s, 20, topDown ? -height : height), Put16(s, 22, 1), Put16(s, 24, bits);
    } else {
      Put32(s, 18, width), Put32(s, 22, topDown ? -height : height), Put16(s, 26, 1), Put16(s, 28, bits);
      Put32(s, 30, compression);
      Put32(s, 34, (uint32_t)data.size());
      Put32(s, 46, (uint32_t)palette.size());
      // Headers of 52 bytes or more carry the masks inside themselves from offset 54; a 40-byte
      // header gets them appended after it as 12 separate bytes.
      if (!masks.empty() && headerSize >= 52)
        for (int i = 0; i < 3; ++i) Put32(s, 54 + 4 * i, masks[i]);
    }
    if (!masks.empty() && headerSize == 40) {
      std::string m(12, '\0');
      for (int i = 0; i < 3; ++i) Put32(m, 4 * i, masks[i]);
      s += m;
    }
    // Each entry is written blue, green, red, plus a zero fourth byte except under the core
    // header, whose entries are three bytes.
    for (uint32_t c : palette) {
      s += (char)(c & 0xFF), s += (char)((c >> 8) & 0xFF), s += (char)(c >> 16);
      if (headerSize != 12) s += '\0';
    }
    Put32(s, 10, (uint32_t)s.size());
    s += data;
    Put32(s, 2, (uint32_t)s.size());
    return s;
  }
};

// Rows in file order (bottom-up unless topDown), each padded to 4 bytes;
// value(x, y) gives the bits of picture pixel (x, y).
std::string PackRows(int w, int h, int bits, bool topDown, const std::function<uint32_t(int, int)> &value) {
  std::string out;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16
  // bytes, and 11 pixels of 1 bit give 4.
  size_t stride = ((size_t)w * bits + 31) / 32 * 4;
  for (int r = 0; r < h; ++r) {
    // File row r holds picture row h - 1 - r unless top-down, so the first row written for a
    // bottom-up 5x3 picture is y = 2.
    int y = topDown ? r : h - 1 - r;
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) {
      uint32_t v = value(x, y);
      // Sub-byte pixels fill each byte from its high bits: at 4 bits, x = 0 goes to the high
      // nibble (shift 4) and x = 1 to the low one (shift 0).
      if (bits < 8) {
        int bitPos = x * bits;
        row[bitPos / 8] |= (char)(v << (8 - bits - bitPos % 8));
      } else {
        // Wider pixels are stored low byte first, so a 24-bit 0x00RRGGBB value comes out as blue,
        // green, red.
        for (int b = 0; b < bits / 8; ++b) row[x * bits / 8 + b] = (char)(v >> (8 * b));
      }
    }
    out += row;
  }
  return out;
}

// For x < 5 and y < 3 every channel stays inside a byte: red up to 240, green up to 200, blue down
// to 55.
uint32_t RefColor(int x, int y) {
  return (uint32_t)(x * 60) << 16 | (uint32_t)(y * 100) << 8 | (uint32_t)(255 - x * 50);
}
// Sixteen distinct colours, from 0x00FF01 at index 0 to 0xF00F6A at index 15.
std::vector<uint32_t> Palette16() {
  std::vector<uint32_t> p;
  for (int i = 0; i < 16; ++i)
    p.push_back((uint32_t)(i * 16) << 16 | (uint32_t)(255 - i * 16) << 8 | (uint32_t)(i * 7 + 1));
  return p;
}

class ImageDecodeTest : public GraphicsTest {
 protected:
  // Decodes the bytes and checks every pixel against expected(x, y).
  void ExpectPicture(const std::string &bytes, int w, int h, const std::function<uint32_t(int, int)> &expected,
                     const char *what) {
    int image = LoadImageFromMemory(bytes.data(), (int)bytes.size());
    ASSERT_NE(image, -1) << what;
    made_.push_back(image);
    int gw = 0, gh = 0;
    uint32_t *p = GetImagePixels(image, &gw, &gh);
    ASSERT_EQ(gw, w) << what;
    ASSERT_EQ(gh, h) << what;
    // Pixels are read with a stride of w, top row first, so every file row order must decode to
    // the same layout.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(p[y * w + x], expected(x, y)) << what << " at " << x << "," << y;
  }
};

TEST_F(ImageDecodeTest, TrueColourBmps) {
  for (bool topDown : {false, true}) {
    BmpFile f;
    f.topDown = topDown;
    f.data = PackRows(5, 3, 24, topDown, [](int x, int y) { return RefColor(x, y); });
    ExpectPicture(f.Build(), 5, 3, RefColor, topDown ? "24-bit top-down" : "24-bit bottom-up");
  }
  BmpFile v5;   // the largest info header, top-down
  v5.headerSize = 124, v5.topDown = true;
  v5.data = PackRows(5, 3, 24, true, [](int x, int y) { return RefColor(x, y); });
  ExpectPicture(v5.Build(), 5, 3, RefColor, "24-bit V5 header");

  BmpFile plain32;
  plain32.bits = 32;
  // The top byte of each 32-bit pixel is set, yet the expected colours lack it, so the decoded
  // picture must not carry that byte.
  plain32.data = PackRows(5, 3, 32, false, [](int x, int y) { return RefColor(x, y) | 0xFF000000u; });
  ExpectPicture(plain32.Build(), 5, 3, RefColor, "32-bit");

  BmpFile fields32;   // red in the low byte, blue in the third: masks in a V4 header
  fields32.headerSize = 108, fields32.bits = 32, fields32.compression = 3;
  fields32.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  fields32.data = PackRows(5, 3, 32, false, [](int x, int y) {
    uint32_t c = RefColor(x, y);
    // Moves red to the low byte and blue to the third, matching the masks, so decoding through
    // them gives RefColor back.
    return (c >> 16) | (c & 0xFF00) | (c & 0xFF) << 16;
  });
  ExpectPicture(fields32.Build(), 5, 3, RefColor, "32-bit bit fields");
}

TEST_F(ImageDecodeTest, SixteenBitBmps) {
  // Channels of 0 or full, and the middle values: 5-bit 16 -> 132, 6-bit 32 -> 130.
  auto expected555 = [](int x, int y) {
    return (x % 2 == 0 ? 0xFF0000u : 0u) | (y == 1 ? 132u << 8 : 0u) | (y == 2 ? 0xFFu : 0u);
  };
  BmpFile f555;
  f555.bits = 16;
  f555.data = PackRows(5, 3, 16, false, [](int x, int y) {
    // Without bit-field compression the expected colours follow a 5-5-5 layout with red at bits 10
    // to 14: even columns full red, row 1 half green, row 2 full blue.
    return (x % 2 == 0 ? 31u << 10 : 0u) | (y == 1 ? 16u << 5 : 0u) | (y == 2 ? 31u : 0u);
  });
  ExpectPicture(f555.Build(), 5, 3, expected555, "16-bit 555");

  auto expected565 = [](int x, int y) {
    return (x % 2 == 0 ? 0xFF0000u : 0u) | (y == 1 ? 130u << 8 : 0u) | (y == 2 ? 0xFFu : 0u);
  };
  BmpFile f565;   // masks after a 40-byte header
  // Compression 3 with the default 40-byte header makes Build append the masks after the header.
  f565.bits = 16, f565.compression = 3;
  f565.masks = {0xF800, 0x07E0, 0x001F};
  f565.data = PackRows(5, 3, 16, false, [](int x, int y) {
    return (x % 2 == 0 ? 31u << 11 : 0u) | (y == 1 ? 32u << 5 : 0u) | (y == 2 ? 31u : 0u);
  });
  ExpectPicture(f565.Build(), 5, 3, expected565, "16-bit 565 bit fields");
}

TEST_F(ImageDecodeTest, PalettisedBmps) {
  std::vector<uint32_t> pal = Palette16();
  // Indices run from 0 at (0,0) to 14 at (4,2), so 15 of the 16 palette entries are used.
  auto index = [](int x, int y) { return (uint32_t)((x + 5 * y) % 16); };
  for (int bits : {8, 4}) {
    BmpFile f;
    f.bits = bits;
    f.palette = pal;
    // At 4 bits two pixels share a byte, and a 5-pixel row takes 3 bytes padded to 4.
    f.data = PackRows(5, 3, bits, false, index);
    ExpectPicture(f.Build(), 5, 3, [&](int x, int y) { return pal[index(x, y)]; }, bits == 8 ? "8-bit" : "4-bit");
  }
  BmpFile mono;
  mono.bits = 1;
  mono.width = 11;   // more than a byte per row
  mono.palette = {0x0A141E, 0xC86400};
  // Neighbouring pixels alternate between the two entries, so the bit changes at every column and
  // the pattern shifts by one each row.
  mono.data = PackRows(11, 3, 1, false, [](int x, int y) { return (uint32_t)((x + y) & 1); });
  ExpectPicture(mono.Build(), 11, 3, [](int x, int y) { return ((x + y) & 1) ? 0xC86400u : 0x0A141Eu; }, "1-bit");

  BmpFile core;   // OS/2 core header: 3-byte palette entries, full 256-entry palette
  core.headerSize = 12, core.bits = 8;
  // Entry i is green i and blue 255 - i; the indices used reach 4 * 40 + 2 = 162, beyond any
  // palette shorter than 163 entries.
  for (int i = 0; i < 256; ++i) core.palette.push_back((uint32_t)i << 8 | (uint32_t)(255 - i));
  core.data = PackRows(5, 3, 8, false, [](int x, int y) { return (uint32_t)(x * 40 + y); });
  ExpectPicture(core.Build(), 5, 3, [](int x, int y) {
    uint32_t i = (uint32_t)(x * 40 + y);
    return i << 8 | (255 - i);
  }, "OS/2 core 8-bit");
}

TEST_F(ImageDecodeTest, RunLengthBmps) {
  std::vector<uint32_t> pal = Palette16();
  BmpFile rle8;
  rle8.bits = 8, rle8.compression = 1, rle8.palette = pal;
  const unsigned char stream8[] = {
      3, 1, 2, 2, 0, 0,                 // bottom row: 1 1 1 2 2
      0, 3, 5, 6, 7, 0, 2, 4, 0, 0,     // middle row: literal 5 6 7 (padded), then 4 4
      0, 2, 2, 0, 3, 8, 0, 1};          // top row: skip 2, then 8 8 8; end of picture
  rle8.data.assign((const char *)stream8, sizeof stream8);
  // Listed top row first, the reverse of the stream's order; -1 marks the two pixels the delta
  // skips, which must read black.
  const int rows8[3][5] = {{-1, -1, 8, 8, 8}, {5, 6, 7, 4, 4}, {1, 1, 1, 2, 2}};
  ExpectPicture(rle8.Build(), 5, 3, [&](int x, int y) { return rows8[y][x] < 0 ? 0u : pal[rows8[y][x]]; }, "RLE8");

  BmpFile rle4;
  // Compression 2 with 4 bits selects 4-bit run lengths; the stream holds two rows, hence the
  // height of 2.
  rle4.bits = 4, rle4.compression = 2, rle4.palette = pal, rle4.height = 2;
  const unsigned char stream4[] = {
      5, 0x12, 0, 0,                    // bottom row: 1 2 1 2 1
      0, 5, 0x34, 0x56, 0x70, 0,        // top row: literal 3 4 5 6 7 (3 bytes, padded)
      0, 1};
  rle4.data.assign((const char *)stream4, sizeof stream4);
  const int rows4[2][5] = {{3, 4, 5, 6, 7}, {1, 2, 1, 2, 1}};
  // The top row ends straight at the end-of-picture marker, with no end-of-line before it.
  ExpectPicture(rle4.Build(), 5, 2, [&](int x, int y) { return pal[rows4[y][x]]; }, "RLE4");
}

TEST_F(ImageDecodeTest, BrokenBmpsAreRefusedOrReadAsFarAsTheyGo) {
  BmpFile f;
  f.data = PackRows(5, 3, 24, false, [](int x, int y) { return RefColor(x, y); });
  std::string good = f.Build();
  // Pixel data cut after the first file row (the bottom row): the rest reads black.
  std::string cut = good.substr(0, good.size() - 2 * 16);
  ExpectPicture(cut, 5, 3, [](int x, int y) { return y == 2 ? RefColor(x, y) : 0u; }, "cut pixel data");
  std::string noMagic = good;
  noMagic[0] = 'X';
  EXPECT_EQ(LoadImageFromMemory(noMagic.data(), (int)noMagic.size()), -1);
  BmpFile zero = f;
  // A zero width must be refused rather than yield an empty picture.
  zero.width = 0;
  std::string zeroBytes = zero.Build();
  EXPECT_EQ(LoadImageFromMemory(zeroBytes.data(), (int)zeroBytes.size()), -1);
  BmpFile huge = f;
  // A width of 2^30 with only 48 bytes of pixel data must be refused, not allocated for or read
  // past the end.
  huge.width = 1 << 30;
  std::string hugeBytes = huge.Build();
  EXPECT_EQ(LoadImageFromMemory(hugeBytes.data(), (int)hugeBytes.size()), -1);
  // Every prefix and a spread of damaged bytes of each kind of file: no crash.
  BmpFile rle = f;
  rle.bits = 8, rle.compression = 1, rle.palette = Palette16();
  rle.data = std::string("\x00\x02\xff\xff\x05\x01\x00\x05\x01\x02\x03\x04\x05\x00\x00\x01", 16);
  BmpFile fields;
  // Red and green masks are zero, and the 32 bytes fall short of the three 12-byte rows a 5x3
  // 16-bit picture needs.
  fields.bits = 16, fields.compression = 3, fields.masks = {0, 0, 0xFFFF};
  fields.data = std::string(32, '\x55');
  for (const std::string &file : {good, rle.Build(), fields.Build()}) {
    // n runs up to and including the full size, so the last load is the intact file; each handle
    // that loads is deleted so the many loads do not pile up.
    for (size_t n = 0; n <= file.size(); ++n) {
      int image = LoadImageFromMemory(file.data(), (int)n);
      if (image != -1) DeleteImage(image, 0);
    }
    for (size_t at = 0; at < file.size(); ++at) {
      std::string damaged = file;
      // XOR with 0xA5 flips four bits of one byte at a time, so every header field and data byte
      // is damaged in turn.
      damaged[at] = (char)(damaged[at] ^ 0xA5);
      int image = LoadImageFromMemory(damaged.data(), (int)damaged.size());
      if (image != -1) DeleteImage(image, 0);
    }
  }
}

// Calls libpng's simplified writer twice: with a null buffer it reports the size needed, then it
// writes into a buffer of that size, and resize trims to what was written. Row stride 0 means rows
// packed at width * 4 bytes.
std::string WritePng(int w, int h, const std::vector<uint8_t> &rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = (png_uint_32)w;
  image.height = (png_uint_32)h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

TEST_F(ImageDecodeTest, PngWithAlphaComposedOverBlack) {
  // Four pixels: opaque red, fully see-through green, half-transparent white and an opaque dark
  // colour.
  std::vector<uint8_t> rgba = {255, 0, 0, 255,  0, 255, 0, 0,  255, 255, 255, 128,  10, 20, 30, 255};
  std::string png = WritePng(2, 2, rgba);
  ExpectPicture(png, 2, 2, [](int x, int y) {
    // Composited over black: alpha 0 gives black, and white at alpha 128 gives 255 * 128 / 255 =
    // 128, 0x80 per channel.
    const uint32_t expected[4] = {0xFF0000, 0x000000, 0x808080, 0x0A141E};
    return expected[y * 2 + x];
  }, "PNG");
}

// One solid colour in every row; jpeg_mem_dest allocates the output buffer, which is copied into
// the string and then released with free.
std::string WriteJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = (JDIMENSION)w;
  info.image_height = (JDIMENSION)h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Full quality keeps the lossy colours within the tolerance of 3 checked below.
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row((size_t)w * 3);
  for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out((const char *)buffer, size);
  free(buffer);
  return out;
}

TEST_F(ImageDecodeTest, JpegDecodesToItsColours) {
  std::string jpg = WriteJpeg(24, 10, 200, 40, 90);
  int image = LoadImageFromMemory(jpg.data(), (int)jpg.size());
  ASSERT_NE(image, -1);
  made_.push_back(image);
  int w = 0, h = 0;
  uint32_t *p = GetImagePixels(image, &w, &h);
  ASSERT_EQ(w, 24);
  ASSERT_EQ(h, 10);
  for (int i = 0; i < w * h; ++i) {
    EXPECT_NEAR((int)(p[i] >> 16), 200, 3);
    EXPECT_NEAR((int)((p[i] >> 8) & 0xFF), 40, 3);
    EXPECT_NEAR((int)(p[i] & 0xFF), 90, 3);
  }
  std::string cut = jpg.substr(0, 20);
  EXPECT_EQ(LoadImageFromMemory(cut.data(), (int)cut.size()), -1);
}

void WriteFile(const char *path, const std::string &bytes) {
  // Binary mode with truncation leaves the file holding exactly these bytes, replacing earlier
  // content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

TEST_F(ImageDecodeTest, FilesAreToldByTheirBytesAndReloadKeepsTheHandle) {
  EnterTempDir();
  // The extensions contradict the contents, so only the leading bytes can pick the right decoder.
  WriteFile("png_named.bmp", WritePng(1, 1, {1, 2, 3, 255}));
  BmpFile f;
  // One 24-bit pixel stored blue, green, red and a pad byte, which reads as 0x102030.
  f.width = 1, f.height = 1, f.data = std::string("\x30\x20\x10\x00", 4);
  WriteFile("bmp_named.png", f.Build());
  int a = LoadImageFile("png_named.bmp", 0), b = LoadImageFile("bmp_named.png", 0);
  made_.push_back(a), made_.push_back(b);
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  EXPECT_EQ(GetImagePixels(a, nullptr, nullptr)[0], 0x010203u);
  EXPECT_EQ(GetImagePixels(b, nullptr, nullptr)[0], 0x102030u);
  EXPECT_EQ(LoadImageFile("missing.bmp", 0), -1);

  // Pixels drawn over are restored from the file; a changed file is read anew.
  GetImagePixels(b, nullptr, nullptr)[0] = 0xFFFFFF;
  // An image not loaded from a file, to show the reload leaves it alone.
  int made = MakeFilled(1, 1, 0x123456);
  EXPECT_EQ(ReloadAllFileImages(), 0);
  EXPECT_EQ(GetImagePixels(b, nullptr, nullptr)[0], 0x102030u);
  EXPECT_EQ(GetImagePixels(made, nullptr, nullptr)[0], 0x123456u);   // not from a file: untouched
  // New bytes in the same file show the reload reads the file again rather than restoring a kept
  // copy.
  f.data = std::string("\x01\x02\x03\x00", 4);
  WriteFile("bmp_named.png", f.Build());
  EXPECT_EQ(ReloadAllFileImages(), 0);
  EXPECT_EQ(GetImagePixels(b, nullptr, nullptr)[0], 0x030201u);
}

TEST_F(ImageDecodeTest, ReplaceFromMemoryKeepsTheHandleAndSize) {
  int sheet = MakeFilled(3, 2, 0x777777);
  BmpFile f;
  f.width = 2, f.height = 2;
  f.data = PackRows(2, 2, 24, false, [](int x, int y) { return RefColor(x, y); });
  std::string bytes = f.Build();
  // The 2x2 picture lands in the 3x2 sheet's top-left corner while the sheet keeps its size.
  EXPECT_EQ(ReplaceImageFromMemory(bytes.data(), (int)bytes.size(), sheet, nullptr, 0, 1, 0), 0);
  int w = 0, h = 0;
  uint32_t *p = GetImagePixels(sheet, &w, &h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(p[0], RefColor(0, 0));
  // With the sheet's width 3 as stride, index 4 is (1,1) and index 2 is (2,0), a column the 2-wide
  // picture never reaches.
  EXPECT_EQ(p[4], RefColor(1, 1));
  EXPECT_EQ(p[2], 0x777777u);
  // A refused replacement returns -1 and leaves the earlier pixels in place, as the next check
  // reads.
  EXPECT_EQ(ReplaceImageFromMemory("junk", 4, sheet, nullptr, 0, 1, 0), -1);
  EXPECT_EQ(p[0], RefColor(0, 0));
}

}  // namespace
