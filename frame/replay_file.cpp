// Replay files: the records of the working file "replay.cache", and moving it
// into and out of the zlib-compressed saved replays.
#include "frame/replay_file.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "frame/draw.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay_list.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/system.h"

// The compressors take no arguments. Callers open the source here and CodeIntoTarget opens the
// target; both are closed and reset to null after each run.
FILE *ReplaySourceFile = nullptr;
FILE *ReplayTargetFile = nullptr;

// ---- little-endian fields -------------------------------------------------

static void PutU32(unsigned char *&at, uint32_t value) {
  // Writes the least significant byte first and advances the caller's pointer. Example: 0x01020304
  // is written as 04 03 02 01.
  for (int i = 0; i < 4; i++) *at++ = static_cast<unsigned char>(value >> (8 * i));
}

// Reverses PutU32 and also advances the pointer, so successive calls read successive fields.
static uint32_t GetU32(const unsigned char *&at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; i++) value |= static_cast<uint32_t>(*at++) << (8 * i);
  return value;
}

// Stores the double's bit pattern as two little-endian words, low word first, so the eight bytes
// follow one fixed order whatever the host byte order.
static void PutF64(unsigned char *&at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(at, static_cast<uint32_t>(bits));
  PutU32(at, static_cast<uint32_t>(bits >> 32));
}

