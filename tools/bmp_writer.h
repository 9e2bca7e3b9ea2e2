// Writes placeholder pictures for the tests and the sample data tree:
// 24-bit bottom-up BMP files (black is the transparent colour), made from a
// plain pixel grid. Cell sheets give every cell its own colour and a white
// marker column on the cell's left edge, so a mirrored draw can be told from
// a plain one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BmpPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, row by row from the top
};

BmpPicture MakePicture(int width, int height, uint32_t colour = 0);
// Clipped to the picture.
void FillPictureRect(BmpPicture &picture, int x, int y, int width, int height, uint32_t colour);
uint32_t PicturePixel(const BmpPicture &picture, int x, int y);  // 0 outside

// The colour of cell (column, row) of a cell sheet: never black, never
// white, different for every cell of a sheet up to 64 x 64 cells.
uint32_t CellColour(int column, int row);
// A sheet of cellWidth x cellHeight cells, each filled with CellColour and
// with its leftmost pixel column white (the mirroring marker).
BmpPicture MakeCellSheet(int width, int height, int cellWidth, int cellHeight);

// The file's bytes: a 24-bit BMP, bottom-up.
std::vector<uint8_t> EncodeBmpPicture(const BmpPicture &picture);
// Writes the file, making its folders; 0 or -1.
int WriteBmpFile(const std::string &path, const BmpPicture &picture);
