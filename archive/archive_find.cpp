// File search through the stream table: inside an archive the entries of one
// directory are listed ("." and ".." first) and matched against the name
// pattern; without an archive the platform's own search is used.
#include <cstring>

#include "archive/archive_stream.h"

namespace {

// Sets the size of the fixed find table. Handles are indexes into Finds.
enum { MaxFinds = 64 };

// Holds one open search. InArchive decides whether PlainFind or the archive fields are the ones in
// use.
struct FindSlot {
  int InUse;
  int InArchive;
  int PlainFind;             // the platform's find handle
  int ArchiveIndex;
  uint32_t Directory;        // the listed directory record
  uint32_t NextEntry;        // 0 ".", 1 "..", 2 + i the directory's records
  char NamePattern[260];
};

// A zeroed slot is free. StreamFindFirst takes the lowest free index.
FindSlot Finds[MaxFinds];

// Returns null for a handle that is out of range or not in use.
FindSlot *FindOfHandle(int find) {
  if (find < 0 || find >= MaxFinds || !Finds[find].InUse) return nullptr;
  return &Finds[find];
}

// Upper-cases ASCII letters and steps over both bytes of a Shift JIS character, so a trail byte
// that falls in 'a'–'z' is never changed.
void UpperInPlace(char *text) {
  for (uint8_t *p = reinterpret_cast<uint8_t *>(text); *p; ++p) {
    if (IsShiftJisLeadByte(*p) && p[1]) {
      ++p;
      continue;
    }
    if (*p >= 'a' && *p <= 'z') *p = static_cast<uint8_t>(*p - 'a' + 'A');
  }
}

void FillDotEntry(const char *name, FileFindData *out) {
  std::memset(out, 0, sizeof(*out));
  std::strcpy(out->Name, name);
  out->IsDirectory = 1;
}

// Fills in the written name, the directory bit, the size and both times taken from the record.
void FillRecordEntry(const ArchiveRecord *archive, const ArchiveFileRecord &file, FileFindData *out) {
  std::memset(out, 0, sizeof(*out));
  CopyArchiveWrittenName(archive, file.NameOffset, out->Name, sizeof(out->Name));
  out->IsDirectory = (file.Attributes & ArchiveDirectoryAttribute) ? 1 : 0;
  out->Size = file.Size;
  FileTimeToLocalDateTime(file.CreationTime, &out->CreationTime);
  FileTimeToLocalDateTime(file.LastWriteTime, &out->LastWriteTime);
}

// The next listed entry of an archive find that matches its pattern.
int NextArchiveMatch(FindSlot *find, FileFindData *out) {
  ArchiveRecord *archive = &ArchiveSlots[find->ArchiveIndex]->Record;
  ArchiveDirectoryRecord dir;
  if (ReadArchiveDirectoryRecord(archive, find->Directory, &dir) != 0) return -1;
  for (;;) {
    // NextEntry advances before the match test, so a rejected position is never tried again.
    uint32_t entry = find->NextEntry++;
    if (entry == 0) {
      if (MatchWildcard(find->NamePattern, ".") == 0) {
        FillDotEntry(".", out);
        return 0;
      }
      continue;
    }
    if (entry == 1) {
      // ".." is listed only when the directory is not the root record at offset 0.
      if (find->Directory != 0 && MatchWildcard(find->NamePattern, "..") == 0) {
        FillDotEntry("..", out);
        return 0;
      }
      continue;
    }
    uint32_t index = entry - 2;
    // Once the index passes the last record, the search is exhausted and -1 is returned.
    if (index >= dir.RecordCount) return -1;
    // Example: FirstRecord 88, index 2 and a record size of 44 give 176. Offsets past 32 bits are
    // refused.
    uint64_t offset = dir.FirstRecord + static_cast<uint64_t>(index) * archive->FileRecordSize;
    ArchiveFileRecord file;
    if (offset > 0xFFFFFFFFull || ReadArchiveFileRecord(archive, static_cast<uint32_t>(offset), &file) != 0) {
      return -1;
    }
    const char *upper = GetArchiveUpperName(archive, file.NameOffset);
    // The pattern was upper-cased in StartArchiveFind and the stored upper-case name is used here,
    // so matching ignores ASCII case.
    if (upper && MatchWildcard(find->NamePattern, upper) == 0) {
      FillRecordEntry(archive, file, out);
      return 0;
    }
  }
}

// Sets up an archive find over the pattern's directory; -1 when it is missing.
int StartArchiveFind(FindSlot *find, int archiveIndex, const char *insidePattern) {
  char directory[4096];
  SplitDirectoryAndName(insidePattern, directory, sizeof(directory), find->NamePattern, sizeof(find->NamePattern));
  UpperInPlace(directory);
  UpperInPlace(find->NamePattern);
  ArchiveRecord *archive = &ArchiveSlots[archiveIndex]->Record;
  // The archive's current directory is borrowed to resolve the path, then put back, so the find
  // leaves it as it was.
  uint32_t start = archive->CurrentDirectory;
  if (directory[0] && ChangeArchiveDirectory(archive, directory, 1, nullptr) != 0) return -1;
  find->Directory = archive->CurrentDirectory;
  archive->CurrentDirectory = start;
  find->InArchive = 1;
  find->ArchiveIndex = archiveIndex;
  find->NextEntry = 0;
  return 0;
}

}  // namespace

// Returns a handle, or -1 for bad arguments, no free slot, or no first match. When the pattern
// lies in an archive, that archive is released again on failure, or later by StreamFindClose.
int StreamFindFirst(const char *pattern, FileFindData *out) {
  if (!pattern || !out) return -1;
  int handle = -1;
  for (int i = 0; i < MaxFinds && handle < 0; ++i) {
    if (!Finds[i].InUse) handle = i;
  }
  if (handle < 0) return -1;
  FindSlot *find = &Finds[handle];
  std::memset(find, 0, sizeof(*find));
  char inside[4096];
  int archive = ResolveArchivePath(pattern, inside, sizeof(inside));
  if (archive < 0) {
    find->PlainFind = FindFirstPlainFile(pattern, out);
    if (find->PlainFind < 0) return -1;
    // InUse is set only after success, so a failed start leaves the slot free.
    find->InUse = 1;
    return handle;
  }
  // The first match is fetched here, because StreamFindFirst itself returns it.
  if (StartArchiveFind(find, archive, inside) != 0 || NextArchiveMatch(find, out) != 0) {
    ReleaseArchive(archive);
    std::memset(find, 0, sizeof(*find));
    return -1;
  }
  find->InUse = 1;
  return handle;
}

int StreamFindNext(int findHandle, FileFindData *out) {
  FindSlot *find = FindOfHandle(findHandle);
  if (!find || !out) return -1;
  if (!find->InArchive) return FindNextPlainFile(find->PlainFind, out);
  return NextArchiveMatch(find, out);
}

// An unknown handle also returns 0.
int StreamFindClose(int findHandle) {
  FindSlot *find = FindOfHandle(findHandle);
  if (!find) return 0;
  if (find->InArchive) {
    ReleaseArchive(find->ArchiveIndex);
  } else {
    FindClosePlainFile(find->PlainFind);
  }
  std::memset(find, 0, sizeof(*find));
  return 0;
}

// Closes every open find, which releases their archives or platform handles.
void ReleaseAllArchiveFinds() {
  for (int i = 0; i < MaxFinds; ++i) {
    if (Finds[i].InUse) StreamFindClose(i);
  }
}
