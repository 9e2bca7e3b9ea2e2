// The picture table: handles, loading from data files and memory, off-screen
// pictures, pixel replacement and the reload after a display reset.
#include <cstring>
#include <memory>

#include "archive/data_file.h"
#include "platform/draw_internal.h"
#include "platform/graphics.h"

// One slot per handle ever given out: a deleted picture leaves its slot
// empty and its number is never given to another picture, so a variable that
// still holds the old number draws nothing rather than someone else's picture.
static std::vector<std::unique_ptr<Picture>> Pictures;

Picture *FindPicture(int handle) {
  if (handle < PICTURE_HANDLE_BASE) return nullptr;
  size_t index = (size_t)(handle - PICTURE_HANDLE_BASE);
  if (index >= Pictures.size() || !Pictures[index]) return nullptr;
  return Pictures[index].get();
}

// A new slot after the last one given out; -1 when the handle space is used up.
static int AllocatePicture(int width, int height) {
  if (!IsPictureSizeAllowed(width, height)) return -1;
  size_t index = Pictures.size();
  if (index >= 0x10000000) return -1;
  Pictures.push_back(std::make_unique<Picture>());
  Picture &pic = *Pictures[index];
  pic.Width = width;
  pic.Height = height;
  pic.Pixels.assign((size_t)width * (size_t)height, 0);
  return PICTURE_HANDLE_BASE + (int)index;
}

static int AdoptPixels(int width, int height, std::vector<uint32_t> &pixels) {
  int handle = AllocatePicture(1, 1);
  if (handle == -1) return -1;
  Picture *pic = FindPicture(handle);
  pic->Width = width;
  pic->Height = height;
  pic->Pixels.swap(pixels);
  return handle;
}

// The whole file through the data-file calls (archives first, then loose files).
static bool ReadWholeDataFile(const char *path, std::vector<uint8_t> *bytes) {
  if (!path) return false;
  int64_t size = GetDataFileSize(path);
  if (size <= 0 || size > 0x40000000) return false;
  int handle = OpenDataFile(path, 0);
  if (handle == 0) return false;
  bytes->resize((size_t)size);
  size_t got = 0;
  while (got < bytes->size()) {
    size_t n = ReadDataBytes(bytes->data() + got, bytes->size() - got, handle);
    if (n == 0) break;
    got += n;
  }
  CloseDataFile(handle);
  bytes->resize(got);
  return got > 0;
}

static bool DecodeDataFile(const char *path, int *width, int *height, std::vector<uint32_t> *pixels) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeDataFile(path, &bytes)) return false;
  return DecodePictureFile(bytes.data(), bytes.size(), width, height, pixels);
}

int LoadImageFile(const char *path, int /*flags*/) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!DecodeDataFile(path, &width, &height, &pixels)) return -1;
  int handle = AdoptPixels(width, height, pixels);
  if (handle == -1) return -1;
  Picture *pic = FindPicture(handle);
  pic->FromFile = true;
  pic->Path = path;
  return handle;
}

int LoadImageFromMemory(const void *bytes, int size) {
  if (!bytes || size <= 0) return -1;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!DecodePictureFile((const uint8_t *)bytes, (size_t)size, &width, &height, &pixels)) return -1;
  return AdoptPixels(width, height, pixels);
}

// Off-screen pictures are made to be drawn into: they never get see-through runs.
int CreateOffscreenImage(int width, int height, int /*alphaFlag*/) {
  int handle = AllocatePicture(width, height);
  if (handle != -1) BarPixelRuns(FindPicture(handle));
  return handle;
}

int DeleteImage(int image, int /*flags*/) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  Pictures[(size_t)(image - PICTURE_HANDLE_BASE)].reset();
  if (GetRenderTarget() == image) SelectRenderTarget(BACK_BUFFER);
  return 0;
}

void DeleteAllImages() {
  for (auto &slot : Pictures) slot.reset();
  SelectRenderTarget(BACK_BUFFER);
}

int GetLiveImageCountForTests() {
  int count = 0;
  for (const auto &slot : Pictures) count += slot ? 1 : 0;
  return count;
}

int GetImageSize(int image, int *width, int *height) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  if (width) *width = pic->Width;
  if (height) *height = pic->Height;
  return 0;
}

int QueryImageSize(int image, int *width, int *height) { return GetImageSize(image, width, height); }

uint32_t *GetImagePixels(int image, int *width, int *height) {
  Picture *pic = FindPicture(image);
  if (!pic) return nullptr;
  if (width) *width = pic->Width;
  if (height) *height = pic->Height;
  BarPixelRuns(pic);   // the caller may change the pixels at any time
  return pic->Pixels.data();
}

// Copies the overlapping part of a decoded picture into an existing one.
static void CopyOverlap(Picture *pic, int width, int height, const std::vector<uint32_t> &pixels) {
  int w = width < pic->Width ? width : pic->Width;
  int h = height < pic->Height ? height : pic->Height;
  for (int y = 0; y < h; ++y)
    std::memcpy(pic->Pixels.data() + (size_t)y * pic->Width, pixels.data() + (size_t)y * width,
                sizeof(uint32_t) * (size_t)w);
}

int ReplaceImageFromMemory(const void *bytes, int size, int image, const void * /*alphaBytes*/,
                           int /*alphaSize*/, int /*flag1*/, int /*flag2*/) {
  Picture *pic = FindPicture(image);
  if (!pic || !bytes || size <= 0) return -1;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!DecodePictureFile((const uint8_t *)bytes, (size_t)size, &width, &height, &pixels)) return -1;
  CopyOverlap(pic, width, height, pixels);
  DropPixelRuns(pic);
  return 0;
}

int ReloadAllFileImages() {
  int failures = 0;
  for (auto &slot : Pictures) {
    if (!slot || !slot->FromFile) continue;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!DecodeDataFile(slot->Path.c_str(), &width, &height, &pixels)) {
      ++failures;
      continue;
    }
    slot->Width = width;
    slot->Height = height;
    slot->Pixels.swap(pixels);
    DropPixelRuns(slot.get());
  }
  return failures ? -1 : 0;
}
