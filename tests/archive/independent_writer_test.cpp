// The reader against archives written by a second writer in another
// language (tools/archive_writer.py), which lays the archive out in another
// order and compresses with its own encoder: the reader and the C++ fixture
// writer cannot share one misreading of the format unnoticed. The test needs
// python3 (scripts/setup.sh installs it).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/archive/archive_test_util.h"

namespace {

std::string WriterScript() { return (std::filesystem::path(HVT_SOURCE_DIR) / "tools" / "archive_writer.py").string(); }

struct SourceFile {
  std::string Inner;   // path inside the archive
  std::string Bytes;
};

std::vector<SourceFile> Sources() {
  std::string noise = NoisyBytes(70000, 11);
  std::string everyByte;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  return {
      // A repeat 70000 bytes back: a three-byte distance.
      {"graphic/far.bin", noise + noise.substr(0, 300)},
      // Runs: distance 1 with lengths past the one-byte length field.
      {"graphic/effect/run.bin", std::string(10000, 'z') + "end" + std::string(40, 'q')},
      // Every byte value, the escape byte included, and text that repeats.
      {"sound/se/every.bin", everyByte + RepetitiveText(5000) + everyByte},
      {"top.txt", "top level, too short to pack"},
      {"empty.bin", ""},
      // A Shift-JIS name whose trail bytes include lower-case letters ("テスト").
      {"graphic/\x83\x65\x83\x58\x83\x67.bmp", RepetitiveText(700)},
  };
}

class IndependentWriterTest : public ArchiveFolderTest {
 protected:
  void WriteArchive(const std::string &options) {
    std::string command = "python3 '" + WriterScript() + "' data.dat " + options;
    int n = 0;
    for (const SourceFile &source : Sources()) {
      std::string local = "source" + std::to_string(n++) + ".bin";
      WriteLoose(local, source.Bytes);
      command += " '" + source.Inner + "=" + local + "'";
    }
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ResetArchiveManager();
    EnableArchiveAccess(1);
    SetArchiveExtension(ArchiveExtensionDefault);
  }
};

TEST_F(IndependentWriterTest, EveryVersionAndKeyReadsBackByteForByte) {
  struct Case {
    const char *Options;
    const char *ReaderKey;
  };
  const Case cases[] = {
      {"--version 0", "quenbalmo"},
      {"--version 1", "quenbalmo"},
      {"--version 2", "quenbalmo"},
      {"--version 3", "quenbalmo"},
      {"--version 3 --store-all", "quenbalmo"},
      {"--version 2 --fallback-key", "quenbalmo"},   // opened with the fall-back key
      {"--version 3 --key abcdefghijkl", "abcdefghijklmnop"},   // twelve characters kept
  };
  for (const Case &c : cases) {
    WriteArchive(c.Options);
    SetArchiveKeyString(c.ReaderKey);
    for (const SourceFile &source : Sources()) {
      std::string path = "data/" + source.Inner;
      EXPECT_EQ(GetDataFileSize(path.c_str()), static_cast<int64_t>(source.Bytes.size()))
          << c.Options << " " << path;
      EXPECT_TRUE(ReadAll(path.c_str()) == source.Bytes) << c.Options << " " << path;
    }
    // Names are matched upper-cased; a folder or a missing name is no file.
    EXPECT_TRUE(ReadAll("data/GRAPHIC/EFFECT/RUN.BIN") == Sources()[1].Bytes) << c.Options;
    EXPECT_EQ(ReadAll("data/graphic/effect"), "<missing>") << c.Options;
    EXPECT_EQ(ReadAll("data/graphic/nope/far.bin"), "<missing>") << c.Options;
  }
}

// The same archive read with the wrong key string opens with neither key.
TEST_F(IndependentWriterTest, AnotherKeyStringDoesNotOpen) {
  WriteArchive("--version 3 --key abcdefghijkl");
  SetArchiveKeyString("quenbalmo");
  EXPECT_EQ(ReadAll("data/top.txt"), "<missing>");
}

}  // namespace
