// Fuzzes the archive reader: the input is an archive image (before
// scrambling; the "DX" magic is put in place so that the tables are reached)
// that is written as data.dat and read through the data-file calls: every
// entry of the root and of its folders is opened and read to its end, and the
// input is also decoded as a bare LZ stream.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_stream.h"
#include "archive/data_file.h"

namespace {

void ReadEntry(const std::string &path) {
  int handle = OpenDataFile(path.c_str(), 0);
  if (handle == 0) return;
  char buffer[4096];
  while (ReadDataBytes(buffer, sizeof(buffer), handle) > 0) {
  }
  SeekDataFile(handle, -7, 2);
  char line[64];
  ReadTextLine(line, sizeof(line), handle);
  CloseDataFile(handle);
}

void ReadFolder(const std::string &folder, int depth) {
  FileFindData data;
  int find = StreamFindFirst((folder + "/*").c_str(), &data);
  if (find < 0) return;
  int count = 0;
  do {
    std::string name = data.Name;
    if (name == "." || name == ".." || name.empty()) continue;
    if (data.IsDirectory) {
      if (depth < 2) ReadFolder(folder + "/" + name, depth + 1);
    } else {
      ReadEntry(folder + "/" + name);
    }
  } while (++count < 64 && StreamFindNext(find, &data) == 0);
  StreamFindClose(find);
}

// The scratch archive lives in a folder of its own; the fuzzer's working
// folder (corpus, artifacts) is left as it is.
char ScratchFolder[] = "/tmp/hvt_archive_fuzz_XXXXXX";

std::string Scratch(const char *name) {
  return std::string(ScratchFolder) + "/" + name;
}

void RemoveScratch() {
  std::remove(Scratch("data.dat").c_str());
  rmdir(ScratchFolder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!mkdtemp(ScratchFolder)) std::abort();
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (image.size() >= 2) {
    image[0] = 'D';
    image[1] = 'X';
  }
  ArchiveKey key = BuildArchiveKey(ArchiveKeyStringDefault);
  XorArchiveBytes(image.size(), image.data(), 0, key);
  FILE *file = std::fopen(Scratch("data.dat").c_str(), "wb");
  if (!file) std::abort();
  if (!image.empty()) std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);

  ResetArchiveManager();
  SetArchiveExtension(ArchiveExtensionDefault);
  SetArchiveKeyString(ArchiveKeyStringDefault);
  ReadFolder(Scratch("data"), 0);
  ReadEntry(Scratch("data/x"));
  ShutdownArchives();

  std::vector<uint8_t> out(1 << 16);
  DecodeArchiveLz(data, size, out.data(), out.size());
  return 0;
}