static double GetF64(const unsigned char *&at) {
  // The low word is read in its own statement because the two GetU32 calls must run in this order,
  // which a single expression could not guarantee.
  uint64_t low = GetU32(at);
  uint64_t bits = low | static_cast<uint64_t>(GetU32(at)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Fields are written in declaration order: two words, eight name bytes, then five words, 36 bytes
// in all.
void EncodeReplayHeader(const ReplayHeader &header, unsigned char out[ReplayHeaderSize]) {
  unsigned char *at = out;
  PutU32(at, header.Version);
  PutU32(at, header.FrameCount);
  std::memcpy(at, header.PlayerName, sizeof header.PlayerName);
  at += sizeof header.PlayerName;
  PutU32(at, header.DateCode);
  PutU32(at, header.TimeOfDay);
  PutU32(at, header.PlayTimeMs);
  PutU32(at, header.LastBlock);
  PutU32(at, header.CharacterMode);
}

void DecodeReplayHeader(const unsigned char in[ReplayHeaderSize], ReplayHeader *header) {
  const unsigned char *at = in;
  header->Version = GetU32(at);
  header->FrameCount = GetU32(at);
  std::memcpy(header->PlayerName, at, sizeof header->PlayerName);
  at += sizeof header->PlayerName;
  header->DateCode = GetU32(at);
  header->TimeOfDay = GetU32(at);
  header->PlayTimeMs = GetU32(at);
  header->LastBlock = GetU32(at);
  header->CharacterMode = GetU32(at);
}

// Three words, eleven eight-byte energies and two words: 12 + 88 + 8 = 108 bytes.
void EncodeReplayStageBlock(const ReplayStageBlock &block, unsigned char out[ReplayStageBlockSize]) {
  unsigned char *at = out;
  PutU32(at, block.FrameIndex);
  PutU32(at, block.TimeStamp);
  PutU32(at, block.Progress);
  for (double energy : block.Energies) PutF64(at, energy);
  // Lives and tanks keep their bit pattern, so negative values survive the round trip through the
  // unsigned cast.
  PutU32(at, static_cast<uint32_t>(block.Lives));
  PutU32(at, static_cast<uint32_t>(block.Tanks));
}

void DecodeReplayStageBlock(const unsigned char in[ReplayStageBlockSize], ReplayStageBlock *block) {
  const unsigned char *at = in;
  block->FrameIndex = GetU32(at);
  block->TimeStamp = GetU32(at);
  block->Progress = GetU32(at);
  for (double &energy : block->Energies) energy = GetF64(at);
  block->Lives = static_cast<int32_t>(GetU32(at));
  block->Tanks = static_cast<int32_t>(GetU32(at));
}

// Three words, 12 bytes in all; the float's bits are copied whole.
void EncodeReplayFrameRecord(const ReplayFrameRecord &record, unsigned char out[ReplayFrameRecordSize]) {
  unsigned char *at = out;
  PutU32(at, record.Buttons);
  PutU32(at, record.ElapsedMs);
  uint32_t rateBits;
  std::memcpy(&rateBits, &record.FrameRate, sizeof rateBits);
  PutU32(at, rateBits);
}

void DecodeReplayFrameRecord(const unsigned char in[ReplayFrameRecordSize], ReplayFrameRecord *record) {
  const unsigned char *at = in;
  record->Buttons = GetU32(at);
  record->ElapsedMs = GetU32(at);
  uint32_t rateBits = GetU32(at);
  std::memcpy(&record->FrameRate, &rateBits, sizeof rateBits);
}

// ---- whole records at the file position ---------------------------------

static bool WriteBytes(FILE *file, const unsigned char *bytes, size_t size) {
  // A null file or any short count gives false; a partial write is not undone.
  return file != nullptr && std::fwrite(bytes, 1, size, file) == size;
}

static bool ReadBytes(FILE *file, unsigned char *bytes, size_t size) {
  return file != nullptr && std::fread(bytes, 1, size, file) == size;
}

bool WriteReplayHeader(FILE *file, const ReplayHeader &header) {
  unsigned char bytes[ReplayHeaderSize];
  EncodeReplayHeader(header, bytes);
  return WriteBytes(file, bytes, sizeof bytes);
}

bool ReadReplayHeader(FILE *file, ReplayHeader *header) {
  unsigned char bytes[ReplayHeaderSize];
  if (!ReadBytes(file, bytes, sizeof bytes)) return false;
  DecodeReplayHeader(bytes, header);
  return true;
}

bool WriteReplayStageBlock(FILE *file, const ReplayStageBlock &block) {
  unsigned char bytes[ReplayStageBlockSize];
  EncodeReplayStageBlock(block, bytes);
  return WriteBytes(file, bytes, sizeof bytes);
}

bool ReadReplayStageBlock(FILE *file, ReplayStageBlock *block) {
  unsigned char bytes[ReplayStageBlockSize];
  if (!ReadBytes(file, bytes, sizeof bytes)) return false;
  DecodeReplayStageBlock(bytes, block);
  return true;
}

bool WriteReplayFrameRecord(FILE *file, const ReplayFrameRecord &record) {
  unsigned char bytes[ReplayFrameRecordSize];
  EncodeReplayFrameRecord(record, bytes);
  return WriteBytes(file, bytes, sizeof bytes);
}

bool ReadReplayFrameRecord(FILE *file, ReplayFrameRecord *record) {
  unsigned char bytes[ReplayFrameRecordSize];
  if (!ReadBytes(file, bytes, sizeof bytes)) return false;
  DecodeReplayFrameRecord(bytes, record);
  return true;
}

bool WriteBlankReplayPrologue(FILE *file) {
  // Static and zeroed, so all 1872 bytes go out in one call.
  static const unsigned char zeros[ReplayFirstFrameOffset] = {};
  return WriteBytes(file, zeros, sizeof zeros);
}

// ---- buttons ----------------------------------------------------------------

uint32_t PackButtonState(uint32_t word, int state, int lowBit, int highBit) {
  // Example: state 2 with bits 4 and 5 sets 0x30 in the word. Bits already set in word are never
  // cleared.
  uint32_t low = 1u << lowBit;
  uint32_t high = 1u << highBit;
  switch (state) {
    case 1: return word | low;
    case 2: return word | low | high;
    case 3: return word | high;
    default: return word;
  }
}

int UnpackButtonState(uint32_t word, int lowBit, int highBit) {
  bool low = (word >> lowBit) & 1u;
  bool high = (word >> highBit) & 1u;
  // Both bits mean Held. A state outside 0..3 is packed as no bits, so it comes back as 0.
  if (low && high) return 2;
  if (low) return 1;
  if (high) return 3;
  return 0;
}

uint32_t PackFrameButtons(const int buttons[12]) {
  uint32_t word = 0;
  // Twelve buttons use bits 0 to 23, and the top eight bits stay zero. Example: only button 3 Held
  // gives 0xC0.
  for (int i = 0; i < 12; i++) word = PackButtonState(word, buttons[i], 2 * i, 2 * i + 1);
  return word;
}

void UnpackFrameButtons(uint32_t word, int buttons[12]) {
  for (int i = 0; i < 12; i++) buttons[i] = UnpackButtonState(word, 2 * i, 2 * i + 1);
}

// ---- version codes ----------------------------------------------------------

int SplitVersionCode(int code, VersionParts *out) {
  // Example: 10203 gives major 1, minor 2 and letter index 3, so 'd'. A negative code makes the
  // remainder negative, so Letter is left as it was.
  out->Major = code / 10000;
  out->Minor = (code / 100) % 100;
  int letter = code % 100;
  if (letter >= 0 && letter <= 25) {
    out->Letter[0] = static_cast<char>('a' + letter);
    out->Letter[1] = '\0';
  }
  return 0;
}

// ---- compression ------------------------------------------------------------

enum { ZlibChunkSize = 1024 };

static void LogReplayFailure(const char *message) {
  WriteLogFormat("%s", message);
}

static bool WriteChunk(const unsigned char *bytes, size_t size) {
  return std::fwrite(bytes, 1, size, ReplayTargetFile) == size;
}

// Reads ReplaySourceFile in 1 KiB chunks and feeds them to deflate. Each filled 1 KiB output
// buffer goes to ReplayTargetFile, and the remainder follows at stream end. It closes neither
// file.
int DeflateFileToFile() {
  z_stream stream;
  // Zeroed so that zalloc, zfree and opaque are null and zlib uses its default allocator; avail_in
  // starts at 0, which makes the first pass read.
  std::memset(&stream, 0, sizeof stream);
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
    LogReplayFailure("圧縮の初期化に失敗しました\n");
    return E_FAIL;
  }
  unsigned char input[ZlibChunkSize];
  unsigned char output[ZlibChunkSize];
  uint32_t startTime = GetTimeMs();
  int flush = Z_NO_FLUSH;
  stream.next_out = output;
  stream.avail_out = ZlibChunkSize;
  for (;;) {
    // New input is read only after deflate has taken all of the previous chunk.
    if (stream.avail_in == 0) {
      size_t got = std::fread(input, 1, ZlibChunkSize, ReplaySourceFile);
      // A source that cannot be read to its end must not be saved as a whole replay.
      if (std::ferror(ReplaySourceFile)) {
        LogReplayFailure("圧縮の初期化に失敗しました\n");
        deflateEnd(&stream);
        return E_FAIL;
      }
      // A short read marks the last chunk. Example: 2500 bytes are read as 1024, 1024 and 452, and
      // the third read switches to Z_FINISH. An empty source finishes on the first read with an
      // empty stream. Once set, Z_FINISH stays for all remaining calls.
      if (got < ZlibChunkSize) flush = Z_FINISH;
      stream.next_in = input;
      stream.avail_in = static_cast<uInt>(got);
    }
    // With Z_FINISH, deflate returns Z_OK while it still has output to give once the buffer fills;
    // the loop writes the buffer and calls again until Z_STREAM_END.
    int result = deflate(&stream, flush);
    if (result == Z_STREAM_END) {
      // The number of bytes in the partly filled final buffer.
      size_t pending = ZlibChunkSize - stream.avail_out;
      if (pending > 0 && !WriteChunk(output, pending)) {
        LogReplayFailure("書き込み失敗\n");
        deflateEnd(&stream);
        return E_FAIL;
      }
      // Even after a complete stream, a failed deflateEnd fails the whole call.
      if (deflateEnd(&stream) != Z_OK) {
        LogReplayFailure("圧縮の開放も失敗しました\n");
        return E_FAIL;
      }
      return 0;
    }
    if (result != Z_OK) {
      LogReplayFailure("圧縮の初期化に失敗しました\n");
      deflateEnd(&stream);
      return E_FAIL;
    }
    // Only a full buffer is written here, so every write before the last is exactly 1024 bytes.
    if (stream.avail_out == 0) {
      if (!WriteChunk(output, ZlibChunkSize)) {
        LogReplayFailure("書き込みバッファがおかしい\n");
        deflateEnd(&stream);
        return E_FAIL;
      }
      stream.next_out = output;
      stream.avail_out = ZlibChunkSize;
    }
    // Called on every pass; DrawSavingProgress itself returns early within 40 ms of its last
    // frame.
    DrawSavingProgress(startTime);
  }
}

// Unlike deflation, the end is decided by the stream itself: inflate reports Z_STREAM_END, and any
// bytes after it in the source are left unread. It closes neither file.
int InflateFileToFile() {
  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  if (inflateInit(&stream) != Z_OK) {
    LogReplayFailure("解凍の初期化に失敗しました\n");
    return E_FAIL;
  }
  unsigned char input[ZlibChunkSize];
  unsigned char output[ZlibChunkSize];
  stream.next_out = output;
  stream.avail_out = ZlibChunkSize;
  for (;;) {
    if (stream.avail_in == 0) {
      stream.next_in = input;
      // At end of file this gives 0.
      stream.avail_in = static_cast<uInt>(std::fread(input, 1, ZlibChunkSize, ReplaySourceFile));
    }
    int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      size_t pending = ZlibChunkSize - stream.avail_out;
      if (pending > 0 && !WriteChunk(output, pending)) {
        LogReplayFailure("データの書き込みを失敗しました\n");
        inflateEnd(&stream);
        return E_FAIL;
      }
      if (inflateEnd(&stream) != Z_OK) {
        LogReplayFailure("解凍の開放に失敗しました\n");
        return E_FAIL;
      }
      return 0;
    }
    // Also where a stream that ends early stops: with no input left the
    // library can make no progress and says so.
    if (result != Z_OK) {
      LogReplayFailure("解凍に失敗しました\n");
      inflateEnd(&stream);
      return E_FAIL;
    }
    if (stream.avail_out == 0) {
      if (!WriteChunk(output, ZlibChunkSize)) {
        LogReplayFailure("書き込み失敗しました\n");
        inflateEnd(&stream);
        return E_FAIL;
      }
      stream.next_out = output;
      stream.avail_out = ZlibChunkSize;
    }
  }
}

