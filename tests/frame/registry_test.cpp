// The graphic registry: load once per path, scoped unloading, swaps, failed
// loads, the work screen, the player's sheet and whole-file reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "platform/graphics.h"
#include "stage/player.h"
#include "support/headless.h"


namespace {

// A solid 24-bit BMP.
void WriteSolidBmp(const std::string &path, int width, int height, uint32_t rgb) {
  // Missing parent folders are made first, so nested paths such as the player sheets can be
  // written.
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  // BMP rows are padded to a multiple of four bytes: 8 pixels give 24 bytes, 4 give 12, and 5
  // would give 15 rounded up to 16.
  int rowBytes = (width * 3 + 3) & ~3;
  uint32_t imageSize = (uint32_t)(rowBytes * height);
  // A 14-byte file header and a 40-byte info header come first, so pixels start at offset 54.
  std::vector<uint8_t> bytes(54 + imageSize, 0);
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; i++) bytes[at + i] = (uint8_t)(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  // Little-endian fields: file size at 2, pixel offset at 10, info size at 14, width at 18, height
  // at 22, one plane at 26, 24 bits per pixel at 28 and image size at 34; compression at 30 stays
  // 0.
  put32(2, 54 + imageSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, (uint32_t)width);
  put32(22, (uint32_t)height);
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, imageSize);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      uint8_t *px = &bytes[54 + y * rowBytes + x * 3];
      // Pixels are stored blue, green, red, so 0xFF0000 writes 0x00, 0x00, 0xFF.
      px[0] = (uint8_t)rgb;
      px[1] = (uint8_t)(rgb >> 8);
      px[2] = (uint8_t)(rgb >> 16);
    }
  }
  std::ofstream(path, std::ios::binary).write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// Counts registry entries in both scope columns that point at the variable; when asked, scope and
// path come from the last match found.
int SlotsPointingAt(int *variable, int *scopeFound = nullptr, const char **path = nullptr) {
  int count = 0;
  for (int i = 0; i < RegistrySize; i++) {
    for (int scope = 0; scope < 2; scope++) {
      if (GraphicRegistry[i][scope].Variable == variable) {
        count++;
        if (scopeFound != nullptr) *scopeFound = scope;
        if (path != nullptr) *path = GraphicRegistry[i][scope].Path;
      }
    }
  }
  return count;
}

bool ImageExists(int image) {
  int w = 0, h = 0;
  return GetImageSize(image, &w, &h) == 0;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteSolidBmp("a.bmp", 8, 8, 0xFF0000);
    WriteSolidBmp("b.bmp", 16, 8, 0x00FF00);
    ASSERT_EQ(StartPreparedGame(), 0);
    // Every test starts loading into the scene column; TearDown resets it too because some tests
    // switch to the resident one.
    RegistryScope = SceneScope;
  }
  void TearDown() override {
    RegistryScope = SceneScope;
    PlayerRecord.WeaponIndex = 0;
    StopHeadlessGame();
  }
};

TEST_F(RegistryTest, LoadingTheSamePathAgainCostsNothingAndANewPathReplacesThePicture) {
  int v = -1;
  int first = LoadGraphic("a.bmp", &v);
  ASSERT_NE(first, -1);
  EXPECT_EQ(v, first);
  // A second load of the same path into the same variable returns 0 and leaves the handle alone.
  EXPECT_EQ(LoadGraphic("a.bmp", &v), 0);
  EXPECT_EQ(v, first);
  // A new path reuses the variable's slot: the old picture is deleted, the slot's path becomes
  // b.bmp and the new handle is returned.
  int second = LoadGraphic("b.bmp", &v);
  EXPECT_EQ(second, v);
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(v, &w, &h), 0);
  EXPECT_EQ(w, 16);
  // The old picture is deleted, and its handle is never given out again.
  EXPECT_NE(second, first);
  EXPECT_FALSE(ImageExists(first));
  int scope = -1;
  const char *path = nullptr;
  EXPECT_EQ(SlotsPointingAt(&v, &scope, &path), 1);
  EXPECT_EQ(scope, 0);
  EXPECT_STREQ(path, "b.bmp");
  // Unloading frees the slot and deletes the picture but leaves the old value in the variable.
  UnloadGraphic(&v);
  EXPECT_EQ(SlotsPointingAt(&v), 0);
  EXPECT_FALSE(ImageExists(v));
}

