// The fixture BMP writer against the game's own decoder: sizes, row order,
// padding and the cell-sheet colours read back as written.
#include <gtest/gtest.h>

#include "platform/draw_internal.h"
#include "tools/bmp_writer.h"

TEST(BmpWriter, OddWidthPictureReadsBackPixelForPixel) {
  BmpPicture p = MakePicture(5, 3, 0x102030);
  FillPictureRect(p, 1, 0, 2, 1, 0xFF0000);
  FillPictureRect(p, 4, 2, 9, 9, 0x00FF00);  // clipped to one pixel
  std::vector<uint8_t> bytes = EncodeBmpPicture(p);
  // 5 pixels x 3 bytes = 15, padded to 16 per row.
  EXPECT_EQ(bytes.size(), 54u + 16u * 3u);
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), &w, &h, &pixels));
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 3);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(pixels[1] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels[2] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels[2 * 5 + 4] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(PicturePixel(p, 4, 2), 0x00FF00u);
  EXPECT_EQ(PicturePixel(p, 5, 0), 0u);
}

TEST(BmpWriter, CellSheetMarksEachCellsLeftEdge) {
  BmpPicture s = MakeCellSheet(96, 64, 32, 32);
  EXPECT_EQ(PicturePixel(s, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(PicturePixel(s, 32, 40), 0xFFFFFFu);
  EXPECT_EQ(PicturePixel(s, 33, 40), CellColour(1, 1));
  EXPECT_NE(CellColour(1, 1), CellColour(2, 1));
  EXPECT_NE(CellColour(1, 1), CellColour(1, 2));
  for (int c = 0; c < 64; c++)
    for (int r = 0; r < 64; r++) {
      ASSERT_NE(CellColour(c, r), 0u);
      ASSERT_NE(CellColour(c, r), 0xFFFFFFu);
    }
}
