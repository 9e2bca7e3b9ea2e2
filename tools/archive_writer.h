// Writes data archives for the tests: a tree of files, stored or LZ
// compressed, scrambled with a key string, in format versions 0 to 3.
// Written independently of the reader, so that a round trip checks both.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ArchiveWriterEntry {
  std::string Path;              // "graphic/effect/fade.bmp" (folders are implied)
  std::vector<uint8_t> Data;
  bool Compress = true;          // versions 2 and 3 only; ignored before
};

enum ArchiveWriterKeyMode {
  ArchiveWriterKeyString,        // derive from KeyString (null = no key string)
  ArchiveWriterFallbackKey,      // scramble with the fall-back byte as it is
};

struct ArchiveWriterOptions {
  int Version = 3;
  const char *KeyString = "quenbalmo";
  ArchiveWriterKeyMode KeyMode = ArchiveWriterKeyString;
  uint64_t CreationTime = 133000000000000000ull;    // Windows file times
  uint64_t SecondTime = 131000000000000000ull;      // the record's middle time, which readers skip
  uint64_t LastWriteTime = 133000000000000000ull;
};

// The 12 key bytes the writer scrambles with.
std::vector<uint8_t> ArchiveWriterKey(const ArchiveWriterOptions &options);
// Scrambles (or unscrambles) bytes that sit at fileOffset in the archive.
void ArchiveWriterScramble(std::vector<uint8_t> &bytes, size_t fileOffset, const std::vector<uint8_t> &key);

// A whole LZ stream (9-byte header and codes). The escape byte is the least
// frequent byte of the data unless forceEscape is 0..255.
std::vector<uint8_t> CompressArchiveLz(const uint8_t *data, size_t size, int forceEscape = -1);

// The unscrambled archive image, and the scrambled one.
std::vector<uint8_t> BuildPlainArchiveImage(const std::vector<ArchiveWriterEntry> &entries,
                                            const ArchiveWriterOptions &options);
std::vector<uint8_t> BuildArchiveImage(const std::vector<ArchiveWriterEntry> &entries,
                                       const ArchiveWriterOptions &options);
bool WriteArchiveFile(const std::string &path, const std::vector<ArchiveWriterEntry> &entries,
                      const ArchiveWriterOptions &options = ArchiveWriterOptions());
bool WriteBytesFile(const std::string &path, const std::vector<uint8_t> &bytes);
std::vector<uint8_t> BytesOf(const std::string &text);
