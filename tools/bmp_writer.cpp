// 24-bit BMP files from a plain pixel grid.
#include "tools/bmp_writer.h"

#include <cstdio>
#include <filesystem>

// Negative or zero sizes give an empty picture. The fill colour keeps only its low 24 bits.
BmpPicture MakePicture(int width, int height, uint32_t colour) {
  BmpPicture p;
  p.Width = width > 0 ? width : 0;
  p.Height = height > 0 ? height : 0;
  p.Pixels.assign((size_t)p.Width * (size_t)p.Height, colour & 0xFFFFFFu);
  return p;
}

// Clips the rectangle to the picture. A zero or negative width or height leaves x2 <= x1 or y2 <=
// y1, so nothing is drawn.
void FillPictureRect(BmpPicture &picture, int x, int y, int width, int height, uint32_t colour) {
  int x1 = x < 0 ? 0 : x, y1 = y < 0 ? 0 : y;
  int x2 = x + width > picture.Width ? picture.Width : x + width;
  int y2 = y + height > picture.Height ? picture.Height : y + height;
  for (int yy = y1; yy < y2; yy++)
    for (int xx = x1; xx < x2; xx++) picture.Pixels[(size_t)yy * picture.Width + xx] = colour & 0xFFFFFFu;
}

uint32_t PicturePixel(const BmpPicture &picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) return 0;
  return picture.Pixels[(size_t)y * picture.Width + x];
}

// Each channel stays within a fixed band: red and green run from 0x20 to 0x20 + 63 × 3 = 0xDD, and
// blue from 0x80 to 0xBF. No cell can therefore be black or white.
uint32_t CellColour(int column, int row) {
  uint32_t r = 0x20 + (uint32_t)(column & 63) * 3;
  uint32_t g = 0x20 + (uint32_t)(row & 63) * 3;
  uint32_t b = 0x80 + (uint32_t)((column * 7 + row * 13) & 63);
  return r << 16 | g << 8 | b;
}

// The first pixel column of every cell is white. A 16-wide sheet with 8-wide cells has white
// columns 0 and 8. A zero or negative cell size returns the picture all black.
BmpPicture MakeCellSheet(int width, int height, int cellWidth, int cellHeight) {
  BmpPicture p = MakePicture(width, height);
  if (cellWidth <= 0 || cellHeight <= 0) return p;
  for (int y = 0; y < p.Height; y++)
    for (int x = 0; x < p.Width; x++) {
      int cx = x / cellWidth, cy = y / cellHeight;
      p.Pixels[(size_t)y * p.Width + x] = x % cellWidth == 0 ? 0xFFFFFFu : CellColour(cx, cy);
    }
  return p;
}

static void Put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}
static void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}

// Each row takes width × 3 bytes, rounded up to a multiple of 4. Width 5 gives 15, rounded to 16.
// The pixel data starts after the 14-byte file header and the 40-byte info header, at 54.
std::vector<uint8_t> EncodeBmpPicture(const BmpPicture &picture) {
  size_t rowBytes = ((size_t)picture.Width * 3 + 3) & ~(size_t)3;
  size_t dataSize = rowBytes * (size_t)picture.Height;
  std::vector<uint8_t> b(54 + dataSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, (uint32_t)b.size());
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, (uint32_t)picture.Width);
  Put32(b, 22, (uint32_t)picture.Height);
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, (uint32_t)dataSize);
  for (int y = 0; y < picture.Height; y++) {
    // Top row y is stored at file row Height − 1 − y, because the file is bottom-up. Each pixel is
    // written as blue, green, red.
    size_t row = 54 + rowBytes * (size_t)(picture.Height - 1 - y);
    for (int x = 0; x < picture.Width; x++) {
      uint32_t c = picture.Pixels[(size_t)y * picture.Width + x];
      b[row + (size_t)x * 3] = (uint8_t)c;
      b[row + (size_t)x * 3 + 1] = (uint8_t)(c >> 8);
      b[row + (size_t)x * 3 + 2] = (uint8_t)(c >> 16);
    }
  }
  return b;
}

// A failure to create the folder is ignored through ec, and it then shows up as a failed fopen.
// The result is -1 on a short write or a failed close.
int WriteBmpFile(const std::string &path, const BmpPicture &picture) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::vector<uint8_t> bytes = EncodeBmpPicture(picture);
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  size_t n = std::fwrite(bytes.data(), 1, bytes.size(), f);
  int closed = std::fclose(f);
  return n == bytes.size() && closed == 0 ? 0 : -1;
}
