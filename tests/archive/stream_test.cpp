// The data-file calls over the archive-aware stream table: which archive a
// path falls into, entries read stored and compressed, read/seek/end rules,
// the open-file limit, text lines and settings.
#include <cstring>

#include "tests/archive/archive_test_util.h"

namespace {

using ArchiveStreamTest = ArchiveFolderTest;

// The log is read from the current folder in 256-byte chunks. A missing log reads as an empty
// string.
std::string ReadLogFile() {
  FILE *file = std::fopen("Log.txt", "rb");
  if (!file) return "";
  std::string out;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) out.append(buffer, n);
  std::fclose(file);
  return out;
}

}  // namespace

// With no archive anywhere, paths resolve to loose files. Case and backslashes are ignored, a
// missing file has size -1, and handle 0 means the open failed.
TEST_F(ArchiveStreamTest, LooseFilesWithoutArchives) {
  MakeFolder("data");
  MakeFolder("data/graphic");
  WriteLoose("data/graphic/x.bmp", "loose x");
  EXPECT_EQ(ReadAll("data/graphic/x.bmp"), "loose x");
  EXPECT_EQ(ReadAll("DATA/GRAPHIC/X.BMP"), "loose x") << "found case-insensitively";
  EXPECT_EQ(ReadAll("data\\graphic\\x.bmp"), "loose x");
  EXPECT_EQ(GetDataFileSize("data/graphic/x.bmp"), 7);
  EXPECT_EQ(GetDataFileSize("data/graphic/none.bmp"), -1);
  EXPECT_EQ(OpenDataFile("data/graphic", 0), 0) << "a folder is no file";
}

TEST_F(ArchiveStreamTest, ArchiveBesideTheDataFolderWinsAndNeverFallsBack) {
  MakeFolder("data");
  MakeFolder("data/graphic");
  MakeFolder("data/graphic/effect");
  WriteLoose("data/graphic/effect/fade.bmp", "loose fade");
  WriteLoose("data/graphic/only_loose.bmp", "loose only");
  EXPECT_EQ(ReadAll("data/graphic/effect/fade.bmp"), "loose fade");

  // Once data.dat exists, every path under data/ is looked up inside it, including the file that
  // was read loose a moment ago.
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("graphic/effect/fade.bmp", "archived fade"),
                                            Entry("stage/stage001.dat", "stage one")}));
  EXPECT_EQ(ReadAll("data/graphic/effect/fade.bmp"), "archived fade");
  // The "./" and ".." segments are resolved, and the name's case is ignored inside the archive as
  // well.
  EXPECT_EQ(ReadAll("./data/graphic/../graphic/effect/FADE.bmp"), "archived fade");
  EXPECT_EQ(ReadAll("data/graphic/only_loose.bmp"), "<missing>") << "no fall-back once an archive is found";
  EXPECT_EQ(GetDataFileSize("data/graphic/only_loose.bmp"), -1);
  // A stage file ends like an archive name but is looked up inside data.dat.
  EXPECT_EQ(ReadAll("data/stage/stage001.dat"), "stage one");
  // Absolute paths take the same route.
  EXPECT_EQ(ReadAll((Folder + "/data/stage/stage001.dat").c_str()), "stage one");
}

TEST_F(ArchiveStreamTest, OutermostPrefixThatOpensIsUsed) {
  MakeFolder("data");
  MakeFolder("data/graphic");
  ASSERT_TRUE(WriteArchiveFile("data/graphic.dat", {Entry("effect/fade.bmp", "from graphic.dat")}));
  ASSERT_TRUE(WriteArchiveFile("data/sound.dat", {Entry("se.wav", "from sound.dat")}));
  EXPECT_EQ(ReadAll("data/graphic/effect/fade.bmp"), "from graphic.dat");
  EXPECT_EQ(ReadAll("data/sound/se.wav"), "from sound.dat");
  // Upper-case archive names on disk are found as well.
  ASSERT_EQ(std::rename("data/sound.dat", "data/SOUND.DAT"), 0);
  // The reset drops the archive found before the rename, so the lookup runs afresh. The extension
  // and key are then set again before it.
  ResetArchiveManager();
  SetArchiveExtension("dat");
  SetArchiveKeyString("quenbalmo");
  EXPECT_EQ(ReadAll("data/sound/se.wav"), "from sound.dat");

  // data.dat now sits further out and wins, even for graphic paths.
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("graphic/effect/fade.bmp", "from data.dat")}));
  ResetArchiveManager();
  SetArchiveExtension("dat");
  SetArchiveKeyString("quenbalmo");
  EXPECT_EQ(ReadAll("data/graphic/effect/fade.bmp"), "from data.dat");
  // sound.dat lies deeper than data.dat. Every data/ path now goes to data.dat, which has no
  // sound/se.wav and does not fall back.
  EXPECT_EQ(ReadAll("data/sound/se.wav"), "<missing>");
}

