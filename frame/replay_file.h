// Replay files: the working file "replay.cache" (a header, seventeen stage
// blocks and one record per input frame), the saved replays
// "replay/hvt%03d.rpy" (the working file as one zlib stream) and the scratch
// file "temp_" into which a listed replay is inflated to read its header.
#pragma once
#include <cstdint>
#include <cstdio>

// ---- working-file layout (little-endian, packed) ------------------------
enum {
  ReplayHeaderSize = 36,
  ReplayStageBlockSize = 108,
  ReplayStageBlockCount = 17,
  ReplayFrameRecordSize = 12,
  ReplayFirstFrameOffset = ReplayHeaderSize + ReplayStageBlockCount * ReplayStageBlockSize,  // 1872
  ReplaySlotCount = 15,
};

struct ReplayHeader {
  uint32_t Version;        // VersionCode of the program that saved the replay
  uint32_t FrameCount;     // number of frame records
  char PlayerName[8];      // eight characters, no terminator
  uint32_t DateCode;       // year x 100000 + month x 1000 + day x 10
  uint32_t TimeOfDay;      // hour x 3600 + minute x 60 + second
  uint32_t PlayTimeMs;     // first block's time stamp to the last frame record
  uint32_t LastBlock;      // index of the last stage block in use (0..16)
  uint32_t CharacterMode;  // 0, 1 or 2
};

struct ReplayStageBlock {
  uint32_t FrameIndex;     // frame records written before the block began
  uint32_t TimeStamp;      // millisecond clock at the block's start; also its random seed
  uint32_t Progress;       // progress word at the block's start
  double Energies[11];     // energy of weapons 1 to 11
  int32_t Lives;
  int32_t Tanks;
};

struct ReplayFrameRecord {
  uint32_t Buttons;        // twelve button states, two bits each
  uint32_t ElapsedMs;      // clock minus block 0's time stamp
  float FrameRate;         // CurrentFps when written
};

void EncodeReplayHeader(const ReplayHeader &header, unsigned char out[ReplayHeaderSize]);
void DecodeReplayHeader(const unsigned char in[ReplayHeaderSize], ReplayHeader *header);
void EncodeReplayStageBlock(const ReplayStageBlock &block, unsigned char out[ReplayStageBlockSize]);
void DecodeReplayStageBlock(const unsigned char in[ReplayStageBlockSize], ReplayStageBlock *block);
void EncodeReplayFrameRecord(const ReplayFrameRecord &record, unsigned char out[ReplayFrameRecordSize]);
void DecodeReplayFrameRecord(const unsigned char in[ReplayFrameRecordSize], ReplayFrameRecord *record);

// Whole-record reads and writes at the file's current position; false on a
// short read or write.
bool WriteReplayHeader(FILE *file, const ReplayHeader &header);
bool ReadReplayHeader(FILE *file, ReplayHeader *header);
bool WriteReplayStageBlock(FILE *file, const ReplayStageBlock &block);
bool ReadReplayStageBlock(FILE *file, ReplayStageBlock *block);
bool WriteReplayFrameRecord(FILE *file, const ReplayFrameRecord &record);
bool ReadReplayFrameRecord(FILE *file, ReplayFrameRecord *record);
// A zeroed header and seventeen zeroed blocks (what a new recording starts with).
bool WriteBlankReplayPrologue(FILE *file);

// ---- button packing -----------------------------------------------------
// Pressed (1) sets the low bit, Held (2) both, Released (3) the high bit,
// Up (0) and anything else neither. Bits are bit numbers (0..31).
uint32_t PackButtonState(uint32_t word, int state, int lowBit, int highBit);
int UnpackButtonState(uint32_t word, int lowBit, int highBit);
// Button i in bits 2i (low) and 2i + 1 (high).
uint32_t PackFrameButtons(const int buttons[12]);
void UnpackFrameButtons(uint32_t word, int buttons[12]);

// ---- version codes ------------------------------------------------------
struct VersionParts {
  int Major;
  int Minor;
  char Letter[2];
};
// major = code / 10000, minor = (code / 100) % 100, letter 'a' + code % 100
// for 0..25 (any other value leaves Letter untouched). Returns 0.
int SplitVersionCode(int code, VersionParts *out);

// ---- compression between files ------------------------------------------
enum { E_FAIL = -1 };
// The two open files the compressors work on, set by the callers below.
extern FILE *ReplaySourceFile;
extern FILE *ReplayTargetFile;
int DeflateFileToFile();  // 0, or E_FAIL after a log line
int InflateFileToFile();  // 0, or E_FAIL after a log line

// Compresses the source file into slot n + 1 ("replay/hvt%03d.rpy"); the
// folder "replay" is created when missing. true on success. A slot file that
// already exists is replaced only when the new one was written completely.
bool CompressToSlot(int slotIndex, const char *sourcePath);
// Inflates slot n + 1 into the destination; false silently when the slot file
// does not exist. The destination is replaced only by a complete stream.
bool InflateSlotReplay(int slotIndex, const char *destinationPath);
// Inflates list entry n of the current page into the destination.
bool InflateListedReplay(int entryIndex, const char *destinationPath);
// Removes "temp_".
void RemoveTempFile();
// Removes the working files "replay.cache" and "temp_" together with the
// ".part" files that an interrupted inflate may have left beside them
// (start-up, shutdown and fatal exit).
void RemoveWorkingFiles();

// One "NOW SAVING..." frame at most every 40 ms while a replay is compressed.
void DrawSavingProgress(uint32_t startTimeMs);