// ---- between named files ----------------------------------------------------
// Output goes to "<target>.part" first and replaces the target only when it
// is complete, so a failure never destroys the file that was there before.

static void PartPathOf(const char *target, char *out, size_t size) {
  // Example: "temp_" becomes "temp_.part".
  std::snprintf(out, size, "%s.part", target);
}

// Closes whatever is open and clears both pointers, so a later call never closes a file twice.
static void CloseReplayFiles() {
  if (ReplaySourceFile != nullptr) std::fclose(ReplaySourceFile);
  ReplaySourceFile = nullptr;
  if (ReplayTargetFile != nullptr) std::fclose(ReplayTargetFile);
  ReplayTargetFile = nullptr;
}

// Runs the coder with the source already open; true when the target now
// holds the complete output. writeFailure is the log line for a target that
// cannot be finished.
static bool CodeIntoTarget(int (*coder)(), const char *targetPath, const char *openFailure,
                           const char *writeFailure) {
  // Room for a list path plus ".part" and the terminator.
  char partPath[ReplayListPathSize + 8];
  PartPathOf(targetPath, partPath, sizeof partPath);
  ReplayTargetFile = std::fopen(partPath, "wb");
  if (ReplayTargetFile == nullptr) {
    LogReplayFailure(openFailure);
    CloseReplayFiles();
    return false;
  }
  bool ok = coder() == 0;
  // The source is closed whatever the coder returned.
  std::fclose(ReplaySourceFile);
  ReplaySourceFile = nullptr;
  // Closing flushes the target's buffer, so a failed close means the output may be incomplete.
  int closed = std::fclose(ReplayTargetFile);
  ReplayTargetFile = nullptr;
  // The rename happens only for complete output; the target changes only through this rename.
  if (ok && (closed != 0 || std::rename(partPath, targetPath) != 0)) {
    LogReplayFailure(writeFailure);
    ok = false;
  }
  // Any failure removes the part file and leaves the target as it was.
  if (!ok) std::remove(partPath);
  return ok;
}