TEST_F(ArchiveStreamTest, DamagedArchiveIsPassedOverForDeeperPrefixes) {
  MakeFolder("data");
  MakeFolder("data/graphic");
  // A data.dat that does not parse as an archive is skipped. The deeper data/graphic.dat then
  // serves graphic paths, and data/loose.txt, which no archive covers, reads loose.
  WriteLoose("data.dat", "this is not an archive at all, just text");
  ASSERT_TRUE(WriteArchiveFile("data/graphic.dat", {Entry("x.bmp", "deeper")}));
  EXPECT_EQ(ReadAll("data/graphic/x.bmp"), "deeper");
  WriteLoose("data/loose.txt", "loose");
  EXPECT_EQ(ReadAll("data/loose.txt"), "loose");
}

TEST_F(ArchiveStreamTest, StoredAndCompressedEntriesReadAlike) {
  std::string text = RepetitiveText(20000);
  std::string noise = NoisyBytes(7000, 3);
  // Each archive version 0 through 3 gets the same mix of compressed, stored and empty entries,
  // and all must read back unchanged.
  for (int version = 0; version <= 3; ++version) {
    ResetArchiveManager();
    SetArchiveExtension("dat");
    SetArchiveKeyString("quenbalmo");
    ArchiveWriterOptions options;
    options.Version = version;
    ASSERT_TRUE(WriteArchiveFile("data.dat",
                                 {Entry("a/text.txt", text, true), Entry("a/noise.bin", noise, true),
                                  Entry("a/stored.bin", noise, false), Entry("a/empty.bin", "", true)},
                                 options));
    EXPECT_EQ(ReadAll("data/a/text.txt"), text) << version;
    EXPECT_EQ(ReadAll("data/a/noise.bin"), noise) << version;
    EXPECT_EQ(ReadAll("data/a/stored.bin"), noise) << version;
    EXPECT_EQ(ReadAll("data/a/empty.bin"), "") << version;
    EXPECT_EQ(GetDataFileSize("data/a/text.txt"), 20000) << version;
  }
}

