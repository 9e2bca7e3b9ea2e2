// Replay recording and playback: the recorder and player state machine, the
// stage-block hooks that UpdateInput runs, and saving, loading and seeking.
#include "frame/replay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/transition.h"
#include "frame/version.h"
#include "platform/system.h"
#include "scene/progress.h"
#include "stage/player.h"
#include "stage/run_reset.h"


int ReplayState = -1;
// Set to 1 when recording or playback starts; BeginRecording's failure path, AbortRecording,
// EndPlayback and CancelPlayback each set it back to 0.
uint8_t ReplayIoEnabled = 0;
int RunVersionCode = 0;
int ReplayBlockIndex = 0;
uint8_t StageStartPending = 0;
// Counts records written while recording and records read while playing back; playback starts it
// at the chosen block's FrameIndex so that it keeps matching the file position.
uint32_t ReplayFrameCount = 0;
uint32_t ReplayTotalFrames = 0;
// While recording, this is the clock minus block 0's stamp at the last written frame. During
// playback it is the value stored in the last record read. SaveReplay stores it as the header's
// play time.
uint32_t ReplayElapsedMs = 0;
uint32_t ReplayTotalMs = 0;
float PlaybackFps = 0.0f;
int ReplayCharacterMode = 0;
int SavedCharacterMode = 0;
ReplayStageBlock StageBlockTable[ReplayStageBlockCount] = {};
// Eight name characters plus a terminator, which LoadReplay sets; only the first eight bytes are
// saved.
char ReplaySaveName[9] = {};
int ReplayDateCode = 0;
int ReplayTimeOfDay = 0;
FILE *ReplayCacheFile = nullptr;
// CloseReplayCache acts only while this is 1, so each place that stores a file in ReplayCacheFile
// also sets it.
uint8_t ReplayCacheOpen = 0;

static const char ReplayCachePath[] = "replay.cache";

// Both generators get the same stamp. Playback reseeds with the stamps stored in the blocks, so
// its random sequences at each block start match those of the recording.
static void SeedBothGenerators(uint32_t stamp) {
  SeedRandom(stamp);
  RuntimeSrand(stamp);
}

void CloseReplayCache() {
  if (ReplayCacheOpen) {
    if (ReplayCacheFile != nullptr) fclose(ReplayCacheFile);
    ReplayCacheFile = nullptr;
    ReplayCacheOpen = 0;
  }
}

// ---- recording ------------------------------------------------------------

static FILE *CreateReplayCache() {
  // Opening with "wb" creates or empties the file. It is then reopened for appending, so every
  // later write lands at the end, after the prologue and the earlier records.
  FILE *file = fopen(ReplayCachePath, "wb");
  if (file == nullptr) return nullptr;
  fclose(file);
  return fopen(ReplayCachePath, "ab");
}

void BeginRecording() {
  RunVersionCode = VersionCode;
  // A cache still open from an earlier recording or playback is closed before the file is emptied.
  CloseReplayCache();
  FILE *file = CreateReplayCache();
  if (file == nullptr) {
    // State 4 with I/O off, and the function returns without a cache.
    ReplayState = 4;
    ReplayIoEnabled = 0;
    ShowNotice(50, "ファイルが作成できないため、リプレイの保存はできません。");
    return;
  }
  ReplayCacheFile = file;
  ReplayCacheOpen = 1;
  // Reserves ReplayFirstFrameOffset (1872) zero bytes for the header and seventeen blocks, so
  // frame records start right after them; SaveReplay later overwrites these bytes in place.
  bool written = WriteBlankReplayPrologue(file);
  // Block 0's stamp is the origin of every frame's ElapsedMs and, just below, the generators'
  // seed.
  StageBlockTable[0].TimeStamp = GetTimeMs();
  SeedBothGenerators(StageBlockTable[0].TimeStamp);
  ReplayIoEnabled = 1;
  ReplayState = 1;
  // Runs after the state is set to 1, so a failed prologue ends in state 3 with the cache closed.
  if (!written) AbortRecording();
}

