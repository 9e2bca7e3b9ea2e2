// Fuzzes the picture decoders: the input is handed to LoadImageFromMemory as
// it is, and once more behind a BMP, a PNG and a JPEG signature so that each
// decoder sees it; a picture that loads is drawn stretched and rotated.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics.h"

static void TryPicture(const std::string &bytes) {
  int image = LoadImageFromMemory(bytes.data(), (int)bytes.size());
  if (image == -1) return;
  DrawImageStretched(-10, -10, 100, 90, image, 1);
  DrawImageRotoZoom(320, 240, 0.5, 0.7, image, 1, 1);
  DeleteImage(image, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input((const char *)data, size);
  TryPicture(input);
  TryPicture("BM" + input);
  TryPicture(std::string("\x89PNG\r\n\x1a\n", 8) + input);
  TryPicture(std::string("\xFF\xD8\xFF", 3) + input);
  return 0;
}
