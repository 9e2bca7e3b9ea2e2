// Opening archives of every version and key, finding records, and damaged
// archives that must not open (or whose entries must not open).
#include <cstring>

#include "archive/archive_format.h"
#include "tests/archive/archive_test_util.h"

namespace {

// Four entries, with stage001.dat stored uncompressed. The root ends up holding graphic/, stage/
// and top.txt, and x.bmp is 3000 bytes of text that compresses well.
std::vector<ArchiveWriterEntry> SmallTree() {
  return {
      Entry("graphic/effect/fade.bmp", "fade picture bytes"),
      Entry("graphic/x.bmp", RepetitiveText(3000)),
      Entry("stage/stage001.dat", NoisyBytes(500, 7), false),
      Entry("top.txt", "top level"),
  };
}

// Reads a little-endian value. The top byte is widened to uint32_t before the 24-bit shift, so a
// byte of 0x80 or more cannot overflow a signed int.
uint32_t GetU32(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Writes v little-endian, low byte first, matching GetU32.
void SetU32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes an unscrambled image scrambled with the game's key.
void WriteScrambled(const std::string &path, std::vector<uint8_t> image) {
  ArchiveWriterOptions options;
  // Damaged images are built unscrambled, so they are scrambled here from offset 0 with the
  // writer's default key, which is the form the reader expects on disk.
  ArchiveWriterScramble(image, 0, ArchiveWriterKey(options));
  ASSERT_TRUE(WriteBytesFile(path, image));
}

class ArchiveOpenTest : public ArchiveFolderTest {
 protected:
  ArchiveRecord Record{};
  // The record is closed before the base TearDown resets the archive manager and removes the
  // folder.
  void TearDown() override {
    CloseArchive(&Record);
    ArchiveFolderTest::TearDown();
  }
  // Closing first lets a test reopen files in a loop with the same Record. The default key matches
  // the one the writer uses.
  int Open(const char *path, const char *key = "quenbalmo") {
    CloseArchive(&Record);
    return OpenArchiveFile(&Record, path, key);
  }
  bool Finds(const char *path) {
    ArchiveFileRecord file;
    return FindArchiveFileRecord(path, &Record, &file) == 0;
  }
};

TEST_F(ArchiveOpenTest, EveryVersionOpensAndFindsItsRecords) {
  // Versions 0 and 1 use 40-byte file records and keep even the compressible x.bmp stored.
  // Versions 2 and 3 use 44-byte records and compress it.
  for (int version = 0; version <= 3; ++version) {
    ArchiveWriterOptions options;
    options.Version = version;
    ASSERT_TRUE(WriteArchiveFile("a.dat", SmallTree(), options));
    ASSERT_EQ(Open("a.dat"), 0) << "version " << version;
    EXPECT_EQ(Record.FileRecordSize, version < 2 ? 40u : 44u);
    ArchiveFileRecord file;
    ASSERT_EQ(FindArchiveFileRecord("GRAPHIC\\X.BMP", &Record, &file), 0);
    EXPECT_EQ(file.Size, 3000u);
    if (version < 2) { EXPECT_EQ(file.CompressedSize, ArchiveStoredMark); }
    else EXPECT_NE(file.CompressedSize, ArchiveStoredMark);
    EXPECT_TRUE(Finds("GRAPHIC\\EFFECT\\FADE.BMP"));
    EXPECT_TRUE(Finds("TOP.TXT"));
    EXPECT_TRUE(Finds("STAGE\\STAGE001.DAT"));
  }
}

// Lookups take upper-case, backslash-separated paths relative to the current directory. The failed
// lookups below must leave CurrentDirectory at 0.
TEST_F(ArchiveOpenTest, LookupRules) {
  ASSERT_TRUE(WriteArchiveFile("a.dat", SmallTree()));
  ASSERT_EQ(Open("a.dat"), 0);
  EXPECT_TRUE(Finds("graphic\\x.bmp"));         // matched upper-cased
  EXPECT_FALSE(Finds("GRAPHIC\\NOPE\\X.BMP"));  // missing folder
  EXPECT_FALSE(Finds("GRAPHIC\\X.BMP\\X.BMP")); // a file used as a folder
  EXPECT_FALSE(Finds("GRAPHIC"));               // a folder is not a file
  EXPECT_FALSE(Finds("GRAPHIC\\"));
  EXPECT_FALSE(Finds("X.BMP"));                 // only in its own folder
  EXPECT_EQ(Record.CurrentDirectory, 0u) << "the current directory is restored";

  // After a failed walk, last holds the component that could not be found.
  ArchiveSearchKey last;
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "GRAPHIC\\EFFECT", 1, &last), 0);
  EXPECT_TRUE(Finds("FADE.BMP"));
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "..", 1, &last), 0);
  EXPECT_TRUE(Finds("X.BMP"));
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "\\", 1, &last), 0);
  // ".." at the root fails with -1 rather than staying put.
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "..", 1, &last), -1) << "no parent above the root";
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "GRAPHIC\\NOPE\\DEEPER", 1, &last), -1);
  EXPECT_EQ(Record.CurrentDirectory, 0u) << "restored after a failed walk";
  EXPECT_EQ(std::memcmp(last.Name, "NOPE", 4), 0) << "the failing component is passed back";
  // A trailing backslash and a "." component are both accepted.
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "GRAPHIC\\", 1, &last), 0);
  EXPECT_EQ(ChangeArchiveDirectory(&Record, ".", 1, &last), 0);
  EXPECT_TRUE(Finds("X.BMP"));
  // A leading backslash starts from the root even while the current directory is GRAPHIC.
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "\\STAGE", 1, &last), 0);
  EXPECT_TRUE(Finds("STAGE001.DAT"));
}

