// The game's data-file calls, all made through the stream table in use.
#include "archive/data_file.h"

#include "archive/archive_stream.h"

// Wraps the archive settings and every data-file operation as calls through
// CurrentStreamFunctions, so each follows whichever table is installed. GetDataFileSize and
// ReadTextLine combine several table calls. ReadTextLine and ReadDataBytes busy-wait on IsIdle so
// that a background read has finished before the result is used.
int EnableArchiveAccess(int flag) {
  return SetArchiveLookup(flag);
}

int SetArchiveExtension(const char *text) {
  return StoreArchiveExtension(text);
}

int SetArchiveKeyString(const char *text) {
  return StoreArchiveKeyString(text);
}

int OpenDataFile(const char *path, int flag) {
  // Mode is always 0, and the flag is narrowed to 0 or 1 for the background argument.
  return CurrentStreamFunctions.Open(path, 0, flag ? 1 : 0);
}

int64_t GetDataFileSize(const char *path) {
  int handle = CurrentStreamFunctions.Open(path, 0, 0);
  // Valid handles are negative, so failure is tested against 0 only.
  if (handle == 0) return -1;
  // Origin 2 seeks to the end, so Tell then gives the size in bytes.
  CurrentStreamFunctions.Seek(handle, 0, 2);
  int64_t size = CurrentStreamFunctions.Tell(handle);
  CurrentStreamFunctions.Close(handle);
  return size;
}

int ReadDataFile(void *buffer, int size, int handle) {
  // A negative size is rejected here because the cast to size_t would make it huge.
  if (size < 0) return -1;
  return static_cast<int>(CurrentStreamFunctions.Read(buffer, static_cast<size_t>(size), 1, handle));
}

int CloseDataFile(int handle) {
  return CurrentStreamFunctions.Close(handle);
}

int ReadTextLine(char *buffer, int size, int handle) {
  if (!buffer || size <= 0) return -1;
  buffer[0] = 0;
  if (CurrentStreamFunctions.AtEnd(handle) != 0) return -1;
  int64_t start = CurrentStreamFunctions.Tell(handle);
  if (start < 0) return -1;
  // Reads up to size - 1 bytes, keeping one byte for the terminator. Example: "AB\r\nCD" gives got
  // 6; the scan finds "\n" at 3, so length becomes 2 and next 4, "AB" is returned and the file is
  // moved to start + 4.
  int64_t got = CurrentStreamFunctions.Read(buffer, 1, static_cast<size_t>(size - 1), handle);
  // Spins until no background read is pending, since the buffer may still be filling.
  while (CurrentStreamFunctions.IsIdle(handle) == 0) {
  }
  if (got <= 0) return -1;
  // The line ends at the first "\n" (a "\r" before it is dropped too);
  // two-byte characters are stepped over whole.
  int64_t length = got;
  int64_t next = got;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(buffer);
  for (int64_t i = 0; i < got; ++i) {
    if (IsShiftJisLeadByte(p[i]) && i + 1 < got) {
      ++i;
      continue;
    }
    if (p[i] == '\n') {
      length = (i > 0 && p[i - 1] == '\r') ? i - 1 : i;
      next = i + 1;
      break;
    }
  }
  // A "\r\n" cut by the buffer's end still ends the line.
  if (next == got && p[got - 1] == '\r') {
    char after = 0;
    // If the extra byte is not "\n", the seek below goes back to start + got, so that byte is read
    // again next time.
    if (CurrentStreamFunctions.Read(&after, 1, 1, handle) == 1 && after == '\n') {
      length = got - 1;
      next = got + 1;
    }
  }
  buffer[length] = 0;
  // Seeking from the start position puts back any bytes read past the line end.
  CurrentStreamFunctions.Seek(handle, start + next, 0);
  return static_cast<int>(length);
}

size_t ReadDataBytes(void *buffer, size_t count, int handle) {
  // An item size of 1 makes plain and archive reads both report bytes; a negative result becomes
  // 0.
  int64_t got = CurrentStreamFunctions.Read(buffer, 1, count, handle);
  while (CurrentStreamFunctions.IsIdle(handle) == 0) {
  }
  return got > 0 ? static_cast<size_t>(got) : 0;
}

int SeekDataFile(int handle, int64_t offset, int origin) {
  return CurrentStreamFunctions.Seek(handle, offset, origin);
}

int64_t TellDataFile(int handle) {
  return CurrentStreamFunctions.Tell(handle);
}

int IsDataFileAtEnd(int handle) {
  return CurrentStreamFunctions.AtEnd(handle);
}

int IsDataFileIdle(int handle) {
  return CurrentStreamFunctions.IsIdle(handle);
}