int AbortRecording() {
  ReplayState = 3;
  ReplayIoEnabled = 0;
  CloseReplayCache();
  ShowNotice(300, "リプレイの記録を停止しました。保存する場合は十分な空き容量を確保してください。");
  return 0;
}

void BeginReplayStageBlock() {
  ReplayStageBlock &block = StageBlockTable[ReplayBlockIndex];
  // During playback the block already holds the values LoadReplay read, so only the reseeding
  // below applies.
  if (ReplayState == 1) {
    // The number of frame records written so far; playback skips exactly this many records past
    // the prologue to start at this block.
    block.FrameIndex = ReplayFrameCount;
    block.TimeStamp = GetTimeMs();
    block.Progress = (uint32_t)PackProgressFlags();
    // Weapons 1 to 11 go to slots 0 to 10; weapon 0 is not recorded.
    for (int w = 1; w <= 11; w++) block.Energies[w - 1] = WeaponTable[w].Energy;
    block.Lives = PlayerRecord.Lives;
    block.Tanks = PlayerRecord.Tanks;
  }
  SeedBothGenerators(block.TimeStamp);
  StageStartPending = 0;
}

int WriteReplayFrame() {
  // Measured from block 0, not from the current block, so it grows across the whole run.
  ReplayElapsedMs = GetTimeMs() - StageBlockTable[0].TimeStamp;
  ReplayFrameRecord record;
  record.Buttons = PackFrameButtons(FrameButtons);
  record.ElapsedMs = ReplayElapsedMs;
  record.FrameRate = CurrentFps;
  // A failed write or a failed flush stops recording through AbortRecording. Flushing every frame
  // puts each record in the file before the next one is made.
  if (ReplayCacheFile == nullptr || !WriteReplayFrameRecord(ReplayCacheFile, record) ||
      fflush(ReplayCacheFile) != 0) {
    AbortRecording();
    return 0;
  }
  // Counted only after a successful write, so the count equals the number of records in the file.
  ReplayFrameCount++;
  return 0;
}

// ---- saving and loading -----------------------------------------------------

static bool WriteHeaderAndBlocks(FILE *file) {
  ReplayHeader header = {};
  header.Version = (uint32_t)VersionCode;
  header.FrameCount = ReplayFrameCount;
  std::memcpy(header.PlayerName, ReplaySaveName, 8);
  header.DateCode = (uint32_t)ReplayDateCode;
  header.TimeOfDay = (uint32_t)ReplayTimeOfDay;
  header.PlayTimeMs = ReplayElapsedMs;
  // The block index the run reached; LoadReplay does not use it.
  header.LastBlock = (uint32_t)ReplayBlockIndex;
  header.CharacterMode = (uint32_t)CharacterMode;
  if (!WriteReplayHeader(file, header)) return false;
  // All seventeen blocks are written whatever LastBlock says, so the header and blocks fill
  // exactly the 1872-byte prologue.
  for (const ReplayStageBlock &block : StageBlockTable) {
    if (!WriteReplayStageBlock(file, block)) return false;
  }
  return true;
}

int SaveReplay(int slotIndex) {
  static const char failed[] = "リプレイファイルの書き込みに失敗しました。";
  // "r+b" opens the existing cache for update at offset 0 without emptying it. The header and
  // blocks overwrite the zero prologue, and the frame records behind it stay. Without a cache the
  // open fails.
  FILE *file = fopen(ReplayCachePath, "r+b");
  if (file == nullptr) {
    ShowNotice(100, failed);
    return -1;
  }
  bool written = WriteHeaderAndBlocks(file);
  // Buffered bytes reach the file only on close, so a failed close also counts as a failed write.
  if (fclose(file) != 0) written = false;
  // The slot is compressed from the cache by its path, after the header has been written and the
  // file closed.
  if (!written || !CompressToSlot(slotIndex, ReplayCachePath)) {
    ShowNotice(100, failed);
    return -1;
  }
  // Only after the slot file is complete is the name copied to ReplayPlayerName and the config
  // saved.
  std::memcpy(ReplayPlayerName, ReplaySaveName, sizeof ReplayPlayerName);
  ReplayPlayerName[8] = 0;
  SaveConfig();
  return 0;
}