// The ASCII tail matches in either case. The third lookup differs from the stored name only in its
// second byte and must fail, so the bytes of two-byte characters are compared as stored, not
// folded like the tail.
TEST_F(ArchiveOpenTest, TwoByteNamesAreComparedAsStored) {
  ASSERT_TRUE(WriteArchiveFile("a.dat", {Entry("\x83\x61\x83\x62/\x83\x41x.bmp", "sjis")}));
  ASSERT_EQ(Open("a.dat"), 0);
  EXPECT_TRUE(Finds("\x83\x61\x83\x62\\\x83\x41X.BMP"));
  EXPECT_TRUE(Finds("\x83\x61\x83\x62\\\x83\x41x.bmp"));
  EXPECT_FALSE(Finds("\x83\x41\x83\x62\\\x83\x41X.BMP"));
}

// An archive written with no key opens only when no key is given. The writer's key is refused
// because it is neither the key used nor the fall-back.
TEST_F(ArchiveOpenTest, KeysNoKeyAndFallback) {
  ArchiveWriterOptions noKey;
  noKey.KeyString = nullptr;
  ASSERT_TRUE(WriteArchiveFile("nokey.dat", SmallTree(), noKey));
  EXPECT_EQ(Open("nokey.dat", nullptr), 0);
  EXPECT_EQ(Open("nokey.dat", "quenbalmo"), -1) << "wrong key and not the fall-back";

  ArchiveWriterOptions fallback;
  fallback.KeyMode = ArchiveWriterFallbackKey;
  ASSERT_TRUE(WriteArchiveFile("fallback.dat", SmallTree(), fallback));
  // A fall-back archive opens with the ordinary key string, and the record then holds 12 copies of
  // ArchiveFallbackKeyByte as its key.
  ASSERT_EQ(Open("fallback.dat", "quenbalmo"), 0);
  EXPECT_EQ(std::vector<uint8_t>(Record.Key.Bytes, Record.Key.Bytes + 12),
            std::vector<uint8_t>(12, ArchiveFallbackKeyByte));
  EXPECT_TRUE(Finds("GRAPHIC\\EFFECT\\FADE.BMP"));
  // The entries' data is read with the fall-back key too, stored and compressed alike.
  const std::string stored = NoisyBytes(500, 7);
  const std::string packed = RepetitiveText(3000);
  // The pairs hold references to stored and packed, which outlive the loop, so the expected bytes
  // are not copied.
  for (const auto &[path, expected] : {std::pair<const char *, const std::string &>{"STAGE\\STAGE001.DAT", stored},
                                       std::pair<const char *, const std::string &>{"GRAPHIC\\X.BMP", packed}}) {
    ArchiveEntryCursor cursor;
    ASSERT_EQ(OpenArchiveEntry(&cursor, &Record, path, 0), 0) << path;
    std::string got(expected.size(), 0);
    // A read that asks for exactly the entry's size returns that byte count, for the stored entry
    // and the compressed one alike.
    EXPECT_EQ(ReadArchiveEntry(&cursor, got.data(), got.size()), static_cast<int64_t>(expected.size())) << path;
    EXPECT_EQ(got, expected) << path;
    CloseArchiveEntry(&cursor);
  }
  // The fall-back archive also opens when no key is given.
  ASSERT_EQ(Open("fallback.dat", nullptr), 0);

  ArchiveRecord second{};
  // A record already marked InUse is refused before the file is even looked at.
  second.InUse = 1;
  EXPECT_EQ(OpenArchiveFile(&second, "fallback.dat", nullptr), -1) << "a record in use is refused";
  EXPECT_EQ(Open("missing.dat"), -1);
}

