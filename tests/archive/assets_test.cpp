// A picture and sounds read out of data.dat by the platform's loaders, as
// the game loads them, with no loose file beside the archive.
#include "platform/graphics.h"
#include "platform/sound.h"
#include "support/headless.h"
#include "tests/archive/archive_test_util.h"
#include "tools/sound_fixtures.h"

namespace {

// A 2 x 2, 24-bit, bottom-up BMP: red, green / blue, white (top row first).
std::string TinyBmp() {
  // A bottom-up BMP stores its bottom row first. Each row holds 6 bytes of BGR padded to 8, since
  // BMP rows are padded to a multiple of 4 bytes.
  const uint8_t rows[2][8] = {
      {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0},   // bottom row: blue, white (BGR) + padding
      {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0},   // top row: red, green
  };
  // 54 bytes of headers (14 for the file header plus 40 for the info header): total size 70, pixel
  // offset 54, width and height 2, 1 plane, 24 bits per pixel, 16 bytes of pixels.
  std::vector<uint8_t> b(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54 + 16);
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  b[26] = 1;
  b[28] = 24;
  put32(34, 16);
  for (const auto &row : rows) b.insert(b.end(), row, row + 8);
  return std::string(b.begin(), b.end());
}

std::string FileBytes(const char *path) {
  FILE *file = std::fopen(path, "rb");
  std::string out;
  if (!file) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) out.append(buffer, n);
  std::fclose(file);
  return out;
}

class ArchiveAssetTest : public ArchiveFolderTest {
 protected:
  // The headless setup runs before the base SetUp, and the sound state is cleared before each
  // test.
  void SetUp() override {
    PrepareHeadless();
    ArchiveFolderTest::SetUp();
    DeleteAllSounds();
    SetSoundManualMixForTests(1);
    SetSoundLoadMode(0);
  }
  void TearDown() override {
    DeleteAllSounds();
    SetSoundLoadMode(0);
    ArchiveFolderTest::TearDown();
  }
};

TEST_F(ArchiveAssetTest, PictureAndSoundsComeOutOfTheArchive) {
  const int rate = 22050;
  ASSERT_TRUE(WriteOggFixture("made.ogg", rate, 1, MakeToneSamples(rate / 2, rate, 440.0, 0.5f, 1)));
  std::string ogg = FileBytes("made.ogg");
  std::remove("made.ogg");
  std::vector<uint8_t> wav = MakeWavBytes(rate, 1, 16, MakeLevelSamples(1000, 0.5f));
  // The OGG is stored uncompressed. The loaders below name data/..., which they must resolve
  // inside data.dat.
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("graphic/tiny.bmp", TinyBmp(), true),
                                            Entry("sound/level.wav", std::string(wav.begin(), wav.end()), true),
                                            Entry("bgm/tone.ogg", ogg, false)}));

  int picture = LoadImageFile("data/graphic/tiny.bmp", 0);
  ASSERT_NE(picture, -1);
  int width = 0, height = 0;
  uint32_t *pixels = GetImagePixels(picture, &width, &height);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(width, 2);
  ASSERT_EQ(height, 2);
  // The loader returns the top row first: red and green, then blue and white, masked to 24-bit
  // RGB.
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels[1] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(pixels[2] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(pixels[3] & 0xFFFFFF, 0xFFFFFFu);
  DeleteImage(picture, 0);

  int level = LoadSoundFile("data/sound/level.wav", 1);
  ASSERT_NE(level, -1);
  // The 1000 level samples come back as 1000 frames.
  EXPECT_EQ(GetSoundFrameCountForTests(level), 1000);
  int tone = LoadSoundFile("data/bgm/tone.ogg", 1);
  ASSERT_NE(tone, -1);
  // The tone is rate / 2 = 11025 mono frames, so the streamed copy below must report 11025 / 22050
  // s = 500 ms.
  EXPECT_EQ(GetSoundFrameCountForTests(tone), rate / 2);
  SetSoundLoadMode(2);
  int streamed = LoadSoundFileBuffered("data/bgm/tone.ogg", 3, -1);
  SetSoundLoadMode(0);
  EXPECT_NE(streamed, -1);
  EXPECT_EQ(GetSoundLengthMs(streamed), 500);

  EXPECT_EQ(LoadImageFile("data/graphic/missing.bmp", 0), -1);
  // Every loader above, including the failed one, must leave no file open.
  EXPECT_EQ(CountOpenFiles(), 0) << "the loaders close what they open";
}

}  // namespace