TEST_F(ArchiveStreamTest, ReadSeekAndTheEndFlag) {
  for (bool compress : {false, true}) {
    ResetArchiveManager();
    SetArchiveExtension("dat");
    SetArchiveKeyString("quenbalmo");
    ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("ten.bin", "0123456789", compress)}));
    int h = OpenDataFile("data/ten.bin", 0);
    ASSERT_NE(h, 0);
    char buffer[16] = {};
    // A read returns the bytes it got: 8 of 10, then the remaining 2.
    EXPECT_EQ(ReadDataFile(buffer, 8, h), 8);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(ReadDataFile(buffer, 8, h), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(IsDataFileAtEnd(h), 0) << "a read that stops at the end does not set the flag";
    // Only a read that returns 0 sets the end flag, and a seek clears it again.
    EXPECT_EQ(ReadDataFile(buffer, 8, h), 0);
    EXPECT_EQ(IsDataFileAtEnd(h), -1);
    EXPECT_EQ(SeekDataFile(h, 0, 0), 0);
    EXPECT_EQ(IsDataFileAtEnd(h), 0);
    EXPECT_EQ(TellDataFile(h), 0);

    // Seek positions are clamped to [0, size]: -5 becomes 0 and 15 becomes 10. Origin 2 counts
    // from the end, so -3 gives 7, and origin 1 counts from the current position.
    EXPECT_EQ(SeekDataFile(h, -5, 0), 0);
    EXPECT_EQ(TellDataFile(h), 0);
    EXPECT_EQ(SeekDataFile(h, 15, 0), 0);
    EXPECT_EQ(TellDataFile(h), 10);
    EXPECT_EQ(SeekDataFile(h, -3, 2), 0);
    EXPECT_EQ(TellDataFile(h), 7);
    EXPECT_EQ(SeekDataFile(h, -2, 1), 0);
    EXPECT_EQ(TellDataFile(h), 5);
    EXPECT_EQ(ReadDataFile(buffer, 3, h), 3);
    EXPECT_EQ(std::string(buffer, 3), "567");
    // Even the extreme offsets from the current position clamp to 10 and 0 rather than wrapping.
    EXPECT_EQ(SeekDataFile(h, INT64_MAX, 1), 0);
    EXPECT_EQ(TellDataFile(h), 10);
    EXPECT_EQ(SeekDataFile(h, INT64_MIN, 1), 0);
    EXPECT_EQ(TellDataFile(h), 0);
    EXPECT_EQ(IsDataFileIdle(h), 1);
    EXPECT_EQ(CloseDataFile(h), 0);
    // The second close of the same handle fails with -1.
    EXPECT_EQ(CloseDataFile(h), -1) << "closed handles are bad handles";
  }
}

TEST_F(ArchiveStreamTest, BackgroundOpenCompletesBeforeItIsUsed) {
  std::string text = RepetitiveText(5000);
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("c.txt", text, true), Entry("s.txt", text, false)}));
  for (const char *path : {"data/c.txt", "data/s.txt"}) {
    // The second argument 1 asks for a background open. The first read waits for it to complete,
    // so it returns all 3000 bytes, and the handle reads as idle straight after.
    int h = OpenDataFile(path, 1);
    ASSERT_NE(h, 0);
    std::string got(5000, 0);
    EXPECT_EQ(ReadDataFile(got.data(), 3000, h), 3000);
    EXPECT_EQ(IsDataFileIdle(h), 1);
    // The second read asks for 3000 bytes but gets only the 2000 left.
    EXPECT_EQ(ReadDataFile(got.data() + 3000, 3000, h), 2000);
    EXPECT_EQ(TellDataFile(h), 5000);
    EXPECT_EQ(got, text) << path;
    CloseDataFile(h);
  }
}

TEST_F(ArchiveStreamTest, BadHandlesGiveMinusOne) {
  char buffer[4];
  // None of these values names an open file in a fresh fixture, so every call must return -1.
  for (int h : {0, 1, 511, static_cast<int>(0xF0000000u | 5), static_cast<int>(0xF0000000u | 600), -1}) {
    EXPECT_EQ(ReadDataFile(buffer, 4, h), -1) << h;
    EXPECT_EQ(TellDataFile(h), -1) << h;
    EXPECT_EQ(SeekDataFile(h, 0, 0), -1) << h;
    EXPECT_EQ(IsDataFileAtEnd(h), -1) << h;
    EXPECT_EQ(IsDataFileIdle(h), -1) << h;
    EXPECT_EQ(CloseDataFile(h), -1) << h;
    EXPECT_EQ(ReadTextLine(buffer, 4, h), -1) << h;
  }
}

