// The archive-aware stream set: settings, the archive and open-file tables,
// path lookup over the folder prefixes, and the file operations.
#include "archive/archive_stream.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/system.h"

// Keeps two global tables, one for open archives with reference counts and one for open files
// addressed by tagged handles, and routes each open either into an archive entry or to a plain
// platform file. StreamOpen turns the path into an absolute, upper-case path with backslashes.
// ResolveArchivePath then tries an archive named after each folder prefix, and AcquireArchive
// either shares an archive already open under that name or opens it into a free slot. Closing a
// file only lowers its archive's count, so archives at zero stay open until the table fills,
// ResetArchiveManager runs or ShutdownArchives is called. InstallStreamFunctions makes
// CurrentStreamFunctions one of the two built-in tables, following the lookup setting.
ArchiveSlot *ArchiveSlots[MaxArchiveSlots];
// Number of non-null entries in ArchiveSlots; OpenArchiveInSlot raises it and
// ReleaseUnusedArchives lowers it.
int ArchiveSlotCount;
OpenFileSlot *OpenFileSlots[MaxOpenFiles];
// Number of files StreamOpen has handed out that StreamClose has not yet closed.
int OpenFileCount;

namespace {

// Starts at 1, matching CurrentStreamFunctions, which starts as the archive-aware set.
int ArchiveLookupOn = 1;
// Left empty, ArchiveNameOf appends DXA instead.
char ArchiveExtension[ArchiveExtensionMax + 1];
// Non-zero only while ArchiveKeyText holds a non-empty key; at zero, OpenArchiveInSlot passes null
// instead of the text.
int ArchiveKeyFlag;
char ArchiveKeyText[ArchiveKeyStringMax + 1];

// The archive the last lookup found.
char CachedArchiveName[ArchiveNameMax + 1];
// A prefix length of 0 means nothing is cached; ResolveArchivePath tests only the length before it
// uses the cache.
int CachedArchiveSlot = -1;
size_t CachedPrefixLength;

// Turns a handle back into its open-file slot. All four tag bits must be set and the low 28 bits
// must be below MaxOpenFiles: 0xF0000005 gives slot 5, while 5 or 0x70000005 gives null. An
// in-range index whose slot is empty also gives null.
OpenFileSlot *SlotOfHandle(int handle) {
  uint32_t value = static_cast<uint32_t>(handle);
  if ((value & StreamHandleTag) != StreamHandleTag) return nullptr;
  uint32_t index = value & StreamHandleIndexMask;
  if (index >= MaxOpenFiles) return nullptr;
  return OpenFileSlots[index];
}

// Index 5 becomes 0xF0000005. With the top bit set the int is negative and never 0, so 0 stays
// free to mean failure.
int HandleOfIndex(int index) {
  return static_cast<int>(static_cast<uint32_t>(index) | StreamHandleTag);
}

// Forgets the last-found archive, so the next ResolveArchivePath does a full search.
void ClearCache() {
  CachedArchiveName[0] = 0;
  CachedArchiveSlot = -1;
  CachedPrefixLength = 0;
}

// Appends text upper-cased (a-z only; two-byte characters kept as they are).
void AppendUpper(std::string *out, const char *text, size_t length) {
  // Bytes are read unsigned so the lead-byte test and the a-z range work for values above 127.
  const uint8_t *p = reinterpret_cast<const uint8_t *>(text);
  for (size_t i = 0; i < length; ++i) {
    uint8_t c = p[i];
    // The byte after a lead byte is copied unchanged even if it falls in a-z, so a two-byte
    // character is never altered; a lead byte in the last position is treated as a single byte.
    if (IsShiftJisLeadByte(c) && i + 1 < length) {
      out->push_back(static_cast<char>(c));
      out->push_back(static_cast<char>(p[++i]));
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    out->push_back(static_cast<char>(c));
  }
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Appends the components of text to out ("\" before each), handling "." and "..".
void AppendComponents(std::string *out, const char *text) {
  // Example: "/work/./game/../data" on an empty out gives "\WORK\DATA". The "." is skipped and
  // ".." cuts back to the previous backslash.
  const char *p = text;
  while (*p) {
    while (IsSeparator(*p)) ++p;
    const char *start = p;
    while (*p && !IsSeparator(*p)) ++p;
    size_t length = static_cast<size_t>(p - start);
    // A zero length follows trailing separators, when p already sits on the terminator and the
    // outer loop then ends.
    if (length == 0 || (length == 1 && start[0] == '.')) continue;
    if (length == 2 && start[0] == '.' && start[1] == '.') {
      // rfind finds the backslash that opened the last component. With "\WORK" that backslash is
      // at 0, so out becomes empty, and any further ".." leaves it empty.
      size_t cut = out->rfind('\\');
      out->resize(cut == std::string::npos ? 0 : cut);   // the root itself stays
      continue;
    }
    out->push_back('\\');
    AppendUpper(out, start, length);
  }
}

std::string ArchiveNameOf(const std::string &prefix) {
  // Example: the prefix "\WORK\DATA" with no extension set gives "\WORK\DATA.DXA". A set extension
  // is used as stored, without being upper-cased.
  return prefix + "." + (ArchiveExtension[0] ? ArchiveExtension : "DXA");
}

// Opens the named archive into the given empty slot, passing the key text when a key is set, and
// returns the slot or -1. On failure the new slot is deleted and the table is left unchanged. A
// fresh slot starts with one reference, held by the caller.
int OpenArchiveInSlot(int index, const char *name) {
  auto *slot = new (std::nothrow) ArchiveSlot();
  if (!slot) return -1;
  if (OpenArchiveFile(&slot->Record, name, ArchiveKeyFlag ? ArchiveKeyText : nullptr) != 0) {
    delete slot;
    return -1;
  }
  slot->ReferenceCount = 1;
  std::strncpy(slot->Name, name, ArchiveNameMax);
  ArchiveSlots[index] = slot;
  ++ArchiveSlotCount;
  return index;
}

// Returns the lowest empty slot index, or -1 when all MaxOpenFiles slots are taken.
int TakeFreeFileSlot() {
  for (int i = 0; i < MaxOpenFiles; ++i) {
    if (!OpenFileSlots[i]) return i;
  }
  return -1;
}

// Deletes the slot's record only; closing its file or archive entry is up to the caller.
void FreeFileSlot(int index) {
  delete OpenFileSlots[index];
  OpenFileSlots[index] = nullptr;
}

}  // namespace

// ---- settings -------------------------------------------------------------------

int StoreArchiveExtension(const char *text) {
  // Accepts 1 to ArchiveExtensionMax characters and copies them with the terminator. Null, empty
  // or longer text clears the extension instead, and the call returns 0 in every case.
  size_t length = text ? std::strlen(text) : 0;
  if (length == 0 || length > ArchiveExtensionMax) {
    ArchiveExtension[0] = 0;
  } else {
    std::memcpy(ArchiveExtension, text, length + 1);
  }
  return 0;
}

int StoreArchiveKeyString(const char *text) {
  // An empty key string has nothing to repeat: it counts as none.
  if (!text || text[0] == 0) {
    ArchiveKeyFlag = 0;
    ArchiveKeyText[0] = 0;
    return 0;
  }
  ArchiveKeyFlag = 1;
  // strncpy writes no terminator when the text is ArchiveKeyStringMax characters or longer, so the
  // next line puts one in the last byte.
  std::strncpy(ArchiveKeyText, text, ArchiveKeyStringMax);
  ArchiveKeyText[ArchiveKeyStringMax] = 0;
  return 0;
}

// Acts only on a change of setting. If the table in use is still the built-in one for the old
// setting, the built-in one for the new setting replaces it; a table installed from outside stays
// in place.
int SetArchiveLookup(int flag) {
  int next = flag ? 1 : 0;
  if (next != ArchiveLookupOn) {
    // The check must use the old setting, so it runs before ArchiveLookupOn changes.
    int builtIn = IsBuiltInStreamSet(&CurrentStreamFunctions, ArchiveLookupOn);
    ArchiveLookupOn = next;
    if (builtIn) InstallStreamFunctions(nullptr);
  }
  return 0;
}

int GetArchiveLookup() {
  return ArchiveLookupOn;
}

// ---- archive table ----------------------------------------------------------------

int AcquireArchive(int slotHint, const char *name) {
  // The hint is tried first so a cached slot needs no search. It must still hold the same name,
  // since the slot may have been closed and reused.
  if (slotHint >= 0 && slotHint < MaxArchiveSlots && ArchiveSlots[slotHint] &&
      std::strcmp(ArchiveSlots[slotHint]->Name, name) == 0) {
    ++ArchiveSlots[slotHint]->ReferenceCount;
    return slotHint;
  }
  for (int i = 0; i < MaxArchiveSlots; ++i) {
    if (ArchiveSlots[i] && std::strcmp(ArchiveSlots[i]->Name, name) == 0) {
      ++ArchiveSlots[i]->ReferenceCount;
      return i;
    }
  }
  // A full table first closes the archives nobody references and is then checked again; the result
  // is -1 only when every slot is still in use.
  if (ArchiveSlotCount >= MaxArchiveSlots) ReleaseUnusedArchives();
  if (ArchiveSlotCount >= MaxArchiveSlots) return -1;
  for (int i = 0; i < MaxArchiveSlots; ++i) {
    if (!ArchiveSlots[i]) return OpenArchiveInSlot(i, name);
  }
  return -1;
}

// Only lowers the count, never below 0. The archive stays open, and can be reused by name, until
// ReleaseUnusedArchives closes it.
void ReleaseArchive(int slot) {
  if (slot < 0 || slot >= MaxArchiveSlots || !ArchiveSlots[slot]) return;
  if (ArchiveSlots[slot]->ReferenceCount > 0) --ArchiveSlots[slot]->ReferenceCount;
}

// Closes and frees each archive whose count is 0 and empties its slot.
void ReleaseUnusedArchives() {
  for (int i = 0; i < MaxArchiveSlots; ++i) {
    ArchiveSlot *slot = ArchiveSlots[i];
    if (!slot || slot->ReferenceCount > 0) continue;
    CloseArchive(&slot->Record);
    delete slot;
    ArchiveSlots[i] = nullptr;
    --ArchiveSlotCount;
  }
}

// ---- lookup -------------------------------------------------------------------------

int MakeFullUpperPath(const char *path, char *out, size_t size) {
  std::string result;
  // Only a path that starts with a separator skips the current directory: "/a/b/../c.txt" gives
  // "\A\C.TXT" whatever the current directory is.
  if (!IsSeparator(path[0])) {
    // Relative: below the current directory ("/" stands where a drive would).
    char current[4096];
    if (GetCurrentDirectoryPath(current, sizeof(current)) != 0) return -1;
    AppendComponents(&result, current);
  }
  AppendComponents(&result, path);
  // The size must include the terminator; on -1, out is left untouched.
  if (result.size() + 1 > size) return -1;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return 0;
}

// Also writes the rest of the path after the archive's folder into insidePath. The caller must
// release the reference this adds.
int ResolveArchivePath(const char *path, char *insidePath, size_t insideSize) {
  char full[4096];
  if (MakeFullUpperPath(path, full, sizeof(full)) != 0) return -1;
  size_t fullLength = std::strlen(full);

  // The cache applies only when the full path starts with the cached folder followed by a
  // backslash: a cached "\WORK\DATA" matches "\WORK\DATA\X.BMP" but not "\WORK\DATABASE\X.BMP".
  // The first CachedPrefixLength characters of CachedArchiveName are that folder, since the name
  // is the folder plus the extension.
  if (CachedPrefixLength > 0 && fullLength > CachedPrefixLength &&
      std::strncmp(full, CachedArchiveName, CachedPrefixLength) == 0 && full[CachedPrefixLength] == '\\') {
    // On a cache hit no other folder is tried, and the result is -1 if this archive can no longer
    // be acquired.
    int slot = AcquireArchive(CachedArchiveSlot, CachedArchiveName);
    if (slot < 0) return -1;
    const char *rest = full + CachedPrefixLength + 1;
    // An inside path that does not fit gives back the reference just taken before failing.
    if (std::strlen(rest) + 1 > insideSize) {
      ReleaseArchive(slot);
      return -1;
    }
    std::strcpy(insidePath, rest);
    return slot;
  }

  // Outermost folder first; the root is skipped and the file name never tried.
  for (size_t cut = 1; cut < fullLength; ++cut) {
    // Each backslash after position 0 ends a folder prefix. For "\WORK\DATA\X.BMP" the tries are
    // "\WORK.DXA" and then "\WORK\DATA.DXA".
    if (full[cut] != '\\') continue;
    std::string name = ArchiveNameOf(std::string(full, cut));
    // Later prefixes are only longer, so once one name is too long no later one can fit.
    if (name.size() > ArchiveNameMax) break;
    int slot = AcquireArchive(-1, name.c_str());
    // A name that cannot be opened as an archive means this folder has none, and the search moves
    // on to the next deeper folder.
    if (slot < 0) continue;
    const char *rest = full + cut + 1;
    if (std::strlen(rest) + 1 > insideSize) {
      ReleaseArchive(slot);
      return -1;
    }
    std::strcpy(insidePath, rest);
    // Remembers the find for the next call. The reference taken here belongs to the caller, not to
    // the cache.
    std::memcpy(CachedArchiveName, name.c_str(), name.size() + 1);
    CachedArchiveSlot = slot;
    CachedPrefixLength = cut;
    return slot;
  }
  return -1;
}

// ---- the archive-aware operations ------------------------------------------------------

int StreamOpen(const char *path, int mode, int background) {
  // 0 is the failure result on every path through this function.
  if (!path) return 0;
  // The count is checked before looking for a free slot.
  if (OpenFileCount >= MaxOpenFiles) {
    WriteLogFormat("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  int index = TakeFreeFileSlot();
  if (index < 0) return 0;
  auto *slot = new (std::nothrow) OpenFileSlot();
  if (!slot) {
    WriteLogFormat("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  // The slot goes into the table before the path is resolved, so each failure below can free it
  // with FreeFileSlot.
  OpenFileSlots[index] = slot;
  char inside[4096];
  // The archive reference taken here belongs to the open file, and StreamClose gives it back.
  int archive = ResolveArchivePath(path, inside, sizeof(inside));
  if (archive < 0) {
    // With no archive for any folder, the path is opened as given rather than in its converted
    // form.
    slot->File = OpenPlainFile(path, mode, background);
    if (!slot->File) {
      FreeFileSlot(index);
      return 0;
    }
  } else {
    slot->InArchive = 1;
    slot->ArchiveIndex = archive;
    if (OpenArchiveEntry(&slot->Cursor, &ArchiveSlots[archive]->Record, inside, background) != 0) {
      // No fall-back to a loose file once an archive was found.
      ReleaseArchive(archive);
      FreeFileSlot(index);
      return 0;
    }
  }
  // Only a successful open is counted.
  ++OpenFileCount;
  return HandleOfIndex(index);
}

// Gives back the archive reference and closes the entry or the plain file, then frees the slot
// named by the handle's low bits and lowers the count. Returns -1 for a handle that names no open
// slot.
int StreamClose(int handle) {
  OpenFileSlot *slot = SlotOfHandle(handle);
  if (!slot) return -1;
  if (slot->InArchive) {
    ReleaseArchive(slot->ArchiveIndex);
    CloseArchiveEntry(&slot->Cursor);
  } else {
    ClosePlainFile(slot->File);
  }
  FreeFileSlot(static_cast<int>(static_cast<uint32_t>(handle) & StreamHandleIndexMask));
  --OpenFileCount;
  return 0;
}

int64_t StreamTell(int handle) {
  OpenFileSlot *slot = SlotOfHandle(handle);
  if (!slot) return -1;
  if (!slot->InArchive) return TellPlainFile(slot->File);
  // A wait argument of 1 lets a pending background read finish first, so Position includes it.
  CompleteEntryRead(&slot->Cursor, 1);
  return slot->Cursor.Position;
}

int StreamSeek(int handle, int64_t offset, int origin) {
  OpenFileSlot *slot = SlotOfHandle(handle);
  if (!slot) return -1;
  if (!slot->InArchive) return SeekPlainFile(slot->File, offset, origin);
  return SeekArchiveEntry(&slot->Cursor, offset, origin);
}

int64_t StreamRead(void *buffer, size_t itemSize, size_t itemCount, int handle) {
  OpenFileSlot *slot = SlotOfHandle(handle);
  if (!slot) return -1;
  // A plain file returns whatever ReadPlainFile reports, while an archive entry returns a byte
  // count.
  if (!slot->InArchive) return static_cast<int64_t>(ReadPlainFile(buffer, itemSize, itemCount, slot->File));
  size_t bytes;
  // An overflowing product is clamped to SIZE_MAX, which leaves ReadArchiveEntry to limit the
  // read.
  if (__builtin_mul_overflow(itemSize, itemCount, &bytes)) bytes = SIZE_MAX;
  return ReadArchiveEntry(&slot->Cursor, buffer, bytes);
}

int StreamAtEnd(int handle) {
  OpenFileSlot *slot = SlotOfHandle(handle);
  if (!slot) return -1;
  if (!slot->InArchive) return PlainFileAtEnd(slot->File);
  CompleteEntryRead(&slot->Cursor, 1);
  // A set end flag is reported as -1 and a clear one as 0.
  return slot->Cursor.EndFlag ? -1 : 0;
}

int StreamIsIdle(int handle) {
  OpenFileSlot *slot = SlotOfHandle(handle);
  if (!slot) return -1;
  if (!slot->InArchive) return PlainFileIsIdle(slot->File);
  // With a wait argument of 0 this returns at once: 1 when no background read is pending, 0 while
  // one still runs.
  return CompleteEntryRead(&slot->Cursor, 0);
}

int StreamSetCurrentDirectory(const char *path) {
  SetCurrentDirectoryPath(path);
  return 0;
}

int StreamGetCurrentDirectory(char *buffer) {
  // The buffer is taken as 256 bytes, the size the table's contract gives for this operation; the
  // result is always 0.
  GetCurrentDirectoryPath(buffer, 256);
  return 0;
}

// ---- the plain set: the platform's own file operations --------------------------------

namespace {

int PlainStreamOpen(const char *path, int mode, int background) {
  return OpenPlainFile(path, mode, background);
}
int PlainStreamClose(int handle) {
  return ClosePlainFile(handle);
}
int64_t PlainStreamTell(int handle) {
  return TellPlainFile(handle);
}
int PlainStreamSeek(int handle, int64_t offset, int origin) {
  return SeekPlainFile(handle, offset, origin);
}
int64_t PlainStreamRead(void *buffer, size_t itemSize, size_t itemCount, int handle) {
  return static_cast<int64_t>(ReadPlainFile(buffer, itemSize, itemCount, handle));
}
int PlainStreamAtEnd(int handle) {
  return PlainFileAtEnd(handle);
}
int PlainStreamIsIdle(int handle) {
  return PlainFileIsIdle(handle);
}
int PlainStreamFindFirst(const char *pattern, FileFindData *out) {
  return FindFirstPlainFile(pattern, out);
}
int PlainStreamFindNext(int find, FileFindData *out) {
  return FindNextPlainFile(find, out);
}
int PlainStreamFindClose(int find) {
  return FindClosePlainFile(find);
}

}  // namespace

// The initializers follow the field order of StreamFunctionTable, from Open to FindClose. The
// directory functions are shared with the archive-aware set.
const StreamFunctionTable PlainStreamFunctions = {
    PlainStreamOpen,   PlainStreamClose,          PlainStreamTell,           PlainStreamSeek,
    PlainStreamRead,   PlainStreamAtEnd,          PlainStreamIsIdle,         StreamSetCurrentDirectory,
    StreamGetCurrentDirectory, PlainStreamFindFirst, PlainStreamFindNext, PlainStreamFindClose,
};

const StreamFunctionTable ArchiveStreamFunctions = {
    StreamOpen, StreamClose, StreamTell, StreamSeek, StreamRead, StreamAtEnd, StreamIsIdle,
    StreamSetCurrentDirectory, StreamGetCurrentDirectory, StreamFindFirst, StreamFindNext, StreamFindClose,
};

// Starts as the archive-aware set, in line with ArchiveLookupOn starting at 1.
StreamFunctionTable CurrentStreamFunctions = ArchiveStreamFunctions;

// A null table selects the built-in set for the current lookup setting; any other table is copied
// in whole.
void InstallStreamFunctions(const StreamFunctionTable *table) {
  if (table) {
    CurrentStreamFunctions = *table;
  } else {
    CurrentStreamFunctions = ArchiveLookupOn ? ArchiveStreamFunctions : PlainStreamFunctions;
  }
}

// Compares all twelve function pointers byte for byte, so a copy of a built-in set counts as
// built-in.
int IsBuiltInStreamSet(const StreamFunctionTable *table, int lookupSetting) {
  const StreamFunctionTable &builtIn = lookupSetting ? ArchiveStreamFunctions : PlainStreamFunctions;
  return std::memcmp(table, &builtIn, sizeof(builtIn)) == 0 ? 1 : 0;
}

// ---- start and end ------------------------------------------------------------------------

int ResetArchiveManager() {
  // Each open file is closed first so it gives back its archive references before the counts are
  // forced to 0.
  for (int i = 0; i < MaxOpenFiles; ++i) {
    if (OpenFileSlots[i]) StreamClose(HandleOfIndex(i));
  }
  ReleaseAllArchiveFinds();
  // Forcing every count to 0 makes the next call close every archive, including those that finds
  // still used.
  for (int i = 0; i < MaxArchiveSlots; ++i) {
    if (ArchiveSlots[i]) ArchiveSlots[i]->ReferenceCount = 0;
  }
  ReleaseUnusedArchives();
  // Both counters are set to 0 even though the closes above have already lowered them.
  OpenFileCount = 0;
  ArchiveSlotCount = 0;
  ArchiveExtension[0] = 0;
  ArchiveKeyFlag = 0;
  ArchiveKeyText[0] = 0;
  ClearCache();
  InstallStreamFunctions(nullptr);
  return 0;
}

int ShutdownArchives() {
  // Archives still referenced by an open file or find stay open.
  ReleaseUnusedArchives();
  return 0;
}

int CountOpenArchives() {
  return ArchiveSlotCount;
}

int CountOpenFiles() {
  return OpenFileCount;
}

// The name must match exactly as stored, that is, the upper-case folder path plus the extension.
int GetArchiveReferenceCount(const char *name) {
  for (int i = 0; i < MaxArchiveSlots; ++i) {
    if (ArchiveSlots[i] && std::strcmp(ArchiveSlots[i]->Name, name) == 0) return ArchiveSlots[i]->ReferenceCount;
  }
  return -1;
}
