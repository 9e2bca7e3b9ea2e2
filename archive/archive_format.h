// Archive files: a scrambled header and table block (names, file records,
// directory records) and a data area of stored or LZ-compressed files.
// Pure data handling over a read-only plain file; every failure is a return
// value and nothing is logged here. Every offset taken from the file is
// checked against the table block or the file before it is used, so a
// damaged archive fails to open or finds nothing, never reads out of bounds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/files.h"

// ---- key ------------------------------------------------------------------
enum { ArchiveKeyLength = 12, ArchiveKeyStringMax = 12 };
// Every key byte is this value before the per-position operations when no
// key string is set.
inline constexpr uint8_t ArchiveNoKeyByte = 0xAA;
// Used as it is, 12 times, when the header does not unscramble with the
// derived key: archives written without scrambling open with it.
inline constexpr uint8_t ArchiveFallbackKeyByte = 0x00;
inline constexpr uint16_t ArchiveMagic = 0x5844;   // "DX"
inline constexpr uint16_t ArchiveVersionMax = 3;
inline constexpr uint32_t ArchiveStoredMark = 0xFFFFFFFFu;
inline constexpr uint32_t ArchiveRootParent = 0xFFFFFFFFu;
inline constexpr uint32_t ArchiveDirectoryAttribute = 0x10;
enum { ArchiveHeaderSize = 24, ArchiveDirectoryRecordSize = 16, ArchiveLzHeaderSize = 9 };

struct ArchiveKey {
  uint8_t Bytes[ArchiveKeyLength];
};

struct ArchiveHeader {
  uint16_t Magic;
  uint16_t Version;
  uint32_t TableSize;
  uint32_t DataAreaOffset;
  uint32_t TableOffset;
  uint32_t FileTableOffset;        // from the start of the table block
  uint32_t DirectoryTableOffset;   // from the start of the table block
};

// A file record as read from the file table.
struct ArchiveFileRecord {
  uint32_t RecordOffset;     // where it sits in the file table
  uint32_t NameOffset;
  uint32_t Attributes;
  uint64_t CreationTime;
  uint64_t LastWriteTime;
  uint32_t DataOffset;       // files: from the data area; directories: directory record offset
  uint32_t Size;
  uint32_t CompressedSize;   // ArchiveStoredMark for stored data (always, before version 2)
};

struct ArchiveDirectoryRecord {
  uint32_t Parent;           // ArchiveRootParent for the root
  uint32_t RecordCount;
  uint32_t FirstRecord;      // offset in the file table
};

enum { ArchiveSearchNameMax = 1024 };
struct ArchiveSearchKey {
  uint8_t Name[ArchiveSearchNameMax + 4];   // upper case, zero padded to whole words
  uint16_t Sum;
  uint16_t Length;           // in 4-byte units
  int Valid;                 // 0 when the component was too long to match anything
};

struct ArchiveRecord {
  int InUse;
  ArchiveHeader Header;
  PlainFile File;            // file mode (memory mode: only while the image is read)
  int64_t FileSize;
  uint8_t *Image;            // memory mode: the whole archive, unscrambled once read
  int ImageInMemory;
  int ImageOwnedByCaller;    // such an image is scrambled back instead of freed
  int PendingImageRead;
  uint8_t *TableBlock;
  uint32_t FileRecordSize;   // 40 before version 2, else 44
  uint32_t CurrentDirectory; // offset of a directory record, 0 = the root
  ArchiveKey Key;
};

// ---- key and scrambled reads -------------------------------------------------
// key string: null for none; at most ArchiveKeyStringMax characters are used.
ArchiveKey BuildArchiveKey(const char *keyString);
void XorArchiveBytes(size_t count, uint8_t *buffer, uint64_t fileOffset, const ArchiveKey &key);
// Reads count bytes at fileOffset (-1: at the file's position), waits for the
// read and unscrambles them. Returns the bytes read.
size_t ReadArchiveBytes(int64_t fileOffset, PlainFile file, void *buffer, size_t count, const ArchiveKey &key);

// ---- opening ------------------------------------------------------------------
int OpenArchiveFile(ArchiveRecord *record, const char *archivePath, const char *keyString);   // 0 / -1
// Memory mode: the whole archive is read into memory (in the background when
// asked) and entries are served from there. The game itself uses file mode.
int OpenArchiveInMemory(ArchiveRecord *record, const char *archivePath, const char *keyString, int background);
int CompleteArchiveFileRead(ArchiveRecord *record);   // 1 done, 0 still reading
void CloseArchive(ArchiveRecord *record);

// ---- table access (all bounds-checked; -1 / 0 when out of the block) --------
int ReadArchiveFileRecord(const ArchiveRecord *record, uint32_t offset, ArchiveFileRecord *out);
int ReadArchiveDirectoryRecord(const ArchiveRecord *record, uint32_t offset, ArchiveDirectoryRecord *out);
// The upper-case name and the name as written of a name entry; null when the
// entry does not lie wholly inside the table block.
const char *GetArchiveUpperName(const ArchiveRecord *record, uint32_t nameOffset);
// Copies the name as written (zero-terminated, cut to size - 1); -1 when outside.
int CopyArchiveWrittenName(const ArchiveRecord *record, uint32_t nameOffset, char *out, size_t size);

// ---- names and directories -------------------------------------------------
// Builds the search key of the component at the start of text (up to a zero
// byte or a backslash); returns the bytes consumed.
size_t MakeNameSearchKey(const char *text, ArchiveSearchKey *key);
int NameEntryMatches(const ArchiveRecord *record, uint32_t nameOffset, const ArchiveSearchKey &key);
int EnterArchiveSubdirectory(ArchiveRecord *record, const ArchiveSearchKey &key);   // 0 / -1
int ChangeArchiveDirectory(ArchiveRecord *record, const char *path, int restore, ArchiveSearchKey *lastKey);
int FindArchiveFileRecord(const char *path, ArchiveRecord *record, ArchiveFileRecord *out);   // 0 / -1

// ---- LZ ---------------------------------------------------------------------
// Without output, returns the decoded size from the header. With output
// (capacity bytes), decodes and returns the decoded size; -1 for a stream
// that is damaged: shorter than it says, a code running past the input, a
// match reaching before the output or past the stated size, a decoded size
// above the capacity, or a match code whose low bits are 3.
int64_t DecodeArchiveLz(const uint8_t *stream, size_t streamSize, uint8_t *output, size_t capacity);
// The most output one code byte can stand for: a 4-byte match code of 8195 bytes.
inline constexpr uint64_t ArchiveLzMaxOutputPerCodeByte = 2049;

// ---- find helpers -------------------------------------------------------------
int MatchWildcard(const char *pattern, const char *name);   // 0 match, -1 no match
// Splits at the last "/", "\" or ":" (two-byte characters skipped whole).
void SplitDirectoryAndName(const char *path, char *directory, size_t directorySize, char *name, size_t nameSize);
int IsShiftJisLeadByte(uint8_t byte);