TEST_F(ArchiveStreamTest, OpenFileLimitAndArchiveSharing) {
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("a.txt", "A")}));
  WriteLoose("loose.txt", "L");
  std::vector<int> handles;
  for (int i = 0; i < MaxOpenFiles; ++i) {
    // Loose and archived opens alternate. Half the slots hold data.dat entries, and all of them
    // share one open archive.
    int h = OpenDataFile(i % 2 ? "data/a.txt" : "loose.txt", 0);
    ASSERT_NE(h, 0) << i;
    handles.push_back(h);
  }
  EXPECT_EQ(CountOpenArchives(), 1) << "one archive shared by every entry";
  EXPECT_EQ(GetArchiveReferenceCount(ArchiveNameFor("data").c_str()), MaxOpenFiles / 2);
  // One open past MaxOpenFiles fails with 0 and writes the limit message to Log.txt.
  EXPECT_EQ(OpenDataFile("loose.txt", 0), 0);
  // The log is kept in UTF-8.
  const char *limitLine = reinterpret_cast<const char *>(u8"同時に開けるファイルの数が限界を超えました\n");
  EXPECT_NE(ReadLogFile().find(limitLine), std::string::npos);
  // handles[7] is an archived entry (7 is odd). Its freed slot is reused, so the new open returns
  // the same handle value.
  ASSERT_EQ(CloseDataFile(handles[7]), 0);
  int again = OpenDataFile("data/a.txt", 0);
  EXPECT_EQ(again, handles[7]) << "the freed slot is taken again";
  for (int h : handles) CloseDataFile(h);
  EXPECT_EQ(CountOpenFiles(), 0);
  EXPECT_EQ(GetArchiveReferenceCount(ArchiveNameFor("data").c_str()), 0);
  // Closing every entry brings the reference count to 0, but the archive stays open until
  // ShutdownArchives.
  EXPECT_EQ(CountOpenArchives(), 1) << "archives stay open with no users";
  ShutdownArchives();
  EXPECT_EQ(CountOpenArchives(), 0);
}

TEST_F(ArchiveStreamTest, ArchiveTableFullReleasesUnusedOnes) {
  // 512 archives held open by one open file each, then one more.
  for (int i = 0; i <= MaxArchiveSlots; ++i) {
    std::string folder = "f" + std::to_string(i);
    ASSERT_TRUE(WriteArchiveFile(folder + ".dat", {Entry("x.txt", folder)}));
  }
  std::vector<int> handles;
  for (int i = 0; i < MaxArchiveSlots; ++i) {
    std::string path = "f" + std::to_string(i) + "/x.txt";
    int h = OpenDataFile(path.c_str(), 0);
    ASSERT_NE(h, 0) << path;
    handles.push_back(h);
  }
  EXPECT_EQ(CountOpenArchives(), MaxArchiveSlots);
  // The table is full and every archive is in use: the 513th does not open,
  // and with no archive the path would be read loose (there is none).
  EXPECT_EQ(OpenDataFile("f512/x.txt", 0), 0);
  // Closing handles[0] drops f0's reference count to 0. That leaves one unused archive that the
  // next lookup can release for f512.
  CloseDataFile(handles[0]);
  EXPECT_EQ(ReadAll("f512/x.txt"), "f512") << "an unused archive made room";
  EXPECT_EQ(CountOpenArchives(), MaxArchiveSlots);
  for (size_t i = 1; i < handles.size(); ++i) CloseDataFile(handles[i]);
}

TEST_F(ArchiveStreamTest, ExtensionAndKeySettings) {
  ASSERT_TRUE(WriteArchiveFile("data.DXA", {Entry("x.txt", "dxa")}));
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("x.txt", "dat")}));
  // Both data.DXA and data.dat exist; the fixture's extension picks data.dat.
  EXPECT_EQ(ReadAll("data/x.txt"), "dat");
  ResetArchiveManager();
  SetArchiveKeyString("quenbalmo");
  // An empty extension falls back to DXA.
  SetArchiveExtension("");
  EXPECT_EQ(ReadAll("data/x.txt"), "dxa") << "no extension means DXA";
  ResetArchiveManager();
  SetArchiveKeyString("quenbalmo");
  SetArchiveExtension(std::string(64, 'e').c_str());
  EXPECT_EQ(ReadAll("data/x.txt"), "dxa") << "64 characters clear it";
  // The 63-character extension is accepted, but the archive found last is still cached, so
  // data.DXA keeps answering.
  SetArchiveExtension(std::string(63, 'e').c_str());
  EXPECT_EQ(ReadAll("data/x.txt"), "dxa") << "the cache keeps the archive found last";

  // Without a key string the no-key derivation is used.
  ArchiveWriterOptions noKey;
  // The writer derives its key from a null string, the same derivation the reader uses when given
  // nullptr.
  noKey.KeyString = nullptr;
  MakeFolder("k");
  ASSERT_TRUE(WriteArchiveFile("k/nokey.dat", {Entry("x.txt", "nokey")}, noKey));
  ResetArchiveManager();
  SetArchiveExtension("dat");
  SetArchiveKeyString(nullptr);
  EXPECT_EQ(ReadAll("k/nokey/x.txt"), "nokey");
  EXPECT_EQ(ReadAll("data/x.txt"), "<missing>") << "data.dat needs the game's key";
  ResetArchiveManager();
  SetArchiveExtension("dat");
  // Only "quenbalmo an" counts here, which is neither the null-string key nor the one nokey.dat
  // was written with.
  SetArchiveKeyString("quenbalmo and then some");   // only the first 12 characters
  EXPECT_EQ(ReadAll("k/nokey/x.txt"), "<missing>");
}

