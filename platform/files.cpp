// Plain files and directory calls over the C library and POSIX. Reads are
// done at once, so a background read is complete when it returns and the
// idle test is always 1.
#include "platform/files.h"

#include <dirent.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A null Stream marks a closed slot that OpenPlainFile can reuse.
struct PlainFileEntry {
  FILE *Stream;
};

// Handles are index + 1, so 0 can mean that an open failed.
std::vector<PlainFileEntry> OpenFiles;   // handle = index + 1

// Holds the matches of one search, collected up front, and the position of the next match to
// return.
struct FindState {
  std::string Directory;               // resolved on-disk directory ("" = current)
  std::vector<std::string> Matches;    // sorted
  size_t Next;
};

// Closed searches leave a null slot, and FindFirstPlainFile reuses it.
std::vector<FindState *> FindStates;   // handle = index

// Returns null for 0, negative or out-of-range handles and for closed slots, so every file call
// below can reject a bad handle by testing this result.
FILE *StreamOf(PlainFile file) {
  if (file <= 0 || static_cast<size_t>(file) > OpenFiles.size()) return nullptr;
  return OpenFiles[file - 1].Stream;
}

// Folds ASCII letters only; bytes outside A-Z pass through unchanged.
char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares the folded bytes, with a shorter prefix sorting first; for example, "abc" against
// "ABCD" gives -1.
int CompareNoCase(const std::string &a, const std::string &b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(FoldCase(a[i]));
    unsigned char y = static_cast<unsigned char>(FoldCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

// Names equal apart from case are ordered by byte value ("B" before "b"), which gives the sort a
// fixed order.
bool NameOrder(const std::string &a, const std::string &b) {
  int c = CompareNoCase(a, b);
  return c != 0 ? c < 0 : a < b;
}

std::string WithSlashes(const char *path) {
  std::string s(path);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// An empty path stands for the current directory, as it does in every function here.
bool PathExists(const std::string &path) {
  struct stat st;
  return ::stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// The result includes "." and ".." whenever readdir returns them. A directory that cannot be
// opened gives an empty list.
std::vector<std::string> ListDirectory(const std::string &directory) {
  std::vector<std::string> names;
  DIR *dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return names;
  while (dirent *entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  std::sort(names.begin(), names.end(), NameOrder);
  return names;
}

// An empty base leaves the name relative, and a base of "/" gives "/name" without a doubled slash.
std::string JoinPath(const std::string &base, const std::string &name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// The on-disk spelling of a slash path; false when some component is missing.
bool ResolveSlashPath(const std::string &path, std::string *out) {
  if (PathExists(path)) {
    *out = path;
    return true;
  }
  // A leading slash is kept so that an absolute path stays absolute; repeated and trailing slashes
  // give empty parts, which are skipped.
  std::string resolved = (!path.empty() && path[0] == '/') ? "/" : "";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    std::string exact = JoinPath(resolved, part);
    // "." and "..", and any part that exists as spelled, are taken unchanged; only a missing part
    // is looked up by listing.
    if (part == "." || part == ".." || PathExists(exact)) {
      resolved = exact;
      continue;
    }
    bool found = false;
    // The first case-insensitive match in NameOrder wins; for example, "IMAGES" resolves to
    // "images" when that entry exists.
    for (const std::string &name : ListDirectory(resolved)) {
      if (CompareNoCase(name, part) == 0) {
        resolved = JoinPath(resolved, name);
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  *out = resolved;
  return true;
}

std::string ResolveOrKeep(const char *path) {
  std::string slash = WithSlashes(path);
  std::string resolved;
  return ResolveSlashPath(slash, &resolved) ? resolved : slash;
}

// "*" any run, "?" any one byte, other bytes case-insensitively equal.
bool MatchNoCase(const char *pattern, const char *name) {
  // After a mismatch, the last star is retried one name byte further on. For example, "*.TXT"
  // against "a.txt" retries until ".TXT" lines up with ".txt".
  const char *starPattern = nullptr;
  const char *starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern && FoldCase(*pattern) == FoldCase(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // Stars left at the end match nothing, so "abc*" matches "abc".
  return *pattern == 0;
}

void FillFindData(const std::string &directory, const std::string &name, FileFindData *out) {
  // Zeroes the output first, so a failed stat leaves just the name, reported as a file of size 0
  // with zero times.
  std::memset(out, 0, sizeof(*out));
  std::snprintf(out->Name, sizeof(out->Name), "%s", name.c_str());
  struct stat st;
  if (::stat(JoinPath(directory, name).c_str(), &st) != 0) return;
  out->IsDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
  out->Size = out->IsDirectory ? 0 : static_cast<uint64_t>(st.st_size);
  // Seconds are turned into ticks of 10000000 per second from an earlier origin;
  // FileTimeToLocalDateTime undoes this exactly. Sub-second parts are dropped.
  const uint64_t epochOffset = 11644473600ull;
  uint64_t changed = (static_cast<uint64_t>(st.st_ctim.tv_sec) + epochOffset) * 10000000ull;
  uint64_t written = (static_cast<uint64_t>(st.st_mtim.tv_sec) + epochOffset) * 10000000ull;
  // The creation time reported is the earlier of the status-change time and the modification time.
  FileTimeToLocalDateTime(std::min(changed, written), &out->CreationTime);
  FileTimeToLocalDateTime(written, &out->LastWriteTime);
}

}  // namespace

// Even when resolution fails, the path with forward slashes is written out, but -1 is returned. If
// the buffer is too small, it is left empty and -1 is returned.
int ResolvePathCase(const char *path, char *out, size_t outSize) {
  if (!path || !out || outSize == 0) return -1;
  std::string slash = WithSlashes(path);
  std::string resolved;
  bool found = ResolveSlashPath(slash, &resolved);
  const std::string &result = found ? resolved : slash;
  if (result.size() + 1 > outSize) {
    out[0] = 0;
    return -1;
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
  return found ? 0 : -1;
}

PlainFile OpenPlainFile(const char *path, int mode, int /*background*/) {
  // Only mode 0, reading, is accepted; the background flag has no effect, since the read happens
  // at once.
  if (!path || mode != 0) return 0;
  std::string resolved;
  if (!ResolveSlashPath(WithSlashes(path), &resolved)) return 0;
  struct stat st;
  if (::stat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  FILE *stream = std::fopen(resolved.c_str(), "rb");
  if (!stream) return 0;
  // The lowest free slot is reused, so the handle of a closed file can be given out again.
  for (size_t i = 0; i < OpenFiles.size(); ++i) {
    if (!OpenFiles[i].Stream) {
      OpenFiles[i].Stream = stream;
      return static_cast<PlainFile>(i + 1);
    }
  }
  OpenFiles.push_back({stream});
  return static_cast<PlainFile>(OpenFiles.size());
}

int ClosePlainFile(PlainFile file) {
  FILE *stream = StreamOf(file);
  if (!stream) return -1;
  std::fclose(stream);
  // Clearing the slot makes the old handle invalid for every later call.
  OpenFiles[file - 1].Stream = nullptr;
  return 0;
}

int64_t TellPlainFile(PlainFile file) {
  FILE *stream = StreamOf(file);
  return stream ? static_cast<int64_t>(::ftello(stream)) : -1;
}

int SeekPlainFile(PlainFile file, int64_t offset, int origin) {
  FILE *stream = StreamOf(file);
  if (!stream) return -1;
  // Origin 1 means the current position, 2 means the end, and any other value means the start.
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return ::fseeko(stream, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

size_t ReadPlainFile(void *buffer, size_t itemSize, size_t count, PlainFile file) {
  FILE *stream = StreamOf(file);
  if (!stream || !buffer || itemSize == 0) return 0;
  return std::fread(buffer, itemSize, count, stream);
}

int PlainFileAtEnd(PlainFile file) {
  FILE *stream = StreamOf(file);
  // feof is set only after a read has hit the end, so a file just positioned at its end still
  // gives 0.
  return stream ? (std::feof(stream) ? 1 : 0) : -1;
}

// Reads finish before they return, so an open file is always idle (1) and a bad handle gives -1. 0
// never occurs.
int PlainFileIsIdle(PlainFile file) {
  return StreamOf(file) ? 1 : -1;
}

int WaitPlainFileIdle(PlainFile file, int sleepMs) {
  while (PlainFileIsIdle(file) == 0) {
    if (sleepMs <= 0) {
      ::sched_yield();
    } else {
      // Splits the milliseconds into seconds and nanoseconds; for example, 1500 becomes {1,
      // 500000000}.
      struct timespec pause = {sleepMs / 1000, (sleepMs % 1000) * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
  }
  return 0;
}

int64_t PlainFileSize(PlainFile file) {
  FILE *stream = StreamOf(file);
  if (!stream) return -1;
  struct stat st;
  // Uses the size of the open descriptor, independent of the read position.
  if (::fstat(::fileno(stream), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int FindFirstPlainFile(const char *pattern, FileFindData *out) {
  if (!pattern || !out) return -1;
  std::string slash = WithSlashes(pattern);
  size_t cut = slash.rfind('/');
  std::string directory = cut == std::string::npos ? "" : slash.substr(0, cut == 0 ? 1 : cut);
  std::string namePattern = cut == std::string::npos ? slash : slash.substr(cut + 1);
  std::string resolved;
  if (!directory.empty() && !ResolveSlashPath(directory, &resolved)) return -1;
  auto *state = new FindState{resolved, {}, 0};
  // Matches come out in NameOrder because ListDirectory sorts them, and "." and ".." are included
  // if the pattern matches them.
  for (const std::string &name : ListDirectory(resolved)) {
    if (MatchNoCase(namePattern.c_str(), name.c_str())) state->Matches.push_back(name);
  }
  if (state->Matches.empty()) {
    delete state;
    return -1;
  }
  int handle = -1;
  for (size_t i = 0; i < FindStates.size() && handle < 0; ++i) {
    if (!FindStates[i]) handle = static_cast<int>(i);
  }
  if (handle < 0) {
    FindStates.push_back(nullptr);
    handle = static_cast<int>(FindStates.size() - 1);
  }
  FindStates[handle] = state;
  // The first match is returned through out; later calls to FindNextPlainFile continue from the
  // second.
  FindNextPlainFile(handle, out);
  return handle;
}

int FindNextPlainFile(int find, FileFindData *out) {
  if (find < 0 || static_cast<size_t>(find) >= FindStates.size() || !FindStates[find] || !out) return -1;
  FindState *state = FindStates[find];
  // Once the matches are used up this returns -1, but the handle stays allocated until
  // FindClosePlainFile.
  if (state->Next >= state->Matches.size()) return -1;
  FillFindData(state->Directory, state->Matches[state->Next++], out);
  return 0;
}

int FindClosePlainFile(int find) {
  // Closing an invalid or already closed handle also returns 0.
  if (find < 0 || static_cast<size_t>(find) >= FindStates.size() || !FindStates[find]) return 0;
  delete FindStates[find];
  FindStates[find] = nullptr;
  return 0;
}

int SetCurrentDirectoryPath(const char *path) {
  if (!path) return -1;
  // A path that cannot be resolved is tried as spelled, with forward slashes.
  return ::chdir(ResolveOrKeep(path).c_str()) == 0 ? 0 : -1;
}

int GetCurrentDirectoryPath(char *buffer, size_t size) {
  if (!buffer || size == 0) return -1;
  // On failure, such as a buffer too small for the path, the buffer is left as an empty string.
  if (!::getcwd(buffer, size)) {
    buffer[0] = 0;
    return -1;
  }
  return 0;
}

int PlainFileExists(const char *path) {
  if (!path) return 0;
  std::string resolved;
  if (!ResolveSlashPath(WithSlashes(path), &resolved)) return 0;
  struct stat st;
  return ::stat(resolved.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? 1 : 0;
}

int PlainDirectoryExists(const char *path) {
  if (!path) return 0;
  std::string resolved;
  if (!ResolveSlashPath(WithSlashes(path), &resolved)) return 0;
  struct stat st;
  return ::stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int CreateDirectoryPath(const char *path) {
  if (!path || !path[0]) return -1;
  // An existing directory counts as success.
  if (PlainDirectoryExists(path)) return 0;
  // The new folder goes into its parent as found on disk.
  std::string slash = WithSlashes(path);
  while (slash.size() > 1 && slash.back() == '/') slash.pop_back();
  // Trailing slashes are removed first, except for a lone "/", so that the last part is the name
  // to create.
  size_t cut = slash.rfind('/');
  std::string target = slash;
  if (cut != std::string::npos && cut > 0) {
    std::string parent;
    // Only the parent is resolved by case; if that fails, mkdir gets the path as given. Only the
    // last part is created, so a missing parent makes it fail.
    if (ResolveSlashPath(slash.substr(0, cut), &parent)) target = JoinPath(parent, slash.substr(cut + 1));
  }
  // The requested permissions are reduced by the process umask.
  return ::mkdir(target.c_str(), 0777) == 0 ? 0 : -1;
}

void FileTimeToLocalDateTime(uint64_t fileTime, LocalDateTime *out) {
  if (!out) return;
  *out = LocalDateTime{0, 0, 0, 0, 0, 0};
  const int64_t epochOffset = 11644473600ll;
  // Undoes the conversion in FillFindData: whole seconds from the tick count, moved back by the
  // same offset.
  time_t seconds = static_cast<time_t>(static_cast<int64_t>(fileTime / 10000000ull) - epochOffset);
  struct tm local;
  // If localtime_r fails, the output stays all zero.
  if (!::localtime_r(&seconds, &local)) return;
  *out = LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec};
}