static int RefuseLoad(const char *notice) {
  CloseReplayCache();
  ShowNotice(100, notice);
  return -1;
}

// On success the cache stays open just past the seventeen blocks, at the first frame record, which
// is where StartReplayPlayback's relative seek counts from. Blocks are read into a local array and
// copied into StageBlockTable only after every check passes, so a refused load leaves the table as
// it was.
int LoadReplay(int entryIndex) {
  static const char inflateFailed[] = "リプレイファイルの展開に失敗しました。再生をキャンセルします。";
  if (!InflateListedReplay(entryIndex, ReplayCachePath)) {
    ShowNotice(100, inflateFailed);
    return -1;
  }
  FILE *file = fopen(ReplayCachePath, "rb");
  if (file == nullptr) {
    ShowNotice(100, "一時ファイルの展開に失敗しました。再生をキャンセルします。");
    return -1;
  }
  ReplayCacheFile = file;
  ReplayCacheOpen = 1;
  ReplayHeader header;
  // The last-block field is skipped: nothing reads it back, and the block
  // that playback starts from is checked by its caller.
  if (!ReadReplayHeader(file, &header)) return RefuseLoad(inflateFailed);
  ReplayStageBlock blocks[ReplayStageBlockCount];
  for (ReplayStageBlock &block : blocks) {
    if (!ReadReplayStageBlock(file, &block)) return RefuseLoad(inflateFailed);
  }
  // The header format allows mode 2, but playback accepts only 0 and 1.
  if (header.CharacterMode > 1) return RefuseLoad("このモードには対応していません。再生をキャンセルします。");
  RunVersionCode = (int)header.Version;
  ReplayTotalFrames = header.FrameCount;
  std::memcpy(ReplaySaveName, header.PlayerName, 8);
  ReplaySaveName[8] = 0;
  ReplayDateCode = (int)header.DateCode;
  ReplayTimeOfDay = (int)header.TimeOfDay;
  ReplayTotalMs = header.PlayTimeMs;
  ReplayCharacterMode = (int)header.CharacterMode;
  std::memcpy(StageBlockTable, blocks, sizeof StageBlockTable);
  return 0;
}

// ---- playback ---------------------------------------------------------------

void BeginPlayback() {
  CloseReplayCache();
  // The cache is closed first, and the old file is removed before LoadReplay inflates a new one in
  // its place.
  remove(ReplayCachePath);
  PlaybackFps = 0.0f;
  ReplayState = 2;
  ReplayIoEnabled = 1;
  ReplayElapsedMs = 0;
}

// Moves recordNumber twelve-byte records from origin; 0 moves nothing and succeeds even without an
// open cache. Example: 300 records with SEEK_CUR from the first record lands 3600 bytes past
// offset 1872, at byte 5472.
int SeekReplayFrame(uint32_t recordNumber, int origin) {
  if (recordNumber == 0) return 0;
  if (ReplayCacheFile == nullptr ||
      fseek(ReplayCacheFile, (long)recordNumber * ReplayFrameRecordSize, origin) != 0) {
    ShowNotice(100, "リプレイのシークに失敗しました。再生をキャンセルします。");
    return -1;
  }
  return 0;
}

int ReadReplayFrame() {
  ReplayFrameRecord record;
  // End of file, a short read or a missing cache all end playback, and EndPlayback's -1 is
  // returned.
  if (ReplayCacheFile == nullptr || !ReadReplayFrameRecord(ReplayCacheFile, &record)) return EndPlayback();
  UnpackFrameButtons(record.Buttons, FrameButtons);
  ReplayElapsedMs = record.ElapsedMs;
  PlaybackFps = record.FrameRate;
  ReplayFrameCount++;
  return 0;
}

int EndPlayback() {
  // State 0, not -1, marks a playback that ended rather than one that never started.
  ReplayState = 0;
  FastForwardFlag = 0;
  ReplayIoEnabled = 0;
  CloseReplayCache();
  SetScene(16);
  ScreenTransition(30, 5);
  // Returning -1 lets ReadReplayFrame and PlaybackControls pass its result straight back as their
  // end signal.
  return -1;
}