TEST_F(ArchiveOpenTest, DamagedHeadersAndTablesDoNotOpen) {
  const std::vector<uint8_t> good = BuildPlainArchiveImage(SmallTree(), ArchiveWriterOptions());
  const uint32_t tableOffset = GetU32(good, 12);
  const uint32_t tableSize = GetU32(good, 4);
  struct Case {
    const char *what;
    // Header offsets used below: 0 magic and 2 version (16-bit), then 4 table size, 8 data area,
    // 12 table offset, 16 file-table offset and 20 directory-table offset (32-bit). The last two
    // are counted from the table block.
    size_t at;     // field offset; SIZE_MAX = truncate to `value` bytes
    uint32_t value;
    bool u16;
  };
  std::vector<Case> cases = {
      {"wrong magic", 0, 0x5845, true},
      {"version 4", 2, 4, true},
      {"table size beyond the file", 4, tableSize + 1, false},
      {"huge table size", 4, 0xFFFFFFF0u, false},
      {"table offset beyond the file", 12, 0xFFFFFF00u, false},
      {"data area beyond the file", 8, 0x7FFFFFFFu, false},
      {"file table outside the block", 16, tableSize + 4, false},
      {"directory table outside the block", 20, tableSize + 4, false},
      {"directory table with no room for the root", 20, tableSize - 8, false},
      {"truncated header", SIZE_MAX, 20, false},
      {"truncated table block", SIZE_MAX, tableOffset + tableSize - 1, false},
      {"empty file", SIZE_MAX, 0, false},
  };
  // Each case starts from the good image and does one of three things: truncates it to value
  // bytes, writes a 16-bit field, or writes a 32-bit field.
  for (const Case &c : cases) {
    std::vector<uint8_t> image = good;
    if (c.at == SIZE_MAX) {
      image.resize(c.value);
    } else if (c.u16) {
      image[c.at] = static_cast<uint8_t>(c.value);
      image[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
    } else {
      SetU32(image, c.at, c.value);
    }
    WriteScrambled("bad.dat", image);
    EXPECT_EQ(Open("bad.dat"), -1) << c.what;
    // A refused open must leave the record free, so the next Open in the loop starts clean.
    EXPECT_EQ(Record.InUse, 0) << c.what;
  }
  // The undamaged image written the same way does open, so each failure above comes from its
  // damage and not from the writing path.
  WriteScrambled("good.dat", good);
  EXPECT_EQ(Open("good.dat"), 0);
}

// These records damage only the tables, not the header. Each archive still opens, but the lookups
// through the damaged record must find nothing.
TEST_F(ArchiveOpenTest, DamagedRecordsFindNothingAndNeverReadOutside) {
  const std::vector<uint8_t> good = BuildPlainArchiveImage(SmallTree(), ArchiveWriterOptions());
  const uint32_t block = GetU32(good, 12);
  const uint32_t fileTable = block + GetU32(good, 16);
  const uint32_t dirTable = block + GetU32(good, 20);
  const uint32_t tableSize = GetU32(good, 4);
  struct Case {
    const char *what;
    size_t at;
    uint32_t value;
  };
  // The root's records are graphic/, stage/, top.txt (in that order).
  std::vector<Case> cases = {
      {"root's first record outside", dirTable + 12, 0xFFFFFFF0u},
      {"name offset outside the block", fileTable + 0, tableSize + 100},
      {"name offset at the block's end", fileTable + 0, tableSize - 2},
      {"folder's directory record outside", fileTable + 32, 0xFFFFFF00u},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> image = good;
    SetU32(image, c.at, c.value);
    WriteScrambled("bad.dat", image);
    ASSERT_EQ(Open("bad.dat"), 0) << c.what;
    EXPECT_FALSE(Finds("GRAPHIC\\X.BMP")) << c.what;
    EXPECT_FALSE(Finds("GRAPHIC\\EFFECT\\FADE.BMP")) << c.what;
  }
  // A count beyond the file table: the walk ends at the table's end.
  {
    std::vector<uint8_t> image = good;
    // A record count far past the file table still lets TOP.TXT be found, and a missing name still
    // fails, so the walk ends at the table's end.
    SetU32(image, dirTable + 8, 0x7FFFFFFF);
    WriteScrambled("bad.dat", image);
    ASSERT_EQ(Open("bad.dat"), 0);
    EXPECT_TRUE(Finds("TOP.TXT"));
    EXPECT_FALSE(Finds("MISSING.TXT"));
  }
  // A name entry whose length runs past the block.
  std::vector<uint8_t> image = good;
  // The first file record's name offset leads to its name entry, whose first two bytes are set to
  // 0xFF. This breaks only the GRAPHIC lookup, and TOP.TXT is still found.
  uint32_t nameOffset = GetU32(image, fileTable);
  image[block + nameOffset] = 0xFF;
  image[block + nameOffset + 1] = 0xFF;
  WriteScrambled("bad.dat", image);
  ASSERT_EQ(Open("bad.dat"), 0);
  EXPECT_FALSE(Finds("GRAPHIC\\X.BMP"));
  EXPECT_TRUE(Finds("TOP.TXT"));
}

TEST_F(ArchiveOpenTest, DirectoryLoopEndsWithThePath) {
  // graphic/'s directory record points back at the root: every walk is still
  // bounded by the path's components.
  const std::vector<uint8_t> good = BuildPlainArchiveImage(SmallTree(), ArchiveWriterOptions());
  const uint32_t block = GetU32(good, 12);
  const uint32_t fileTable = block + GetU32(good, 16);
  const uint32_t dirTable = block + GetU32(good, 20);
  std::vector<uint8_t> image = good;
  // With GRAPHIC leading back to the root, GRAPHIC\GRAPHIC\GRAPHIC\TOP.TXT resolves to the root's
  // TOP.TXT. X.BMP is no longer reachable, and each walk ends after three components.
  SetU32(image, fileTable + 32, 0);            // GRAPHIC -> root
  SetU32(image, dirTable + 4, 0);              // the root is its own parent
  WriteScrambled("loop.dat", image);
  ASSERT_EQ(Open("loop.dat"), 0);
  EXPECT_TRUE(Finds("GRAPHIC\\GRAPHIC\\GRAPHIC\\TOP.TXT"));
  EXPECT_FALSE(Finds("GRAPHIC\\X.BMP"));
  // The root has no parent even when its record names one.
  ArchiveSearchKey last;
  // ".." still fails at the root even though the root's own parent field now names the root.
  EXPECT_EQ(ChangeArchiveDirectory(&Record, "..", 1, &last), -1);
  EXPECT_EQ(Record.CurrentDirectory, 0u);
}

TEST_F(ArchiveOpenTest, MemoryModeServesEntriesFromTheImage) {
  std::string text = RepetitiveText(4000);
  std::string noise = NoisyBytes(300, 9);
  ASSERT_TRUE(WriteArchiveFile("m.dat", {Entry("a/text.txt", text, true), Entry("a/noise.bin", noise, false)}));
  // Both the foreground and the background load are checked. After CompleteArchiveFileRead returns
  // 1, the image is in memory and the file handle is 0.
  for (int background : {0, 1}) {
    CloseArchive(&Record);
    ASSERT_EQ(OpenArchiveInMemory(&Record, "m.dat", "quenbalmo", background), 0);
    EXPECT_EQ(Record.ImageInMemory, 1);
    EXPECT_EQ(CompleteArchiveFileRead(&Record), 1);
    EXPECT_EQ(Record.File, 0) << "the file is closed once the image is in";
    for (const auto &[path, expected] : {std::pair<const char *, const std::string &>{"A\\TEXT.TXT", text},
                                         std::pair<const char *, const std::string &>{"A\\NOISE.BIN", noise}}) {
      ArchiveEntryCursor cursor;
      ASSERT_EQ(OpenArchiveEntry(&cursor, &Record, path, 0), 0) << path;
      // The buffer is 10 bytes larger than the entry, and the read must still return only the
      // entry's size.
      std::string got(expected.size() + 10, 0);
      EXPECT_EQ(ReadArchiveEntry(&cursor, got.data(), got.size()), static_cast<int64_t>(expected.size()));
      got.resize(expected.size());
      EXPECT_EQ(got, expected) << path;
      CloseArchiveEntry(&cursor);
    }
  }
  CloseArchive(&Record);
  WriteLoose("junk.dat", "no archive");
  // A loose file that is not an archive is refused in memory mode as well.
  EXPECT_EQ(OpenArchiveInMemory(&Record, "junk.dat", "quenbalmo", 0), -1);
}

}  // namespace