// An unloaded variable keeps its old handle. The next picture loaded gets a
// handle of its own, so drawing through the old variable draws nothing: the
// back buffer's pixel stays black and the old handle names no picture.
TEST_F(RegistryTest, AnUnloadedVariableNeverDrawsTheNextPictureLoaded) {
  int v = -1, w = -1;
  ASSERT_NE(LoadGraphic("a.bmp", &v), -1);
  int old = v;
  UnloadGraphic(&v);
  EXPECT_EQ(v, old);
  ASSERT_NE(LoadGraphic("b.bmp", &w), -1);
  EXPECT_NE(w, old);
  SelectRenderTarget(BACK_BUFFER);
  EraseRenderTarget();
  SetBlendState(0, 255);
  // DrawImage returns -1 for the stale handle, and a failed GetImageSize leaves its outputs
  // untouched.
  EXPECT_EQ(DrawImage(0, 0, v, 0), -1);
  EXPECT_EQ(GetBackBufferPixels()[0] & 0xFFFFFFu, 0u);
  int width = 7, height = 7;
  EXPECT_EQ(GetImageSize(v, &width, &height), -1);
  EXPECT_EQ(width, 7);
  // The new picture draws through its own variable.
  EXPECT_EQ(DrawImage(0, 0, w, 0), 0);
  EXPECT_EQ(GetBackBufferPixels()[0] & 0xFFFFFFu, 0x00FF00u);
  UnloadGraphic(&w);
}

TEST_F(RegistryTest, AResidentVariableStaysInItsResidentSlot) {
  int resident = -1;
  RegistryScope = ResidentScope;
  LoadGraphic("a.bmp", &resident);
  RegistryScope = SceneScope;
  // Loading in scene scope over a resident variable repoints its resident slot instead of making a
  // scene one.
  LoadGraphic("b.bmp", &resident);
  int scope = -1;
  const char *path = nullptr;
  EXPECT_EQ(SlotsPointingAt(&resident, &scope, &path), 1);
  EXPECT_EQ(scope, 1);
  EXPECT_STREQ(path, "b.bmp");
  // The scene sweep's unload does not touch it.
  int handle = resident;
  // Unload only acts on a slot in the current scope, so the resident picture survives until the
  // scope is switched.
  UnloadGraphic(&resident);
  EXPECT_EQ(SlotsPointingAt(&resident), 1);
  EXPECT_TRUE(ImageExists(handle));
  RegistryScope = ResidentScope;
  UnloadGraphic(&resident);
  EXPECT_EQ(SlotsPointingAt(&resident), 0);
  EXPECT_FALSE(ImageExists(handle));
  EXPECT_EQ(resident, handle) << "the variable keeps its old value";
}

TEST_F(RegistryTest, SwapExchangesHandlesAndRepointsTheSlot) {
  int registered = -1;
  LoadGraphic("a.bmp", &registered);
  int loose = LoadImageFile("b.bmp", 0);
  int a = registered, b = loose;
  // The slot follows the registered handle: after the swap it points at loose, and registered is
  // no longer in the table.
  SwapGraphics(&registered, &loose);
  EXPECT_EQ(registered, b);
  EXPECT_EQ(loose, a);
  EXPECT_EQ(SlotsPointingAt(&registered), 0);
  EXPECT_EQ(SlotsPointingAt(&loose), 1);
  int x = 1, y = 2;
  SwapGraphics(&x, &y);
  EXPECT_EQ(x, 1) << "neither registered: nothing happens";
}

TEST_F(RegistryTest, AFailedLoadIsLoggedAndNotRetriedForTheSamePath) {
  int v = 0;
  // A failed load sets the variable to -1 and writes the failure line to Log.txt.
  EXPECT_EQ(LoadGraphic("late.bmp", &v), -1);
  EXPECT_EQ(v, -1);
  EXPECT_NE(ReadTestFile("Log.txt").find(Utf8Text(u8"late.bmpの読み込みに失敗しました\n")), std::string::npos);
  WriteSolidBmp("late.bmp", 4, 4, 0x0000FF);
  // The path stays known after the failure, so once the file exists a reload returns 0 without
  // loading it and the variable keeps -1.
  EXPECT_EQ(LoadGraphic("late.bmp", &v), 0);
  EXPECT_EQ(v, -1);
}

