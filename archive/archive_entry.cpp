// Reading one file out of an open archive: stored entries are read on
// demand, compressed ones decoded whole when they are opened.
#include <cstdlib>
#include <cstring>

#include "archive/archive_stream.h"

namespace {

// An entry counts as stored when the archive is older than version 2 or its compressed size holds
// the stored mark. ReadArchiveFileRecord sets that mark on every old-version record, so both tests
// agree for old archives.
bool IsStored(const ArchiveRecord *archive, const ArchiveFileRecord &file) {
  return archive->Header.Version < 2 || file.CompressedSize == ArchiveStoredMark;
}

// All sums are done in 64 bits, so 32-bit header fields cannot wrap. The subtraction runs only
// after start <= size holds, so it cannot underflow either.
bool FitsInArchive(const ArchiveRecord *archive, uint64_t dataOffset, uint64_t length) {
  uint64_t start = static_cast<uint64_t>(archive->Header.DataAreaOffset) + dataOffset;
  uint64_t size = static_cast<uint64_t>(archive->FileSize);
  return start <= size && length <= size - start;
}

// Gives the absolute file offset of a byte position inside the entry. This is also the offset the
// scramble key is aligned to.
uint64_t EntryFileOffset(const ArchiveEntryCursor *cursor, uint64_t position) {
  return static_cast<uint64_t>(cursor->Archive->Header.DataAreaOffset) + cursor->File.DataOffset + position;
}

// Requests raw (still scrambled) bytes at a file offset; returns the bytes read.
size_t RequestRawRead(ArchiveRecord *archive, uint64_t offset, uint8_t *buffer, size_t length) {
  PlainFile file = archive->File;
  // The seek is skipped when the file already sits at offset. If a needed seek fails, nothing is
  // read and 0 is returned.
  if (TellPlainFile(file) != static_cast<int64_t>(offset) && SeekPlainFile(file, static_cast<int64_t>(offset), 0) != 0) {
    return 0;
  }
  return ReadPlainFile(buffer, 1, length, file);
}

// Unscrambles and decodes the compressed bytes into Data; on damage the
// entry reads as zeros of its stated size.
void DecodePending(ArchiveEntryCursor *cursor, uint8_t *compressed, size_t length, uint64_t offset) {
  // The key phase comes from the absolute file offset, so these bytes unscramble the same way a
  // direct read of them would.
  XorArchiveBytes(length, compressed, offset, cursor->Archive->Key);
  // A failed decode clears all of Data instead of leaving partial output behind.
  if (DecodeArchiveLz(compressed, length, cursor->Data, cursor->File.Size) < 0) {
    std::memset(cursor->Data, 0, cursor->File.Size);
  }
}

}  // namespace

// Finishes the work left by OpenArchiveEntry (kind 1, a scrambled compressed copy) or by
// ReadArchiveEntry (kind 2, scrambled bytes already in the caller's buffer). With wait set, it
// blocks until the file is idle. Without it, it returns 0 while the file is busy. It returns 1
// once nothing is pending.
int CompleteEntryRead(ArchiveEntryCursor *cursor, int wait) {
  if (cursor->PendingKind == 0) return 1;
  PlainFile file = cursor->Archive->File;
  if (wait) {
    WaitPlainFileIdle(file, 1);
  } else if (PlainFileIsIdle(file) == 0) {
    return 0;
  }
  // Kind 1 owns PendingBuffer and frees it after decoding into Data. Kind 2 only unscrambles the
  // caller's buffer in place.
  if (cursor->PendingKind == 1) {
    DecodePending(cursor, cursor->PendingBuffer, cursor->PendingLength, static_cast<uint64_t>(cursor->PendingOffset));
    std::free(cursor->PendingBuffer);
    cursor->PendingBuffer = nullptr;
  } else {
    XorArchiveBytes(cursor->PendingLength, cursor->PendingDestination, static_cast<uint64_t>(cursor->PendingOffset),
                    cursor->Archive->Key);
  }
  // Clearing the pending fields makes any later call return 1 at once.
  cursor->PendingKind = 0;
  cursor->PendingDestination = nullptr;
  cursor->PendingLength = 0;
  return 1;
}