static void SlotPathOf(int slotIndex, char *out, size_t size) {
  // Slot 0 is "replay/hvt001.rpy" and slot 14 is "replay/hvt015.rpy"; 32 bytes hold either.
  std::snprintf(out, size, "replay/hvt%03d.rpy", slotIndex + 1);
}

bool CompressToSlot(int slotIndex, const char *sourcePath) {
  // Out-of-range slots fail before any file is opened.
  if (slotIndex < 0 || slotIndex >= ReplaySlotCount) return false;
  CreateDirectoryPath("replay");
  // Opened here and handed over; CodeIntoTarget closes it on every path.
  ReplaySourceFile = std::fopen(sourcePath, "rb");
  if (ReplaySourceFile == nullptr) {
    LogReplayFailure("リプレイキャッシュファイルがありません\n");
    return false;
  }
  char slotPath[32];
  SlotPathOf(slotIndex, slotPath, sizeof slotPath);
  return CodeIntoTarget(DeflateFileToFile, slotPath, "書き込み先ファイルが開けません\n", "書き込み失敗\n");
}

static bool InflateOpenSource(const char *destinationPath) {
  return CodeIntoTarget(InflateFileToFile, destinationPath, "書き込み先キャッシュファイルが開けません\n",
                        "データの書き込みを失敗しました\n");
}