int PlaybackControls() {
  if (FrameButtons[ButtonPause] == ButtonStatePressed) PlaybackInfoHidden = 1 - PlaybackInfoHidden;
  if (FrameButtons[ButtonStart] == ButtonStatePressed) return EndPlayback();
  int weaponRight = FrameButtons[ButtonWeaponRight];
  if (FrameButtons[ButtonWeaponLeft] == ButtonStatePressed || weaponRight == ButtonStatePressed ||
      weaponRight == ButtonStateReleased) {
    // Toggles between 0 and 1, and no-wait mode follows it.
    FastForwardFlag = 1 - FastForwardFlag;
    SetNoWaitMode(FastForwardFlag ? 1 : 0);
  }
  int shot = FrameButtons[ButtonShot];
  if ((FrameButtons[ButtonJump] == ButtonStatePressed || shot == ButtonStatePressed ||
       shot == ButtonStateReleased) &&
      FastForwardFlag == 0) {
    // Without fast-forward, jump or shot sets no-wait mode from PendingVsyncMode: it is on only
    // when that value is -1.
    SetNoWaitMode(PendingVsyncMode == -1 ? 1 : 0);
  }
  return 0;
}

int ReplayStartingWeaponCount(uint32_t progress) {
  int count = 0;
  // Counts bits 0 to 7. Example: progress 0x20FF has 8 of those bits set and bit 13 adds 4, giving
  // 12; with 0x10FF instead, bit 12 takes one away, giving 7.
  for (int w = 0; w < 8; w++) count += (progress >> w) & 1;
  if (progress & 0x1000) count--;
  if (progress & 0x2000) count += 4;
  return count;
}

int ReplayStartStageNumber(uint32_t progress, int block) {
  int n = ReplayStartingWeaponCount(progress) + block;
  // Example: K 8 with block 1 gives 9, so stage 11; K 8 with block 0 gives 8, so -1.
  return n >= 9 ? n + 2 : -1;
}

static int CancelPlayback() {
  ReplayState = -1;
  ReplayIoEnabled = 0;
  CloseReplayCache();
  return -1;
}

int StartReplayPlayback(int entryIndex, int block) {
  // Checked before anything is touched, so a bad block index never reads outside StageBlockTable.
  if (block < 0 || block >= ReplayStageBlockCount) return CancelPlayback();
  BeginPlayback();
  if (LoadReplay(entryIndex) != 0) return CancelPlayback();
  // Example: K 12 with block 6 gives 18, so stage 20, which is refused.
  if (ReplayStartStageNumber(StageBlockTable[0].Progress, block) > 17) {
    // A stage past the castle's last: no replay of ours starts there.
    ShowNotice(100, "リプレイファイルの展開に失敗しました。再生をキャンセルします。");
    return CancelPlayback();
  }
  // The current mode is kept before SwitchCharacterMode changes it for the replay.
  SavedCharacterMode = CharacterMode;
  SwitchCharacterMode(ReplayCharacterMode, CharacterMode);
  ResetWeaponTable();
  // Weapons are reset and block 0's progress is applied before the starting block's own progress
  // is applied below.
  UnpackProgressFlags((int)StageBlockTable[0].Progress);
  const ReplayStageBlock &start = StageBlockTable[block];
  ReplayBlockIndex = block;
  ReplayFrameCount = start.FrameIndex;
  // Relative to the position LoadReplay left, the first frame record, so this skips the FrameIndex
  // records written before this block; ReplayFrameCount was set to match.
  if (SeekReplayFrame(start.FrameIndex, SEEK_CUR) != 0) return CancelPlayback();
  UnpackProgressFlags((int)start.Progress);
  for (int w = 1; w <= 11; w++) {
    // Slightly negative energies are genuine (a fading weapon); only a value
    // that is not a number at all is replaced.
    double energy = start.Energies[w - 1];
    WeaponTable[w].Energy = std::isfinite(energy) ? energy : 0.0;
  }
  PlayerRecord.Lives = start.Lives;
  PlayerRecord.Tanks = start.Tanks;
  // The same seed that BeginReplayStageBlock used when this block was recorded.
  SeedBothGenerators(start.TimeStamp);
  return 0;
}