TEST_F(ArchiveStreamTest, LookupOffUsesThePlainSet) {
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("x.txt", "archived")}));
  MakeFolder("data");
  WriteLoose("data/x.txt", "loose");
  EXPECT_EQ(ReadAll("data/x.txt"), "archived");
  // Turning lookup off switches to the built-in plain set, so the loose data/x.txt is read
  // instead.
  EnableArchiveAccess(0);
  EXPECT_TRUE(IsBuiltInStreamSet(&CurrentStreamFunctions, 0));
  EXPECT_EQ(ReadAll("data/x.txt"), "loose");
  EnableArchiveAccess(1);
  EXPECT_EQ(ReadAll("data/x.txt"), "archived");
  // A table a caller installed stays when the setting changes.
  StreamFunctionTable mine = PlainStreamFunctions;
  // The marker FindClose returns 7, which shows whether this table or a built-in one is current.
  mine.FindClose = [](int) { return 7; };
  InstallStreamFunctions(&mine);
  EnableArchiveAccess(0);
  EnableArchiveAccess(1);
  EXPECT_FALSE(IsBuiltInStreamSet(&CurrentStreamFunctions, 1));
  EXPECT_EQ(CurrentStreamFunctions.FindClose(0), 7);
  // The installed table lives on this test's stack, so it is replaced before the test returns.
  InstallStreamFunctions(nullptr);
}

TEST_F(ArchiveStreamTest, TextLines) {
  const std::string text = "12000\r\nsecond line\nlast without end";
  ASSERT_TRUE(WriteArchiveFile("data.dat", {Entry("bgm/x.ini", text)}));
  MakeFolder("loose");
  WriteLoose("loose/x.ini", text);
  for (const char *path : {"data/bgm/x.ini", "loose/x.ini"}) {
    int h = OpenDataFile(path, 0);
    ASSERT_NE(h, 0) << path;
    char line[64];
    // The count excludes the line end: "12000\r\n" yields 5, and the position moves to 7, just
    // past the LF.
    EXPECT_EQ(ReadTextLine(line, sizeof(line), h), 5) << path;
    EXPECT_STREQ(line, "12000");
    EXPECT_EQ(TellDataFile(h), 7) << "just behind the line end";
    EXPECT_EQ(ReadTextLine(line, sizeof(line), h), 11);
    EXPECT_STREQ(line, "second line");
    // The last line has no terminator and still comes back whole. The call after it returns -1.
    EXPECT_EQ(ReadTextLine(line, sizeof(line), h), 16);
    EXPECT_STREQ(line, "last without end");
    EXPECT_EQ(ReadTextLine(line, sizeof(line), h), -1) << path;
    // A small buffer takes size - 1 bytes and goes on from there.
    SeekDataFile(h, 0, 0);
    char small[4];
    // A four-byte buffer holds three bytes and the terminator. The next call resumes inside the
    // same line, returning "00".
    EXPECT_EQ(ReadTextLine(small, sizeof(small), h), 3);
    EXPECT_STREQ(small, "120");
    EXPECT_EQ(ReadTextLine(small, sizeof(small), h), 2);
    EXPECT_STREQ(small, "00");
    CloseDataFile(h);
  }
}

