// Shared by the archive tests: a fresh temporary folder per test with the
// archive manager reset to the game's settings.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_stream.h"
#include "archive/data_file.h"
#include "tools/archive_writer.h"

class ArchiveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hvt_archive_XXXXXX";
    char *made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    Folder = made;
    ASSERT_EQ(chdir(Folder.c_str()), 0);
    ResetArchiveManager();
    EnableArchiveAccess(1);
    InstallStreamFunctions(nullptr);
    SetArchiveExtension(ArchiveExtensionDefault);
    SetArchiveKeyString(ArchiveKeyStringDefault);
  }
  void TearDown() override {
    ResetArchiveManager();
    EnableArchiveAccess(1);
    if (chdir("/tmp") == 0) {
      std::string command = "rm -rf '" + Folder + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", Folder.c_str());
    }
  }

  static void MakeFolder(const std::string &path) { mkdir(path.c_str(), 0777); }
  static void WriteLoose(const std::string &path, const std::string &bytes) {
    ASSERT_TRUE(WriteBytesFile(path, BytesOf(bytes)));
  }
  // The whole file through the data-file calls; "<missing>" when it does not open.
  static std::string ReadAll(const char *path) {
    int handle = OpenDataFile(path, 0);
    if (handle == 0) return "<missing>";
    std::string out;
    char buffer[97];
    for (;;) {
      size_t got = ReadDataBytes(buffer, sizeof(buffer), handle);
      if (got == 0) break;
      out.append(buffer, got);
    }
    CloseDataFile(handle);
    return out;
  }
  // The normalised name the archive table knows an archive by.
  static std::string ArchiveNameFor(const char *prefix, const char *extension = "dat") {
    char full[4096];
    MakeFullUpperPath(prefix, full, sizeof(full));
    return std::string(full) + "." + extension;
  }

  std::string Folder;
};

inline ArchiveWriterEntry Entry(const std::string &path, const std::string &bytes, bool compress = true) {
  ArchiveWriterEntry e;
  e.Path = path;
  e.Data = BytesOf(bytes);
  e.Compress = compress;
  return e;
}

// Bytes that compress well and bytes that hardly compress.
inline std::string RepetitiveText(size_t size) {
  std::string out;
  const char *words[] = {"stage ", "boss ", "shot ", "effect ", "enemy\n"};
  for (size_t i = 0; out.size() < size; ++i) out += words[(i * 7 + i / 5) % 5];
  out.resize(size);
  return out;
}

inline std::string NoisyBytes(size_t size, uint32_t seed) {
  std::string out(size, 0);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<char>(seed >> 23);
  }
  return out;
}
