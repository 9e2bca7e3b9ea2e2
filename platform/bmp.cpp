// Our own BMP reader and writer. Reads 1, 4 and 8-bit palettised pictures
// (plain, RLE8, RLE4), 16-bit 555 / 565 and bit-field pictures, 24 and
// 32-bit, bottom-up and top-down, with the OS/2 core header or any Windows
// info header. Missing or cut-off pixel data reads as black; a broken header
// is refused.
#include <cstring>

#include "platform/draw_internal.h"

// Little-endian, the byte order of every BMP field.
static uint32_t Read16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
static uint32_t Read32(const uint8_t *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static void Write16(uint8_t *p, uint32_t v) { p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8); }
static void Write32(uint8_t *p, uint32_t v) {
  p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8), p[2] = (uint8_t)(v >> 16), p[3] = (uint8_t)(v >> 24);
}

enum BmpCompression { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// What ReadLayout learns from the headers. Masks and all 256 palette entries are set for every
// accepted file, so the decoders never test for them.
struct BmpLayout {
  int Width, Height;       // Height positive
  bool TopDown;
  int Bits, Compression;
  uint32_t Masks[3];       // red, green, blue
  // Each entry is 0x00RRGGBB; entries the file does not supply are zero.
  uint32_t Palette[256];
  int PaletteCount;
  size_t DataOffset;
};

// One colour channel of a bit-field pixel scaled to 0..255.
struct MaskChannel {
  uint32_t Mask;
  int Shift;
  uint32_t Max;
};

// Shift counts the zero bits below the mask, and Max is the mask moved down: 565 green, 0x07E0,
// gives Shift 5 and Max 63. An empty mask keeps Max 0 and reads as 0.
static MaskChannel MakeMaskChannel(uint32_t mask) {
  MaskChannel c{mask, 0, 0};
  if (mask == 0) return c;
  while (!((mask >> c.Shift) & 1)) ++c.Shift;
  c.Max = mask >> c.Shift;
  return c;
}

static uint32_t ExtractChannel(const MaskChannel &c, uint32_t pixel) {
  if (c.Max == 0) return 0;
  uint64_t v = (pixel & c.Mask) >> c.Shift;
  // Rounded scaling to 0..255: a 5-bit value 16 with Max 31 gives (4080 + 15) / 31 = 132. The
  // 64-bit product keeps a full 32-bit mask from overflowing.
  return (uint32_t)((v * 255 + c.Max / 2) / c.Max);
}

static bool ReadLayout(const uint8_t *bytes, size_t size, BmpLayout *out) {
  // 26 bytes hold the 14-byte file header and the 12-byte core header, the smallest accepted.
  if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  uint32_t headerSize = Read32(bytes + 14);
  if (headerSize < 12 || 14 + (size_t)headerSize > size) return false;
  const uint8_t *h = bytes + 14;
  int64_t width, height;
  int entrySize = 4;
  uint32_t colorsUsed = 0;
  out->Compression = BI_RGB;
  // The core header has 16-bit sizes and 3-byte palette entries. Longer headers have 32-bit sizes
  // and 4-byte entries; compression and colours-used are read only when the header reaches them.
  if (headerSize == 12) {   // OS/2 core header
    width = Read16(h + 4);
    height = (int16_t)Read16(h + 6);
    out->Bits = (int)Read16(h + 10);
    entrySize = 3;
  } else {
    // Bits per pixel sits at header offset 14, so a shorter header cannot hold it.
    if (headerSize < 16) return false;
    width = (int32_t)Read32(h + 4);
    height = (int32_t)Read32(h + 8);
    out->Bits = (int)Read16(h + 14);
    if (headerSize >= 20) out->Compression = (int)Read32(h + 16);
    if (headerSize >= 36) colorsUsed = Read32(h + 32);
  }
  out->TopDown = height < 0;
  if (height < 0) height = -height;
  if (!IsPictureSizeAllowed(width, height)) return false;
  out->Width = (int)width;
  out->Height = (int)height;

  int bits = out->Bits, comp = out->Compression;
  bool palettised = bits == 1 || bits == 4 || bits == 8;
  // Only these pairs of bit depth and compression are decoded; any other pair is refused.
  bool ok = (comp == BI_RGB && (palettised || bits == 16 || bits == 24 || bits == 32)) ||
            (comp == BI_RLE8 && bits == 8) || (comp == BI_RLE4 && bits == 4) ||
            ((comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS) && (bits == 16 || bits == 32));
  if (!ok) return false;

  // Colour masks: the defaults, or those of the header, or the three (four)
  // double words that follow a 40-byte header.
  size_t afterHeader = 14 + (size_t)headerSize;
  if (bits == 16) {
    out->Masks[0] = 0x7C00, out->Masks[1] = 0x03E0, out->Masks[2] = 0x001F;
  } else {
    out->Masks[0] = 0xFF0000, out->Masks[1] = 0x00FF00, out->Masks[2] = 0x0000FF;
  }
  if (comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS) {
    const uint8_t *m = nullptr;
    // A header of 52 bytes or more carries the masks itself at offset 40. Otherwise the masks
    // follow the header, and a fourth (alpha) mask is skipped unread.
    if (headerSize >= 52) {
      m = h + 40;
    } else if (afterHeader + 12 <= size) {
      m = bytes + afterHeader;
      afterHeader += comp == BI_ALPHABITFIELDS ? 16 : 12;
    }
    if (!m) return false;
    for (int i = 0; i < 3; ++i) out->Masks[i] = Read32(m + 4 * i);
  }

  out->PaletteCount = 0;
  if (palettised) {
    // A colours-used of 0 means the full 1 << bits: 2, 16 or 256 entries.
    uint32_t count = colorsUsed ? colorsUsed : (1u << bits);
    if (count > 256) count = 256;
    // Entries are read only while they lie wholly in the file, blue first. The full count still
    // advances afterHeader, so a cut-off palette gives the same default data offset as a complete
    // one.
    for (uint32_t i = 0; i < count && afterHeader + (i + 1) * entrySize <= size; ++i) {
      const uint8_t *e = bytes + afterHeader + i * entrySize;
      out->Palette[i] = (uint32_t)e[2] << 16 | (uint32_t)e[1] << 8 | e[0];
      out->PaletteCount = (int)i + 1;
    }
    afterHeader += (size_t)count * entrySize;
  }
  for (int i = out->PaletteCount; i < 256; ++i) out->Palette[i] = 0;

  uint32_t offset = Read32(bytes + 10);
  // The file header's offset is used when it is at least 26 and inside the file; otherwise the
  // data is taken to start after the palette. Only a default beyond the end is refused.
  out->DataOffset = (offset >= 26 && offset < size) ? offset : afterHeader;
  return out->DataOffset <= size;
}

// Row r of the file (in file order) goes to this picture row.
static int PictureRow(const BmpLayout &l, int fileRow) { return l.TopDown ? fileRow : l.Height - 1 - fileRow; }

static void DecodeUncompressed(const BmpLayout &l, const uint8_t *data, size_t avail, std::vector<uint32_t> *pixels) {
  // Rows are padded to four bytes: width 3 at 24 bits is 72 bits, rounded to 96, so 12 bytes.
  size_t stride = (((size_t)l.Width * l.Bits + 31) / 32) * 4;
  MaskChannel ch[3] = {MakeMaskChannel(l.Masks[0]), MakeMaskChannel(l.Masks[1]), MakeMaskChannel(l.Masks[2])};
  // The usual 8-8-8 masks skip channel scaling and only drop the top byte.
  bool plain32 = l.Bits == 32 && l.Masks[0] == 0xFF0000 && l.Masks[1] == 0xFF00 && l.Masks[2] == 0xFF;
  for (int fileRow = 0; fileRow < l.Height; ++fileRow) {
    size_t start = (size_t)fileRow * stride;
    // Rows beyond the data stay black, and a cut-off row decodes only the pixels it holds whole.
    if (start >= avail) break;
    size_t rowBytes = avail - start < stride ? avail - start : stride;
    const uint8_t *src = data + start;
    uint32_t *dst = pixels->data() + (size_t)PictureRow(l, fileRow) * l.Width;
    int count = (int)((rowBytes * 8) / (size_t)l.Bits);
    if (count > l.Width) count = l.Width;
    switch (l.Bits) {
      case 1:
      case 4:
      case 8: {
        int perByte = 8 / l.Bits;
        uint32_t mask = (1u << l.Bits) - 1;
        for (int x = 0; x < count; ++x) {
          // Pixels are packed from the high bits: at 4 bits x 0 uses shift 4 and x 1 shift 0; at 1
          // bit x 0 uses shift 7.
          int shift = 8 - l.Bits * (x % perByte + 1);
          dst[x] = l.Palette[(src[x / perByte] >> shift) & mask];
        }
        break;
      }
      case 16:
        for (int x = 0; x < count; ++x) {
          uint32_t v = Read16(src + 2 * x);
          dst[x] = ExtractChannel(ch[0], v) << 16 | ExtractChannel(ch[1], v) << 8 | ExtractChannel(ch[2], v);
        }
        break;
      case 24:
        for (int x = 0; x < count; ++x)
          dst[x] = (uint32_t)src[3 * x + 2] << 16 | (uint32_t)src[3 * x + 1] << 8 | src[3 * x];
        break;
      default:   // 32
        for (int x = 0; x < count; ++x) {
          uint32_t v = Read32(src + 4 * x);
          dst[x] = plain32 ? (v & 0xFFFFFFu)
                           : ExtractChannel(ch[0], v) << 16 | ExtractChannel(ch[1], v) << 8 |
                                 ExtractChannel(ch[2], v);
        }
        break;
    }
  }
}

// RLE8 / RLE4: runs and literal groups of palette indices, with end-of-line,
// end-of-picture and delta escapes. Pixels the stream never sets stay black.
static void DecodeRle(const BmpLayout &l, const uint8_t *data, size_t avail, std::vector<uint32_t> *pixels) {
  bool four = l.Compression == BI_RLE4;
  int x = 0, row = 0;
  size_t i = 0;
  auto put = [&](uint32_t index) {
    // Writes outside the picture are dropped but still advance x, so a line that overruns never
    // spills into another row.
    if (x < l.Width && row < l.Height) (*pixels)[(size_t)PictureRow(l, row) * l.Width + x] = l.Palette[index];
    ++x;
  };
  while (i + 1 < avail && row < l.Height) {
    uint32_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {   // a run
      // RLE4 runs alternate the two nibbles, high first: count 5 of 0x12 gives 1, 2, 1, 2, 1.
      for (uint32_t k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {   // end of line
      x = 0, ++row;
    } else if (value == 1) {   // end of picture
      break;
    } else if (value == 2) {   // delta
      if (i + 1 >= avail) break;
      // The delta moves right by the first byte and down, in file row order, by the second.
      x += data[i], row += data[i + 1];
      i += 2;
    } else {   // literal group of `value` indices, padded to a 16-bit boundary
      // An RLE4 group needs (value + 1) / 2 bytes, cut at the end of the data. The group is padded
      // to an even count, so an RLE8 group of 3 skips 4 bytes.
      size_t bytes = four ? (value + 1) / 2 : value;
      if (i + bytes > avail) bytes = avail - i;
      for (uint32_t k = 0; k < value; ++k) {
        size_t at = i + (four ? k / 2 : k);
        if (at >= i + bytes) break;
        put(four ? ((k & 1) ? data[at] & 15 : data[at] >> 4) : data[at]);
      }
      i += (bytes + 1) & ~(size_t)1;
    }
  }
}

bool DecodeBmp(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels) {
  BmpLayout l;
  if (!bytes || !ReadLayout(bytes, size, &l)) return false;
  // The zero fill is what makes missing or skipped pixels read as black.
  pixels->assign((size_t)l.Width * (size_t)l.Height, 0);
  const uint8_t *data = bytes + l.DataOffset;
  size_t avail = size - l.DataOffset;
  if (l.Compression == BI_RLE8 || l.Compression == BI_RLE4) DecodeRle(l, data, avail, pixels);
  else DecodeUncompressed(l, data, avail, pixels);
  *width = l.Width;
  *height = l.Height;
  return true;
}

std::vector<uint8_t> EncodeBmp24(const uint32_t *pixels, int pitch, int width, int height) {
  // Rows are padded to four bytes: width 3 needs 9 bytes, stored in 12.
  size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
  size_t dataSize = stride * (size_t)height;
  // The 54 bytes are the 14-byte file header and the 40-byte info header. Fields left at zero mean
  // uncompressed with no palette.
  std::vector<uint8_t> out(54 + dataSize, 0);
  uint8_t *p = out.data();
  p[0] = 'B', p[1] = 'M';
  Write32(p + 2, (uint32_t)out.size());
  Write32(p + 10, 54);
  Write32(p + 14, 40);
  Write32(p + 18, (uint32_t)width);
  Write32(p + 22, (uint32_t)height);
  Write16(p + 26, 1);
  Write16(p + 28, 24);
  Write32(p + 34, (uint32_t)dataSize);
  Write32(p + 38, 2835);   // 72 dots per inch
  Write32(p + 42, 2835);
  for (int y = 0; y < height; ++y) {
    // pitch counts source pixels between rows. The file is written bottom-up, so its first row is
    // the picture's last.
    const uint32_t *src = pixels + (size_t)(height - 1 - y) * pitch;
    uint8_t *dst = p + 54 + (size_t)y * stride;
    for (int x = 0; x < width; ++x) {
      // Each 0x00RRGGBB pixel is stored blue, green, red, and the top byte is dropped.
      dst[3 * x] = (uint8_t)src[x];
      dst[3 * x + 1] = (uint8_t)(src[x] >> 8);
      dst[3 * x + 2] = (uint8_t)(src[x] >> 16);
    }
  }
  return out;
}
