// Platform layer: the plain file layer under the data-file stream table, and
// directory calls. A path that does not exist as written is resolved
// component by component case-insensitively (data copied from a
// case-insensitive file system loads as it is). Both "/" and "\" separate
// path components.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/system.h"

// ---- plain files ----------------------------------------------------------
// A plain file handle (a small positive number); 0 is the failure value of open.
typedef int PlainFile;

// mode 0 = read only (the only mode the data-file layer uses; others fail).
// With the background flag reads may complete later: poll PlainFileIsIdle.
PlainFile OpenPlainFile(const char *path, int mode, int background);
int ClosePlainFile(PlainFile file);                           // 0, -1 for 0
int64_t TellPlainFile(PlainFile file);                        // -1 for 0
int SeekPlainFile(PlainFile file, int64_t offset, int origin); // origin 0 start, 1 current, 2 end; 0 / -1
// Reads count items of itemSize bytes at the current position; returns the
// number of whole items read (a short last item is still consumed).
size_t ReadPlainFile(void *buffer, size_t itemSize, size_t count, PlainFile file);
int PlainFileAtEnd(PlainFile file);                           // non-zero once a read went past the end
int PlainFileIsIdle(PlainFile file);                          // 1 when no read is pending
int64_t PlainFileSize(PlainFile file);                        // -1 for 0
// Waits until no read is pending, sleeping sleepMs between polls (0 = yield).
int WaitPlainFileIdle(PlainFile file, int sleepMs);

// ---- directory listing --------------------------------------------------
struct FileFindData {
  char Name[260];             // as written on disk
  int IsDirectory;
  uint64_t Size;
  LocalDateTime CreationTime;   // local date and time
  LocalDateTime LastWriteTime;
};
// pattern: a directory part and a name pattern ("*" any run, "?" any one
// byte, compared case-insensitively). The directory's entries ("." and ".."
// included) are listed sorted by name case-insensitively. Returns a find
// handle (>= 0) with the first match in out, or -1 when nothing matches.
int FindFirstPlainFile(const char *pattern, FileFindData *out);
int FindNextPlainFile(int find, FileFindData *out);          // 0, -1 when no further entry matches
int FindClosePlainFile(int find);                            // 0

// ---- current directory and existence -------------------------------------
int SetCurrentDirectoryPath(const char *path);               // 0, -1 on failure
int GetCurrentDirectoryPath(char *buffer, size_t size);      // 0, -1 when it does not fit
int PlainFileExists(const char *path);                       // 1 when a file (not a directory) is there
int PlainDirectoryExists(const char *path);                  // 1 when a directory is there
int CreateDirectoryPath(const char *path);                   // 0 made or already there, -1 on failure
// Writes the on-disk spelling of path into out: the path as written when it
// exists, else each component matched case-insensitively (the first match
// in name order). Returns 0 when found, -1 when not (out then holds the path
// with "\" turned into "/").
int ResolvePathCase(const char *path, char *out, size_t outSize);
// A Windows file time (100 ns units since 1601) as local date and time.
void FileTimeToLocalDateTime(uint64_t fileTime, LocalDateTime *out);
