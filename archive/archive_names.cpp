// Names and directories inside an archive, and the find helpers.
#include <algorithm>
#include <cstring>

#include "archive/archive_format.h"

namespace {

uint16_t LoadU16(const uint8_t *p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t LoadU32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Searches the records of a directory for the first whose directory bit is
// `wantDirectory` and whose name matches; -1 when none. The length and sum
// word of each name entry is compared before the name itself; a record count
// larger than the table block holds ends at the block's end.
int FindInDirectory(const ArchiveRecord *record, uint32_t directory, const ArchiveSearchKey &key,
                    int wantDirectory, ArchiveFileRecord *out) {
  ArchiveDirectoryRecord dir;
  if (!key.Valid || ReadArchiveDirectoryRecord(record, directory, &dir) != 0) return -1;
  const uint32_t blockSize = record->Header.TableSize;
  const uint32_t recordSize = record->FileRecordSize;
  const uint64_t first = static_cast<uint64_t>(record->Header.FileTableOffset) + dir.FirstRecord;
  if (blockSize < 4 || first > blockSize) return -1;
  // The count is capped at the records that fit. Example: block 1000, first 120 and record size 44
  // give at most 19.
  const uint64_t count = std::min<uint64_t>(dir.RecordCount, (blockSize - first) / recordSize);
  // A name entry's first word holds the length in its low half and the sum in its high half, so
  // one compare rejects most names early.
  const uint32_t wanted = static_cast<uint32_t>(key.Length) | (static_cast<uint32_t>(key.Sum) << 16);
  const uint8_t *block = record->TableBlock;
  const uint8_t *p = block + first;
  for (uint64_t i = 0; i < count; ++i, p += recordSize) {
    uint32_t nameOffset = LoadU32(p);
    // blockSize >= 4 was checked above, so blockSize - 4 cannot wrap.
    if (nameOffset > blockSize - 4 || LoadU32(block + nameOffset) != wanted) continue;
    int isDirectory = (LoadU32(p + 4) & ArchiveDirectoryAttribute) ? 1 : 0;
    if (isDirectory != wantDirectory || !NameEntryMatches(record, nameOffset, key)) continue;
    // The offset passed on counts from the file table, as ReadArchiveFileRecord expects.
    return ReadArchiveFileRecord(record, static_cast<uint32_t>(dir.FirstRecord + i * recordSize), out);
  }
  return -1;
}

}  // namespace

// Only single-byte letters are upper-cased, and Shift JIS pairs are kept as they are. The sum
// covers every byte mod 65536. Length counts words and always leaves room for a zero byte: "ABC"
// gives 1 and "ABCD" gives 2. A name that is too long is still consumed whole but marked invalid.
size_t MakeNameSearchKey(const char *text, ArchiveSearchKey *key) {
  std::memset(key, 0, sizeof(*key));
  const uint8_t *p = reinterpret_cast<const uint8_t *>(text);
  size_t consumed = 0;
  size_t length = 0;
  uint32_t sum = 0;
  bool fits = true;
  while (p[consumed] != 0 && p[consumed] != '\\') {
    uint8_t b = p[consumed];
    // A lead byte followed by a zero byte counts as a single byte.
    int width = (IsShiftJisLeadByte(b) && p[consumed + 1] != 0) ? 2 : 1;
    for (int i = 0; i < width; ++i) {
      uint8_t c = p[consumed + i];
      if (width == 1 && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
      if (length < ArchiveSearchNameMax) {
        key->Name[length++] = c;
      } else {
        fits = false;
      }
      sum += c;
    }
    consumed += width;
  }
  key->Sum = static_cast<uint16_t>(sum);
  key->Length = static_cast<uint16_t>((length + 4) / 4);
  key->Valid = fits ? 1 : 0;
  return consumed;
}

// The length and sum words are checked first, then key.Length × 4 bytes including padding. That
// relies on MakeNameSearchKey zeroing the key first.
int NameEntryMatches(const ArchiveRecord *record, uint32_t nameOffset, const ArchiveSearchKey &key) {
  uint32_t size = record->Header.TableSize;
  if (nameOffset > size || size - nameOffset < 4) return 0;
  const uint8_t *entry = record->TableBlock + nameOffset;
  if (LoadU16(entry) != key.Length || LoadU16(entry + 2) != key.Sum) return 0;
  const char *name = GetArchiveUpperName(record, nameOffset);
  return name && std::memcmp(name, key.Name, key.Length * 4u) == 0 ? 1 : 0;
}

// CurrentDirectory changes only after the found directory record proves readable.
int EnterArchiveSubdirectory(ArchiveRecord *record, const ArchiveSearchKey &key) {
  ArchiveFileRecord found;
  if (FindInDirectory(record, record->CurrentDirectory, key, 1, &found) != 0) return -1;
  ArchiveDirectoryRecord dir;
  if (ReadArchiveDirectoryRecord(record, found.DataOffset, &dir) != 0) return -1;
  record->CurrentDirectory = found.DataOffset;
  return 0;
}

// Handles ".", "\\" (the root), "..", a single name, or a backslash path, where a leading
// backslash starts at the root. If a step fails, restore puts back the starting directory;
// otherwise the last directory reached stays current. lastKey receives the key of the last
// component tried.
int ChangeArchiveDirectory(ArchiveRecord *record, const char *path, int restore, ArchiveSearchKey *lastKey) {
  ArchiveSearchKey scratch;
  if (!lastKey) lastKey = &scratch;
  if (std::strcmp(path, ".") == 0) return 0;
  if (std::strcmp(path, "\\") == 0) {
    record->CurrentDirectory = 0;
    return 0;
  }
  if (std::strcmp(path, "..") == 0) {
    // The root (the record at offset 0) has no parent, whatever its parent field says.
    if (record->CurrentDirectory == 0) return -1;
    ArchiveDirectoryRecord dir;
    if (ReadArchiveDirectoryRecord(record, record->CurrentDirectory, &dir) != 0) return -1;
    if (dir.Parent == ArchiveRootParent) return -1;
    ArchiveDirectoryRecord parent;
    if (ReadArchiveDirectoryRecord(record, dir.Parent, &parent) != 0) return -1;
    record->CurrentDirectory = dir.Parent;
    return 0;
  }
  if (!std::strchr(path, '\\')) {
    MakeNameSearchKey(path, lastKey);
    return EnterArchiveSubdirectory(record, *lastKey);
  }
  uint32_t start = record->CurrentDirectory;
  const char *p = path;
  if (*p == '\\') {
    record->CurrentDirectory = 0;
    ++p;
  }
  while (*p) {
    p += MakeNameSearchKey(p, lastKey);
    if (EnterArchiveSubdirectory(record, *lastKey) != 0) {
      if (restore) record->CurrentDirectory = start;
      return -1;
    }
    // A trailing backslash is skipped, so "A\\B\\" enters A and then B.
    if (*p == '\\') ++p;
  }
  return 0;
}

// Every component but the last must be a directory. The last one is looked up as a non-directory.
// CurrentDirectory is restored on every path out. Example: "A\\B.TXT" enters A and then searches
// it for B.TXT.
int FindArchiveFileRecord(const char *path, ArchiveRecord *record, ArchiveFileRecord *out) {
  uint32_t start = record->CurrentDirectory;
  const char *p = path;
  int result = -1;
  ArchiveSearchKey key;
  for (;;) {
    size_t used = MakeNameSearchKey(p, &key);
    if (p[used] != '\\') break;
    // A directory component: it must be there.
    if (EnterArchiveSubdirectory(record, key) != 0) {
      record->CurrentDirectory = start;
      return -1;
    }
    p += used + 1;
  }
  result = FindInDirectory(record, record->CurrentDirectory, key, 0, out);
  record->CurrentDirectory = start;
  return result;
}

// Returns 0 on a match. '?' matches any single byte, and a Shift JIS pair must match both of its
// bytes. A '*' jumps to the first occurrence of the next pattern byte. Example: "*.TXT" against
// "A.TXT" jumps to the dot, then matches the rest.
int MatchWildcard(const char *pattern, const char *name) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(pattern);
  const uint8_t *n = reinterpret_cast<const uint8_t *>(name);
  for (;;) {
    if (*p == 0 && *n == 0) return 0;
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return 0;
      while (*n != 0 && *n != *p) ++n;   // first occurrence of the next byte, no backtracking
      if (*n == 0) return -1;
      continue;
    }
    if (*p == 0 || *n == 0) return -1;
    if (IsShiftJisLeadByte(*p)) {
      if (p[1] == 0 || n[0] != p[0] || n[1] != p[1]) return -1;
      p += 2;
      n += 2;
      continue;
    }
    if (*p != '?' && *p != *n) return -1;
    ++p;
    ++n;
  }
}

// Splits at the last separator. directory gets everything before it and name gets everything after
// it. Example: "DATA\\*.TXT" gives "DATA" and "*.TXT". Without a separator, directory is empty. A
// trail byte that equals a separator is not treated as one.
void SplitDirectoryAndName(const char *path, char *directory, size_t directorySize, char *name,
                           size_t nameSize) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(path);
  size_t cut = 0;       // start of the last component
  bool hasSeparator = false;
  for (size_t i = 0; p[i] != 0;) {
    if (IsShiftJisLeadByte(p[i]) && p[i + 1] != 0) {
      i += 2;
      continue;
    }
    if (p[i] == '/' || p[i] == '\\' || p[i] == ':') {
      cut = i + 1;
      hasSeparator = true;
    }
    ++i;
  }
  if (directory && directorySize) {
    // cut - 1 drops the separator itself from the directory part.
    size_t n = hasSeparator ? cut - 1 : 0;
    if (n >= directorySize) n = directorySize - 1;
    std::memcpy(directory, path, n);
    directory[n] = 0;
  }
  if (name && nameSize) {
    std::strncpy(name, path + cut, nameSize - 1);
    name[nameSize - 1] = 0;
  }
}
