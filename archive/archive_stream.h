// The stream table under every data-file read: twelve file operations, either
// the platform's plain set or the archive-aware set, which looks each path up
// in the archives named after its folders before opening it loose.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/archive_format.h"
#include "platform/files.h"

struct StreamFunctionTable {
  int (*Open)(const char *path, int mode, int background);   // handle, 0 on failure
  int (*Close)(int handle);
  int64_t (*Tell)(int handle);
  int (*Seek)(int handle, int64_t offset, int origin);
  int64_t (*Read)(void *buffer, size_t itemSize, size_t itemCount, int handle);
  int (*AtEnd)(int handle);
  int (*IsIdle)(int handle);
  int (*SetCurrentDirectory)(const char *path);
  int (*GetCurrentDirectory)(char *buffer);                   // 256 bytes
  int (*FindFirst)(const char *pattern, FileFindData *out);   // find handle or -1
  int (*FindNext)(int find, FileFindData *out);
  int (*FindClose)(int find);
};

enum { MaxArchiveSlots = 512, MaxOpenFiles = 512, ArchiveNameMax = 255, ArchiveExtensionMax = 63 };
inline constexpr uint32_t StreamHandleTag = 0xF0000000u;
inline constexpr uint32_t StreamHandleIndexMask = 0x0FFFFFFFu;

struct ArchiveSlot {
  int ReferenceCount;        // open files and finds using it, never below 0
  ArchiveRecord Record;
  char Name[ArchiveNameMax + 1];
};

struct ArchiveEntryCursor {
  ArchiveRecord *Archive;
  ArchiveFileRecord File;
  uint8_t *Data;             // compressed entries: the whole decoded file
  uint8_t *PendingBuffer;    // compressed bytes of a background read
  int EndFlag;
  int64_t Position;          // 0 .. size
  int Background;
  int PendingKind;           // 0 none, 1 compressed data, 2 a direct read
  int64_t PendingOffset;
  uint8_t *PendingDestination;
  size_t PendingLength;
};

struct OpenFileSlot {
  int InArchive;
  PlainFile File;            // plain files
  int ArchiveIndex;          // archive files
  ArchiveEntryCursor Cursor;
};

extern ArchiveSlot *ArchiveSlots[MaxArchiveSlots];
extern int ArchiveSlotCount;
extern OpenFileSlot *OpenFileSlots[MaxOpenFiles];
extern int OpenFileCount;

// The table in use (starts with the archive-aware set).
extern StreamFunctionTable CurrentStreamFunctions;
extern const StreamFunctionTable PlainStreamFunctions;
extern const StreamFunctionTable ArchiveStreamFunctions;

int SetArchiveLookup(int flag);
int GetArchiveLookup();
int StoreArchiveExtension(const char *text);
int StoreArchiveKeyString(const char *text);
void InstallStreamFunctions(const StreamFunctionTable *table);   // null: the built-in set of the setting
int IsBuiltInStreamSet(const StreamFunctionTable *table, int lookupSetting);

// ---- the archive-aware set ---------------------------------------------------
int StreamOpen(const char *path, int mode, int background);
int StreamClose(int handle);
int64_t StreamTell(int handle);
int StreamSeek(int handle, int64_t offset, int origin);
int64_t StreamRead(void *buffer, size_t itemSize, size_t itemCount, int handle);
int StreamAtEnd(int handle);
int StreamIsIdle(int handle);
int StreamSetCurrentDirectory(const char *path);
int StreamGetCurrentDirectory(char *buffer);
int StreamFindFirst(const char *pattern, FileFindData *out);
int StreamFindNext(int find, FileFindData *out);
int StreamFindClose(int find);

// ---- lookup ---------------------------------------------------------------------
// Absolute, upper-case path with backslashes. The root "/" stands where a
// drive would: "/work/game" + "data/x.bmp" gives "\WORK\GAME\DATA\X.BMP".
// Returns 0, -1 when it does not fit.
int MakeFullUpperPath(const char *path, char *out, size_t size);
// The archive slot that holds the path and the path inside it; -1 when no
// archive exists for any folder of the path. The slot's count is raised.
int ResolveArchivePath(const char *path, char *insidePath, size_t insideSize);
int AcquireArchive(int slotHint, const char *name);
void ReleaseArchive(int slot);
void ReleaseUnusedArchives();

// Entries of an open archive (the cursor starts at 0 with the end flag clear).
int OpenArchiveEntry(ArchiveEntryCursor *cursor, ArchiveRecord *archive, const char *insidePath, int background);
int64_t ReadArchiveEntry(ArchiveEntryCursor *cursor, void *buffer, size_t count);
int SeekArchiveEntry(ArchiveEntryCursor *cursor, int64_t offset, int origin);
int CompleteEntryRead(ArchiveEntryCursor *cursor, int wait);   // 1 nothing pending, 0 still reading
void CloseArchiveEntry(ArchiveEntryCursor *cursor);

// Closes every find still open (the manager's reset).
void ReleaseAllArchiveFinds();

// For tests and diagnostics.
int CountOpenArchives();
int CountOpenFiles();
int GetArchiveReferenceCount(const char *name);   // -1 when that archive is not open