TEST_F(RegistryTest, AFullTableLoadsThePictureUnregistered) {
  static int variables[RegistrySize + 1];
  for (int i = 0; i <= RegistrySize; i++) LoadGraphic("a.bmp", &variables[i]);
  EXPECT_EQ(SlotsPointingAt(&variables[RegistrySize - 1]), 1);
  // The last load finds no free slot, yet still puts a live picture in its variable.
  EXPECT_EQ(SlotsPointingAt(&variables[RegistrySize]), 0);
  EXPECT_TRUE(ImageExists(variables[RegistrySize]));
  ClearResourceRegistries();
  EXPECT_EQ(SlotsPointingAt(&variables[0]), 0);
}

TEST_F(RegistryTest, DisplayResetReloadsRegisteredPicturesFromTheirPaths) {
  int v = -1;
  LoadGraphic("b.bmp", &v);
  // Clearing the variable shows that the reload writes a new handle through the registered
  // pointer.
  v = -1;
  ReloadAllGraphics();
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(v, &w, &h), 0);
  EXPECT_EQ(w, 16);
  EXPECT_TRUE(ImageExists(ScreenCapture));
  EXPECT_TRUE(ImageExists(TalkScreen));
  EXPECT_NE(EdgedFont18, -1);
  DrawSkipFlag = 1;
  OnGraphicsRestored();
  EXPECT_EQ(DrawSkipFlag, 0) << "the next frame is drawn after a restore";
}

// AddressSanitizer keeps freed memory in quarantine, so resident memory
// only tells of leaks in the ordinary build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool FreedMemoryIsReused = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature rather than the GCC macro checked first.
constexpr bool FreedMemoryIsReused = false;
#else
constexpr bool FreedMemoryIsReused = true;
#endif
#else
constexpr bool FreedMemoryIsReused = true;
#endif

// Resident memory of this process in bytes.
long ResidentBytes() {
  // The second field of /proc/self/statm counts resident pages, taken here as 4096 bytes each; an
  // unreadable file leaves 0.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096L;
}

TEST_F(RegistryTest, ScreenModeSwitchesLeavePicturesFontsAndMemoryWhereTheyWere) {
  // Three big resident pictures and a scene picture, with the work screen made.
  WriteSolidBmp("big.bmp", 1024, 1024, 0x102030);
  static int big[3] = {-1, -1, -1};
  int scenePicture = -1;
  RegistryScope = ResidentScope;
  for (int &v : big) LoadGraphic("big.bmp", &v);
  RegistryScope = SceneScope;
  LoadGraphic("a.bmp", &scenePicture);
  EnsureWorkScreen(0);
  // Counts are taken after the work screen exists, so its remaking belongs to the baseline.
  const int pictures = GetLiveImageCountForTests();
  const int fonts = GetLiveFontCountForTests();
  const long resident = ResidentBytes();
  for (int i = 0; i < 20; i++) PressAltEnter();
  EXPECT_EQ(GetLiveImageCountForTests(), pictures);
  EXPECT_EQ(GetLiveFontCountForTests(), fonts);
  // One switch used to leave 12 MB of copies behind.
  if (FreedMemoryIsReused) {
    EXPECT_LT(ResidentBytes() - resident, 8L << 20);
  }
  // Every variable holds a live picture again, the made ones included.
  for (int v : big) EXPECT_TRUE(ImageExists(v));
  EXPECT_TRUE(ImageExists(scenePicture));
  EXPECT_TRUE(ImageExists(ScreenCapture));
  EXPECT_TRUE(ImageExists(TalkScreen));
  EXPECT_TRUE(ImageExists(WorkScreen));
  EXPECT_TRUE(ImageExists(PlayerScreen));
  // A nonzero width shows the font still measures text after the switches.
  EXPECT_GT(GetStringWidthWithFont("A", PlainFont14), 0);
  RegistryScope = ResidentScope;
  // The big pictures are resident, so unloading them needs the resident scope.
  for (int &v : big) UnloadGraphic(&v);
  RegistryScope = SceneScope;
  ResetWorkScreen();
}