// Returns 0 with the cursor set, or -1 with the cursor zeroed. Stored entries get no Data and are
// read on demand. Compressed entries are decoded into Data here, or, in background mode, left
// pending until CompleteEntryRead runs.
int OpenArchiveEntry(ArchiveEntryCursor *cursor, ArchiveRecord *archive, const char *insidePath, int background) {
  std::memset(cursor, 0, sizeof(*cursor));
  while (CompleteArchiveFileRead(archive) == 0) WaitPlainFileIdle(archive->File, 0);
  ArchiveFileRecord file;
  if (FindArchiveFileRecord(insidePath, archive, &file) != 0) return -1;
  cursor->Archive = archive;
  cursor->File = file;
  cursor->Background = background ? 1 : 0;
  // Stored data only needs its Size bytes to lie inside the file.
  if (IsStored(archive, file)) {
    if (!FitsInArchive(archive, file.DataOffset, file.Size)) return -1;
    return 0;
  }
  // A compressed entry cannot stand for more than its code bytes could make.
  uint64_t codeBytes = file.CompressedSize >= ArchiveLzHeaderSize ? file.CompressedSize - ArchiveLzHeaderSize : 0;
  // Example: a CompressedSize of 9 leaves zero code bytes, so any nonzero Size is refused. A
  // CompressedSize of 19 allows up to 10 × 2049 = 20490 bytes.
  if (file.CompressedSize < ArchiveLzHeaderSize || !FitsInArchive(archive, file.DataOffset, file.CompressedSize) ||
      file.Size > codeBytes * ArchiveLzMaxOutputPerCodeByte) {
    return -1;
  }
  // At least one byte is allocated, so even an empty entry gets non-null Data and reads through
  // the decoded path.
  cursor->Data = static_cast<uint8_t *>(std::malloc(file.Size ? file.Size : 1));
  // Memory mode decodes straight from the unscrambled image. A decoded size other than Size counts
  // as damage.
  if (cursor->Data && archive->ImageInMemory) {
    const uint8_t *stream = archive->Image + EntryFileOffset(cursor, 0);
    if (DecodeArchiveLz(stream, file.CompressedSize, cursor->Data, file.Size) == static_cast<int64_t>(file.Size)) return 0;
    CloseArchiveEntry(cursor);
    return -1;
  }
  uint8_t *compressed = static_cast<uint8_t *>(std::malloc(file.CompressedSize));
  if (!cursor->Data || !compressed) {
    std::free(compressed);
    CloseArchiveEntry(cursor);
    return -1;
  }
  uint64_t offset = EntryFileOffset(cursor, 0);
  size_t got = RequestRawRead(archive, offset, compressed, file.CompressedSize);
  if (got != file.CompressedSize) {
    std::free(compressed);
    CloseArchiveEntry(cursor);
    return -1;
  }
  // In background mode the compressed bytes stay scrambled. Every read, seek and close calls
  // CompleteEntryRead first, which decodes them before Data is used.
  if (background) {
    cursor->PendingKind = 1;
    cursor->PendingBuffer = compressed;
    cursor->PendingOffset = static_cast<int64_t>(offset);
    cursor->PendingLength = file.CompressedSize;
    return 0;
  }
  // Waits so the read has landed before the bytes are unscrambled.
  WaitPlainFileIdle(archive->File, 0);
  XorArchiveBytes(file.CompressedSize, compressed, offset, archive->Key);
  int64_t decoded = DecodeArchiveLz(compressed, file.CompressedSize, cursor->Data, file.Size);
  std::free(compressed);
  if (decoded != static_cast<int64_t>(file.Size)) {
    CloseArchiveEntry(cursor);
    return -1;
  }
  return 0;
}

// Returns the number of bytes copied, or 0 at the end. Pending work is completed first, so the
// buffer from the previous call is final before this one is touched.
int64_t ReadArchiveEntry(ArchiveEntryCursor *cursor, void *buffer, size_t count) {
  CompleteEntryRead(cursor, 1);
  if (cursor->EndFlag) return 0;
  int64_t size = cursor->File.Size;
  if (cursor->Position >= size) {
    cursor->EndFlag = 1;
    return 0;
  }
  size_t n = count;
  // n is clamped to the bytes left. Example: Size 100, Position 90 and count 50 give n = 10.
  if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - cursor->Position)) {
    n = static_cast<size_t>(size - cursor->Position);
  }
  if (n > 0 && !buffer) return 0;
  // Decoded entries copy from Data, and stored entries in memory mode copy from the image.
  // Otherwise the bytes are read from the file and then unscrambled.
  if (cursor->Data) {
    std::memcpy(buffer, cursor->Data + cursor->Position, n);
  } else if (cursor->Archive->ImageInMemory) {
    std::memcpy(buffer, cursor->Archive->Image + EntryFileOffset(cursor, static_cast<uint64_t>(cursor->Position)), n);
  } else {
    uint64_t offset = EntryFileOffset(cursor, static_cast<uint64_t>(cursor->Position));
    uint8_t *out = static_cast<uint8_t *>(buffer);
    size_t got = RequestRawRead(cursor->Archive, offset, out, n);
    if (got < n) std::memset(out + got, 0, n - got);   // the archive shrank under us
    // In background mode the buffer holds scrambled bytes until the next CompleteEntryRead on this
    // cursor unscrambles them.
    if (cursor->Background) {
      cursor->PendingKind = 2;
      cursor->PendingOffset = static_cast<int64_t>(offset);
      cursor->PendingDestination = out;
      cursor->PendingLength = got;
    } else {
      WaitPlainFileIdle(cursor->Archive->File, 0);
      XorArchiveBytes(got, out, offset, cursor->Archive->Key);
    }
  }
  cursor->Position += static_cast<int64_t>(n);
  cursor->EndFlag = 0;
  return static_cast<int64_t>(n);
}

// Origin 0 is the start, 1 the current position and 2 the end. The target is clamped to [0, Size],
// so the seek always returns 0. On overflow, a positive offset goes to the end and anything else
// to 0. Example: Size 100, origin 2 and offset -30 give 70.
int SeekArchiveEntry(ArchiveEntryCursor *cursor, int64_t offset, int origin) {
  CompleteEntryRead(cursor, 1);
  int64_t size = cursor->File.Size;
  int64_t base = origin == 1 ? cursor->Position : origin == 2 ? size : 0;
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset > 0 ? size : 0;
  if (target < 0) target = 0;
  if (target > size) target = size;
  cursor->Position = target;
  cursor->EndFlag = 0;
  return 0;
}

// Pending work is finished before anything is freed. A cursor already zeroed has a null Archive,
// so it skips that step, and freeing its null pointers does nothing.
void CloseArchiveEntry(ArchiveEntryCursor *cursor) {
  if (cursor->Archive) CompleteEntryRead(cursor, 1);
  std::free(cursor->Data);
  std::free(cursor->PendingBuffer);
  std::memset(cursor, 0, sizeof(*cursor));
}