TEST_F(ArchiveStreamTest, DamagedEntriesFailToOpen) {
  // Two entries: "s.bin" stored and "c.bin" compressed; their records are
  // patched to state sizes the archive cannot hold.
  std::vector<ArchiveWriterEntry> entries = {Entry("s.bin", NoisyBytes(100, 1), false),
                                             Entry("c.bin", RepetitiveText(3000), true)};
  // The image is built unscrambled so that record fields can be patched at plain offsets before
  // scrambling.
  const std::vector<uint8_t> good = BuildPlainArchiveImage(entries, ArchiveWriterOptions());
  // u32 reads a little-endian 32-bit value at a byte offset.
  auto u32 = [&](const std::vector<uint8_t> &b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
  };
  auto set32 = [](std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // The 32-bit values at bytes 12 and 16 added together give the start of the root's file records.
  const uint32_t fileTable = u32(good, 12) + u32(good, 16);
  // The root's records in order: s.bin (0), c.bin (44).
  const uint32_t stored = fileTable;
  // Records are 44 bytes apart. Judging by the cases, byte 32 of a record holds the data offset,
  // byte 36 the size (decoded size when compressed) and byte 40 the compressed size.
  const uint32_t packed = fileTable + 44;
  struct Case {
    const char *what;
    size_t at;
    uint32_t value;
    const char *path;
  };
  std::vector<Case> cases = {
      {"stored size past the file", stored + 36, 0x7FFFFFFF, "data/s.bin"},
      {"stored offset past the file", stored + 32, 0xFFFFFF00u, "data/s.bin"},
      {"compressed size past the file", packed + 40, 0x7FFFFFF0u, "data/c.bin"},
      {"compressed size below the LZ header", packed + 40, 5, "data/c.bin"},
      {"decoded size beyond what the codes can make", packed + 36, 0xFFFFFF00u, "data/c.bin"},
      {"decoded size unlike the stream's", packed + 36, 2999, "data/c.bin"},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> image = good;
    set32(image, c.at, c.value);
    // Scrambling from offset 0 with the default writer key matches what the reader undoes with
    // "quenbalmo".
    ArchiveWriterScramble(image, 0, ArchiveWriterKey(ArchiveWriterOptions()));
    ResetArchiveManager();
    SetArchiveExtension("dat");
    SetArchiveKeyString("quenbalmo");
    ASSERT_TRUE(WriteBytesFile("data.dat", image));
    // Each patched record must make the open fail. It must also leave no open file and no
    // reference on the archive.
    EXPECT_EQ(OpenDataFile(c.path, 0), 0) << c.what;
    EXPECT_EQ(CountOpenFiles(), 0) << c.what;
    EXPECT_EQ(GetArchiveReferenceCount(ArchiveNameFor("data").c_str()), 0) << c.what;
  }
  // A corrupt code stream inside: the LZ stream's own encoded size beyond its data.
  std::vector<uint8_t> image = good;
  const uint32_t dataArea = u32(good, 8);
  // The compressed entry's LZ stream starts at the data area plus the record's data offset.
  const uint32_t lzAt = dataArea + u32(good, packed + 32);
  // Bytes 4–7 of the LZ header hold the stream's encoded size. One more than the record's
  // compressed size points past the entry's data.
  set32(image, lzAt + 4, u32(good, packed + 40) + 1);
  ArchiveWriterScramble(image, 0, ArchiveWriterKey(ArchiveWriterOptions()));
  ResetArchiveManager();
  SetArchiveExtension("dat");
  SetArchiveKeyString("quenbalmo");
  ASSERT_TRUE(WriteBytesFile("data.dat", image));
  EXPECT_EQ(OpenDataFile("data/c.bin", 0), 0);
  // The stored entry in the same archive is unaffected and still reads back in full.
  EXPECT_EQ(ReadAll("data/s.bin"), std::string(entries[0].Data.begin(), entries[0].Data.end()));
}