TEST_F(RegistryTest, TheScreenModeCallbackReportsWhetherTheSettingsWereSaved) {
  // 0 means the settings were saved; a folder named config.dat makes the save fail and the
  // callback return -1.
  EXPECT_EQ(OnScreenModeToggled(nullptr), 0);
  std::filesystem::remove("config.dat");
  std::filesystem::create_directory("config.dat");  // a folder in the way
  EXPECT_EQ(OnScreenModeToggled(nullptr), -1);
  std::filesystem::remove("config.dat");
}

TEST_F(RegistryTest, WorkScreenIsMadeOnDemandAndFreshAfterTheSweep) {
  EXPECT_EQ(WorkScreenExists, 0);
  // Argument 1 does not create the work screen; argument 0 creates it once, and a later call keeps
  // the same handle.
  EnsureWorkScreen(1);
  EXPECT_EQ(WorkScreenExists, 0);
  EnsureWorkScreen(0);
  EXPECT_EQ(WorkScreenExists, 1);
  int first = WorkScreen;
  EXPECT_TRUE(ImageExists(first));
  EnsureWorkScreen(0);
  EXPECT_EQ(WorkScreen, first);
  // ResetWorkScreen deletes the picture and clears the flag, so the next request makes a fresh
  // one.
  ResetWorkScreen();
  EXPECT_EQ(WorkScreenExists, 0);
  EXPECT_FALSE(ImageExists(first));
  EnsureWorkScreen(0);
  EXPECT_TRUE(ImageExists(WorkScreen));
}

TEST(PlayerSheetTest, TheSheetFollowsTheWeaponCappedAtTheTenthPicture) {
  PrepareHeadless();
  for (int i = 0; i < 10; i++) {
    char path[64];
    std::snprintf(path, sizeof path, "data/graphic/player/player%02d.bmp", i);
    // Sheet i is filled with (i + 1) x 0x10, so the colour at any pixel tells which sheet was
    // picked.
    WriteSolidBmp(path, 288, 672, (uint32_t)(i + 1) * 0x10);
  }
  ASSERT_EQ(StartPreparedGame(), 0);
  struct Case {
    int Mode, Weapon, Picture;
  };
  // Each case is mode, weapon index and expected sheet: modes 0 and 2 follow the weapon, index 11
  // gives sheet 9, -1 gives sheet 0, and mode 1 shows sheet 0 for weapon 7.
  const Case cases[] = {{0, 0, 0}, {0, 3, 3}, {0, 9, 9}, {0, 11, 9}, {0, -1, 0}, {2, 5, 5}, {1, 7, 0}};
  for (const Case &c : cases) {
    SwitchCharacterMode(c.Mode, CharacterMode);
    PlayerRecord.WeaponIndex = c.Weapon;
    RefreshPlayerGraphic();
    int w = 0, h = 0;
    uint32_t *pixels = GetImagePixels(PlayerScreen, &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[100 * w + 100] & 0xFFFFFF, (uint32_t)(c.Picture + 1) * 0x10)
        << "mode " << c.Mode << " weapon " << c.Weapon;
  }
  SwitchCharacterMode(0, CharacterMode);
  PlayerRecord.WeaponIndex = 0;
  StopHeadlessGame();
}

TEST(WholeFileTest, ReadsAFileWholeAndLogsAMissingOne) {
  ASSERT_EQ(StartHeadlessGame(), 0);
  WriteTestFile("blob.bin", std::string("\x01\x02\x03\x00\x05", 5));
  unsigned char *bytes = nullptr;
  // The return value is the byte count; the buffer keeps the embedded zero byte and is released
  // with free.
  ASSERT_EQ(LoadFileToMemory("blob.bin", &bytes), 5);
  EXPECT_EQ(std::memcmp(bytes, "\x01\x02\x03\x00\x05", 5), 0);
  std::free(bytes);
  unsigned char *none = nullptr;
  // A missing file returns -1, leaves the pointer null and writes the failure line to the log.
  EXPECT_EQ(LoadFileToMemory("nothing.bin", &none), -1);
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(ReadTestFile("Log.txt").find(Utf8Text(u8"nothing.binの読み込みに失敗しました")), std::string::npos);
  StopHeadlessGame();
}

}  // namespace
