// Picture files in memory: the format is told by the first bytes; PNG goes
// through libpng, JPEG through libjpeg, BMP through our own reader.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>

#include "platform/draw_internal.h"

// Chooses the decoder from the leading bytes: the 8-byte PNG signature, FF D8 FF for JPEG, or "BM"
// for BMP; anything else fails. The caller's four-byte minimum covers the three-byte checks.
static bool DecodeByMagic(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels) {
  static const uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(bytes, pngMagic, 8) == 0) return DecodePng(bytes, size, width, height, pixels);
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return DecodeJpeg(bytes, size, width, height, pixels);
  if (bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, size, width, height, pixels);
  return false;
}

// Running out of memory while decoding becomes a plain failure, with the output emptied.
bool DecodePictureFile(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels) {
  if (!bytes || size < 4) return false;
  try {
    return DecodeByMagic(bytes, size, width, height, pixels);
  } catch (const std::bad_alloc &) {
    pixels->clear();
    return false;
  }
}

bool DecodePng(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Reads only the header, so the size check runs before any pixel memory is allocated.
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
  if (!IsPictureSizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  // A row stride of 0 in the finish call means rows packed at the image width, one word per pixel,
  // which is this buffer's layout.
  std::vector<uint32_t> rgba((size_t)image.width * image.height);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // BGRA bytes read as little-endian words are 0xAARRGGBB: compose over black.
  for (uint32_t &c : rgba) {
    uint32_t a = c >> 24;
    // Opaque pixels just lose their alpha byte; every result has a zero top byte, like the JPEG
    // output.
    c = a == 255 ? (c & 0xFFFFFFu) : ScalePixel(c & 0xFFFFFFu, a);
  }
  *width = (int)image.width;
  *height = (int)image.height;
  pixels->swap(rgba);
  return true;
}

struct JpegErrorTrap {
  jpeg_error_mgr Manager;
  jmp_buf Jump;
};

// Fatal libjpeg errors jump back to the setjmp in DecodeJpegInto instead of exiting; JpegQuiet
// drops warnings.
static void JpegFail(j_common_ptr info) { longjmp(((JpegErrorTrap *)info->err)->Jump, 1); }
static void JpegQuiet(j_common_ptr, int) {}

// Pixels are written into `pixels`, which the caller owns, so nothing with a
// destructor lives between the setjmp and a failing libjpeg call.
static bool DecodeJpegInto(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels,
                           std::vector<uint8_t> *row) {
  jpeg_decompress_struct info;
  JpegErrorTrap trap;
  info.err = jpeg_std_error(&trap.Manager);
  trap.Manager.error_exit = JpegFail;
  trap.Manager.emit_message = JpegQuiet;
  // Reached again by the jump when a libjpeg call fails; pixels may then hold part of a picture.
  if (setjmp(trap.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, (unsigned long)size);
  jpeg_read_header(&info, TRUE);
  if (!IsPictureSizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // Checked again after start, since the output size is what gets allocated below.
  if (!IsPictureSizeAllowed(info.output_width, info.output_height) || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  int w = (int)info.output_width, h = (int)info.output_height;
  // Zeroed first, so if a scanline read comes back short the remaining rows stay black.
  pixels->assign((size_t)w * h, 0);
  row->resize((size_t)w * 3);
  while (info.output_scanline < info.output_height) {
    uint32_t *dst = pixels->data() + (size_t)info.output_scanline * w;
    JSAMPROW rows[1] = {row->data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    const uint8_t *src = row->data();
    // Packs each RGB triple as 0x00RRGGBB.
    for (int x = 0; x < w; ++x) dst[x] = (uint32_t)src[3 * x] << 16 | (uint32_t)src[3 * x + 1] << 8 | src[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  *width = w;
  *height = h;
  return true;
}

bool DecodeJpeg(const uint8_t *bytes, size_t size, int *width, int *height, std::vector<uint32_t> *pixels) {
  std::vector<uint8_t> row;
  return DecodeJpegInto(bytes, size, width, height, pixels, &row);
}
