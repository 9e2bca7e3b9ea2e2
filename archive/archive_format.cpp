// Archive key, opening and the in-memory tables.
#include "archive/archive_format.h"

#include <cstdlib>
#include <cstring>

namespace {

// Rotates within 8 bits. BuildArchiveKey uses counts of 3 and 4.
uint8_t RotateRight(uint8_t v, int n) {
  return static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}

uint8_t RotateLeft(uint8_t v, int n) {
  return static_cast<uint8_t>((v << n) | (v >> (8 - n)));
}

// Reads a little-endian value, whatever the host byte order.
uint16_t LoadU16(const uint8_t *p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t LoadU32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t LoadU64(const uint8_t *p) {
  return static_cast<uint64_t>(LoadU32(p)) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

// Reads the header fields in little-endian order at fixed offsets in the 24-byte header.
ArchiveHeader ParseHeader(const uint8_t *bytes) {
  ArchiveHeader h;
  h.Magic = LoadU16(bytes);
  h.Version = LoadU16(bytes + 2);
  h.TableSize = LoadU32(bytes + 4);
  h.DataAreaOffset = LoadU32(bytes + 8);
  h.TableOffset = LoadU32(bytes + 12);
  h.FileTableOffset = LoadU32(bytes + 16);
  h.DirectoryTableOffset = LoadU32(bytes + 20);
  return h;
}

// True when [offset, offset + length) lies inside a block of the given size.
bool InBlock(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Requires the table block to lie inside the file and both table offsets to lie inside the block.
// Single records are still checked as they are read.
bool HeaderFitsFile(const ArchiveHeader &h, int64_t fileSize) {
  uint64_t size = static_cast<uint64_t>(fileSize);
  return InBlock(h.TableOffset, h.TableSize, size) && h.DataAreaOffset <= size &&
         h.FileTableOffset <= h.TableSize && h.DirectoryTableOffset <= h.TableSize;
}

// Releases whatever was set up and zeroes the record so it reads as unused.
void FailOpen(ArchiveRecord *record) {
  if (record->File) ClosePlainFile(record->File);
  std::free(record->TableBlock);
  std::free(record->Image);
  std::memset(record, 0, sizeof(*record));
}

}  // namespace


// The lead-byte ranges are 0x81–0x9F and 0xE0–0xFC. Callers treat the byte after a lead byte as
// its trail.
int IsShiftJisLeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Repeats the key string, cut to 12 characters, across the 12 key bytes, then applies a fixed
// operation at each position. Example: "ab" first fills the bytes a, b, a, b and so on.
ArchiveKey BuildArchiveKey(const char *keyString) {
  ArchiveKey key;
  size_t length = keyString ? std::strlen(keyString) : 0;
  if (length > ArchiveKeyStringMax) length = ArchiveKeyStringMax;
  for (int i = 0; i < ArchiveKeyLength; ++i) {
    key.Bytes[i] = length ? static_cast<uint8_t>(keyString[i % length]) : ArchiveNoKeyByte;
  }
  uint8_t *k = key.Bytes;
  k[0] = static_cast<uint8_t>(~k[0]);
  k[1] = RotateRight(k[1], 4);
  k[2] ^= 0x8A;
  k[3] = static_cast<uint8_t>(~RotateRight(k[3], 4));
  k[4] = static_cast<uint8_t>(~k[4]);
  k[5] ^= 0xAC;
  k[6] = static_cast<uint8_t>(~k[6]);
  k[7] = static_cast<uint8_t>(~RotateRight(k[7], 3));
  k[8] = RotateLeft(k[8], 3);
  k[9] ^= 0x7F;
  k[10] = static_cast<uint8_t>(RotateRight(k[10], 4) ^ 0xD6);
  k[11] ^= 0xCC;
  return key;
}

// Scrambling is a XOR with the key byte at the absolute file offset mod 12. Applying it twice
// restores the bytes, and any slice can be handled alone if its offset is known. Example: offset
// 26 starts at key byte 2.
void XorArchiveBytes(size_t count, uint8_t *buffer, uint64_t fileOffset, const ArchiveKey &key) {
  size_t k = static_cast<size_t>(fileOffset % ArchiveKeyLength);
  size_t i = 0;
  // Walk to a key boundary, then whole 12-byte rounds.
  while (i < count && k != 0) {
    buffer[i++] ^= key.Bytes[k];
    k = (k + 1) % ArchiveKeyLength;
  }
  // i never exceeds count here, so count - i cannot underflow.
  while (count - i >= ArchiveKeyLength) {
    for (int j = 0; j < ArchiveKeyLength; ++j) buffer[i + j] ^= key.Bytes[j];
    i += ArchiveKeyLength;
  }
  // The tail starts at key byte 0, because i is now on a key boundary.
  for (int j = 0; i < count; ++j) buffer[i++] ^= key.Bytes[j];
}

// A negative fileOffset reads at the current position, and that position sets the key phase. The
// wait comes before the XOR so the bytes have arrived.
size_t ReadArchiveBytes(int64_t fileOffset, PlainFile file, void *buffer, size_t count, const ArchiveKey &key) {
  if (fileOffset < 0) {
    fileOffset = TellPlainFile(file);
    if (fileOffset < 0) return 0;
  } else if (TellPlainFile(file) != fileOffset && SeekPlainFile(file, fileOffset, 0) != 0) {
    return 0;
  }
  size_t got = ReadPlainFile(buffer, 1, count, file);
  WaitPlainFileIdle(file, 0);
  XorArchiveBytes(got, static_cast<uint8_t *>(buffer), static_cast<uint64_t>(fileOffset), key);
  return got;
}

// Opens the file and reads the header and the table block (both modes).
static int OpenArchiveTables(ArchiveRecord *record, const char *archivePath, const char *keyString) {
  // The record must not be in use. Every failure goes through FailOpen, so InUse is set only on
  // success.
  if (!record || record->InUse || !archivePath) return -1;
  std::memset(record, 0, sizeof(*record));
  record->File = OpenPlainFile(archivePath, 0, 0);
  if (!record->File) return -1;
  record->FileSize = PlainFileSize(record->File);
  if (record->FileSize < 0) {
    FailOpen(record);
    return -1;
  }

  uint8_t bytes[ArchiveHeaderSize];
  record->Key = BuildArchiveKey(keyString);
  if (ReadArchiveBytes(0, record->File, bytes, sizeof(bytes), record->Key) != sizeof(bytes)) {
    FailOpen(record);
    return -1;
  }
  ArchiveHeader header = ParseHeader(bytes);
  // A header that does not parse with the derived key is read again with the fallback key. The
  // result of that second read is left unchecked because the magic test below rejects it anyway.
  if (header.Magic != ArchiveMagic) {
    std::memset(record->Key.Bytes, ArchiveFallbackKeyByte, sizeof(record->Key.Bytes));
    ReadArchiveBytes(0, record->File, bytes, sizeof(bytes), record->Key);
    header = ParseHeader(bytes);
  }
  if (header.Magic != ArchiveMagic || header.Version > ArchiveVersionMax ||
      !HeaderFitsFile(header, record->FileSize)) {
    FailOpen(record);
    return -1;
  }
  record->Header = header;
  // From version 2 each record carries a 4-byte compressed size, which makes it 44 bytes instead
  // of 40.
  record->FileRecordSize = header.Version < 2 ? 40 : 44;
  record->TableBlock = static_cast<uint8_t *>(std::malloc(header.TableSize ? header.TableSize : 1));
  if (!record->TableBlock ||
      ReadArchiveBytes(header.TableOffset, record->File, record->TableBlock, header.TableSize, record->Key) !=
          header.TableSize) {
    FailOpen(record);
    return -1;
  }
  ArchiveDirectoryRecord root;
  // The root directory record at offset 0 must be readable, because lookups start from
  // CurrentDirectory 0.
  if (ReadArchiveDirectoryRecord(record, 0, &root) != 0) {
    FailOpen(record);
    return -1;
  }
  record->CurrentDirectory = 0;
  record->InUse = 1;
  return 0;
}

int OpenArchiveFile(ArchiveRecord *record, const char *archivePath, const char *keyString) {
  return OpenArchiveTables(record, archivePath, keyString);
}

// The image stays scrambled and the file stays open until CompleteArchiveFileRead runs. In
// background mode that happens from OpenArchiveEntry or CloseArchive.
int OpenArchiveInMemory(ArchiveRecord *record, const char *archivePath, const char *keyString, int background) {
  if (OpenArchiveTables(record, archivePath, keyString) != 0) return -1;
  size_t size = static_cast<size_t>(record->FileSize);
  record->Image = static_cast<uint8_t *>(std::malloc(size ? size : 1));
  if (!record->Image || SeekPlainFile(record->File, 0, 0) != 0 ||
      ReadPlainFile(record->Image, 1, size, record->File) != size) {
    FailOpen(record);
    return -1;
  }
  record->ImageInMemory = 1;
  record->PendingImageRead = 1;
  if (!background) {
    WaitPlainFileIdle(record->File, 0);
    CompleteArchiveFileRead(record);
  }
  return 0;
}

// Returns 1 when no image read is pending and 0 while the file is busy. Otherwise it unscrambles
// the whole image from offset 0 and closes the file, so memory mode keeps no file open.
int CompleteArchiveFileRead(ArchiveRecord *record) {
  if (!record->PendingImageRead) return 1;
  if (PlainFileIsIdle(record->File) == 0) return 0;
  XorArchiveBytes(static_cast<size_t>(record->FileSize), record->Image, 0, record->Key);
  ClosePlainFile(record->File);
  record->File = 0;
  record->PendingImageRead = 0;
  return 1;
}

void CloseArchive(ArchiveRecord *record) {
  if (!record || !record->InUse) return;
  while (CompleteArchiveFileRead(record) == 0) WaitPlainFileIdle(record->File, 0);
  if (record->File) ClosePlainFile(record->File);
  // An image owned by the caller is scrambled back rather than freed.
  if (record->Image && record->ImageOwnedByCaller) {
    XorArchiveBytes(static_cast<size_t>(record->FileSize), record->Image, 0, record->Key);
  } else {
    std::free(record->Image);
  }
  std::free(record->TableBlock);
  std::memset(record, 0, sizeof(*record));
}

// offset counts from the file table. The whole FileRecordSize must fit in the block, and the eight
// bytes at 16 are not read.
int ReadArchiveFileRecord(const ArchiveRecord *record, uint32_t offset, ArchiveFileRecord *out) {
  const ArchiveHeader &h = record->Header;
  uint64_t at = static_cast<uint64_t>(h.FileTableOffset) + offset;
  if (!InBlock(at, record->FileRecordSize, h.TableSize)) return -1;
  const uint8_t *p = record->TableBlock + at;
  out->RecordOffset = offset;
  out->NameOffset = LoadU32(p);
  out->Attributes = LoadU32(p + 4);
  out->CreationTime = LoadU64(p + 8);
  out->LastWriteTime = LoadU64(p + 24);
  out->DataOffset = LoadU32(p + 32);
  out->Size = LoadU32(p + 36);
  // Records before version 2 have no compressed size field, so they read as stored.
  out->CompressedSize = h.Version < 2 ? ArchiveStoredMark : LoadU32(p + 40);
  return 0;
}

// The first word of a directory record is not read.
int ReadArchiveDirectoryRecord(const ArchiveRecord *record, uint32_t offset, ArchiveDirectoryRecord *out) {
  const ArchiveHeader &h = record->Header;
  uint64_t at = static_cast<uint64_t>(h.DirectoryTableOffset) + offset;
  if (!InBlock(at, ArchiveDirectoryRecordSize, h.TableSize)) return -1;
  const uint8_t *p = record->TableBlock + at;
  out->Parent = LoadU32(p + 4);
  out->RecordCount = LoadU32(p + 8);
  out->FirstRecord = LoadU32(p + 12);
  return 0;
}

// A name entry holds a 16-bit word count, a 16-bit sum, the upper-case name padded to words × 4
// bytes, and then the written name. Example: 2 words put the upper-case name at +4 to +11 and the
// written name at +12. The zero-last-byte check makes the result end inside the block.
const char *GetArchiveUpperName(const ArchiveRecord *record, uint32_t nameOffset) {
  uint32_t size = record->Header.TableSize;
  if (!InBlock(nameOffset, 4, size)) return nullptr;
  uint32_t words = LoadU16(record->TableBlock + nameOffset);
  if (words == 0 || !InBlock(static_cast<uint64_t>(nameOffset) + 4, words * 4ull, size)) return nullptr;
  const uint8_t *name = record->TableBlock + nameOffset + 4;
  if (name[words * 4 - 1] != 0) return nullptr;   // padded names always end in a zero byte
  return reinterpret_cast<const char *>(name);
}

int CopyArchiveWrittenName(const ArchiveRecord *record, uint32_t nameOffset, char *out, size_t size) {
  if (size == 0 || !GetArchiveUpperName(record, nameOffset)) return -1;
  uint32_t words = LoadU16(record->TableBlock + nameOffset);
  uint64_t at = static_cast<uint64_t>(nameOffset) + 4 + words * 4ull;
  uint32_t blockSize = record->Header.TableSize;
  size_t n = 0;
  // Copying stops at a zero byte, at the end of the block, or at size - 1 bytes, so out is always
  // terminated.
  while (at + n < blockSize && record->TableBlock[at + n] != 0 && n + 1 < size) {
    out[n] = static_cast<char>(record->TableBlock[at + n]);
    ++n;
  }
  out[n] = 0;
  return 0;
}