bool InflateSlotReplay(int slotIndex, const char *destinationPath) {
  ResetReplayListEntries(true);
  // The list entries are reset before the range check, so they are reset even when the slot index
  // is refused.
  if (slotIndex < 0 || slotIndex >= ReplaySlotCount) return false;
  char slotPath[32];
  SlotPathOf(slotIndex, slotPath, sizeof slotPath);
  ReplaySourceFile = std::fopen(slotPath, "rb");
  if (ReplaySourceFile == nullptr) return false;
  return InflateOpenSource(destinationPath);
}

bool InflateListedReplay(int entryIndex, const char *destinationPath) {
  ResetReplayListEntries(false);
  // The current page is listed again before entryIndex is looked up. An index outside the page, or
  // an entry with an empty path, means there is no file.
  ListReplayFiles(CurrentReplayPage);
  if (entryIndex < 0 || entryIndex >= ReplayListPageSize) return false;
  const char *path = ReplayListEntries[entryIndex].Path;
  if (path[0] == '\0') return false;
  ReplaySourceFile = std::fopen(path, "rb");
  if (ReplaySourceFile == nullptr) return false;
  return InflateOpenSource(destinationPath);
}

void RemoveTempFile() {
  std::remove("temp_");
}

void RemoveWorkingFiles() {
  for (const char *path : {"replay.cache", "replay.cache.part", "temp_", "temp_.part"}) std::remove(path);
}

// ---- the "NOW SAVING..." frame ----------------------------------------------

static bool SavingFrameShown = false;
// Together with SavingFrameShown, this lets the first call always draw and makes later calls wait
// 40 ms.
static uint32_t LastSavingFrameMs = 0;

void DrawSavingProgress(uint32_t startTimeMs) {
  uint32_t now = GetTimeMs();
  // Unsigned subtraction stays right across a clock wrap. Example: last 0xFFFFFFF0 and now 0x10
  // differ by 32, so the frame is skipped.
  if (SavingFrameShown && now - LastSavingFrameMs < 40) return;
  // The whole 640 by 480 backdrop is redrawn each time, covering the previous frame's text and
  // cursor.
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 1, 0, 0);
  if (!IsDrawSuppressed()) {
    DrawStringWithFont(398, 396, "NOW SAVING...", MakeColorValue(255, 255, 255), EdgedFont18,
                       MakeColorValue(0, 0, 0));
  }
  // Elapsed ms divided by 4, taken modulo 360, is the angle in degrees, and 0.017453 converts it
  // to radians, giving one turn every 1440 ms. Example: 1000 ms gives 250 degrees, about 4.363
  // radians.
  float angle = static_cast<float>(((now - startTimeMs) / 4 % 360) * 0.017453);
  DrawGraphicRectRotated(560, 405, angle, GfxCursor, 107, 0, 123, 16, 1, 0);
  // Window messages are still handled during a long compression; a nonzero result ends the program
  // through FatalExit.
  if (PumpMessages() != 0) FatalExit(nullptr);
  // These four calls present this frame and open the next, so the following call draws into a
  // fresh frame.
  ApplyFrameSettings();
  EndFrame();
  EndFrameTiming();
  BeginFrame();
  // Stamped after the frame is presented, so the 40 ms gap counts from the end of drawing.
  LastSavingFrameMs = GetTimeMs();
  SavingFrameShown = true;
}
