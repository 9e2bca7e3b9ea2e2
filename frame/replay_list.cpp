// Finding the saved replays of a list page.
#include "frame/replay_list.h"

#include <cstdio>
#include <cstring>

#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "scene/progress.h"
#include "stage/player.h"

// Filled by ListReplayFiles one page at a time; entry n is the page's n-th replay, with slot files
// ahead of all other files.
ReplayListEntry ReplayListEntries[ReplayListPageSize];
int CurrentReplayPage = 0;
// One row per on-screen line, refilled by LoadReplayListPage; a FrameCount of 0 marks the row as
// empty.
ReplayListRowRecord ReplayListRow[ReplayListPageSize] = {};
int ReplayScreenEntry = 0;

bool IsSlotReplayName(const char *name) {
  // Builds "hvt001.rpy" to "hvt015.rpy" in turn and compares each exactly, so "HVT001.rpy" or
  // "hvt016.rpy" give false. The user-file walk uses this to skip names the slot walk has already
  // taken.
  for (int slot = 1; slot <= ReplayListPageSize; slot++) {
    char slotName[16];
    std::snprintf(slotName, sizeof slotName, "hvt%03d.rpy", slot);
    if (std::strcmp(name, slotName) == 0) return true;
  }
  return false;
}

void ResetReplayListEntries(bool slotNumbers) {
  for (int i = 0; i < ReplayListPageSize; i++) {
    ReplayListEntries[i].Path[0] = '\0';
    ReplayListEntries[i].SlotNumber = slotNumbers ? i + 1 : 0;
  }
}

int GetListedReplayPath(int entry, char *buffer, int capacity) {
  if (entry < 0 || entry >= ReplayListPageSize) return -1;
  // A capacity of 0 or less copies nothing yet still returns 0; a longer path is cut to capacity -
  // 1 characters and terminated by snprintf.
  if (capacity > 0) std::snprintf(buffer, static_cast<size_t>(capacity), "%s", ReplayListEntries[entry].Path);
  return 0;
}

// Walks the sequence of replays and keeps those of one page.
struct ReplayPageWalk {
  int Page;        // -1: count only
  int Position;    // items of the sequence seen so far
  // Entries written on the requested page, at most ReplayListPageSize.
  int Listed;
  // Set when an item beyond the page is reached, which also ends the walk early.
  bool MoreFollow;

  // false once the walk can stop (an item past the page was found).
  bool Take(const char *path, int slotNumber) {
    // With Page -1 the walk only counts. For page 1, first is 15: positions 15 to 29 fill entries
    // 0 to 14, and position 30 sets MoreFollow and stops the walk, so nothing after it is read.
    if (Page >= 0) {
      int first = Page * ReplayListPageSize;
      if (Position >= first + ReplayListPageSize) {
        MoreFollow = true;
        return false;
      }
      if (Position >= first) {
        ReplayListEntry &entry = ReplayListEntries[Position - first];
        std::snprintf(entry.Path, sizeof entry.Path, "%s", path);
        entry.SlotNumber = slotNumber;
        Listed++;
      }
    }
    // Position counts every item, listed or not, so with Page -1 it ends as the total.
    Position++;
    return true;
  }
};

static bool WalkSlotFiles(ReplayPageWalk *walk) {
  // The fifteen slot paths are checked through FileExists in slot order, independent of the folder
  // search order; a false return means the page is full and the user files need not be walked.
  for (int slot = 1; slot <= ReplayListPageSize; slot++) {
    char path[32];
    std::snprintf(path, sizeof path, "replay/hvt%03d.rpy", slot);
    if (FileExists(path) && !walk->Take(path, slot)) return false;
  }
  return true;
}

static void WalkUserFiles(int find, FileFindData *found, ReplayPageWalk *walk) {
  // FindFirstPlainFile has already filled found with the first item, hence the do-while that
  // handles it before asking for the next.
  do {
    // A continue in a do-while jumps to the condition, so skipped directories and slot names still
    // advance the search. Slot names are skipped because WalkSlotFiles already counted them.
    if (found->IsDirectory || IsSlotReplayName(found->Name)) continue;
    char path[ReplayListPathSize];
    int length = std::snprintf(path, sizeof path, "replay/%s", found->Name);
    if (length < 0 || length >= static_cast<int>(sizeof path)) continue;  // a path no entry can hold
    if (!walk->Take(path, 0)) return;
  } while (FindNextPlainFile(find, found) == 0);
}

int ListReplayFiles(int page) {
  // -2 returns the page size without touching the folder. When the search finds no ".rpy" file, 0
  // is returned and no entry is written, so the entries keep what they held.
  if (page == -2) return ReplayListPageSize;
  FileFindData found;
  int find = FindFirstPlainFile("replay/*.rpy", &found);
  if (find == -1) return 0;
  ReplayPageWalk walk{page, 0, 0, false};
  // Slot files take positions 0 onward and user files follow them; a page filled by slot files
  // alone never starts the user walk.
  if (WalkSlotFiles(&walk)) WalkUserFiles(find, &found, &walk);
  FindClosePlainFile(find);
  if (page == -1) return walk.Position;
  // ReplayListPageSize + 1 tells the caller another page exists; otherwise Listed is the number
  // written, e.g. 7 on a last page holding 7 replays.
  return walk.MoreFollow ? ReplayListPageSize + 1 : walk.Listed;
}

// ---- reading the rows -------------------------------------------------------

static const char TempFilePath[] = "temp_";

static void ClearListRow(int i) {
  // Every field is zeroed except SlotNumber, so callers set the slot number before clearing.
  ReplayListRowRecord &row = ReplayListRow[i];
  int slot = row.SlotNumber;
  row = ReplayListRowRecord{};
  row.SlotNumber = slot;
}

// Block k's time stamp, progress word and eleven energies from a stage
// block image (the frame index, lives and tanks are skipped).
static void KeepBlockForSplits(const unsigned char image[ReplayStageBlockSize], int k) {
  ReplayStageBlock block;
  DecodeReplayStageBlock(image, &block);
  StageBlockTable[k].TimeStamp = block.TimeStamp;
  StageBlockTable[k].Progress = block.Progress;
  for (int w = 0; w < 11; w++) StageBlockTable[k].Energies[w] = block.Energies[w];
}

void ReadReplayListInfo(int i, int withBlocks) {
  if (i < 0 || i >= ReplayListPageSize) return;
  ReplayListRowRecord &row = ReplayListRow[i];
  // Reads the shared "temp_" file that LoadReplayListPage has just inflated for row i; the caller
  // removes it afterwards.
  FILE *file = std::fopen(TempFilePath, "rb");
  if (file == nullptr) {
    // A missing file only zeroes FrameCount, which alone makes the row draw as empty; the other
    // fields stay as they were.
    row.FrameCount = 0;
    return;
  }
  unsigned char image[ReplayStageBlockSize];
  ReplayHeader header;
  if (std::fread(image, 1, ReplayHeaderSize, file) != ReplayHeaderSize) {
    // A cut header lists nothing.
    std::fclose(file);
    ClearListRow(i);
    return;
  }
  DecodeReplayHeader(image, &header);
  row.Version = (int)header.Version;
  row.FrameCount = (int)header.FrameCount;
  // The header name is eight bytes with no terminator of its own, so index 8 holds the NUL.
  std::memcpy(row.Name, header.PlayerName, 8);
  row.Name[8] = 0;
  row.DateCode = (int)header.DateCode;
  row.TimeOfDay = (int)header.TimeOfDay;
  row.PlayTimeMs = (int)header.PlayTimeMs;
  row.LastBlock = (int)header.LastBlock;
  row.CharacterMode = (int)header.CharacterMode;
  // With blocks, each block's split data goes to StageBlockTable[k] and the row's Progress comes
  // from block 0; the loop stops at the first short read. Without blocks only block 0 is decoded,
  // for its progress word.
  if (withBlocks) {
    for (int k = 0; k < ReplayStageBlockCount; k++) {
      if (std::fread(image, 1, ReplayStageBlockSize, file) != ReplayStageBlockSize) break;
      KeepBlockForSplits(image, k);
      if (k == 0) row.Progress = (int)StageBlockTable[0].Progress;
    }
  } else if (std::fread(image, 1, ReplayStageBlockSize, file) == ReplayStageBlockSize) {
    ReplayStageBlock block;
    DecodeReplayStageBlock(image, &block);
    row.Progress = (int)block.Progress;
  }
  std::fclose(file);
}

void LoadReplayListPage(int mode, int only) {
  // Mode -2 rows are the fifteen slots, so no folder walk is needed. listed may be
  // ReplayListPageSize + 1, which leaves no row past it to clear.
  int listed = mode == -2 ? 0 : ListReplayFiles(CurrentReplayPage);
  for (int i = 0; i < ReplayListPageSize; i++) {
    // A single selected row is refreshed while the others keep their contents.
    if (only != -1 && i != only) continue;
    if (mode == -2) {
      ReplayListRow[i].SlotNumber = i + 1;
      // Every row inflates into the same "temp_" file and reads it straight back, so rows are read
      // strictly one after another.
      if (InflateSlotReplay(i, TempFilePath)) {
        // Stage blocks are read only when one row is requested, so StageBlockTable then holds that
        // row's blocks.
        ReadReplayListInfo(i, only != -1);
      } else {
        ClearListRow(i);
      }
    } else if (i >= listed) {
      // Set before ClearListRow, which keeps whatever slot number it finds.
      ReplayListRow[i].SlotNumber = 0;
      ClearListRow(i);
    } else {
      ReplayListRow[i].SlotNumber = ReplayListEntries[i].SlotNumber;
      if (InflateListedReplay(i, TempFilePath)) {
        ReadReplayListInfo(i, only != -1);
      } else {
        ClearListRow(i);
      }
    }
  }
  RemoveTempFile();
}

int ReplayListLastBlock(int i) {
  // Clamps the stored value into 0..ReplayStageBlockCount - 1: a header value of -3 gives 0 and
  // one past the end gives the last block.
  if (i < 0 || i >= ReplayListPageSize) return 0;
  int last = ReplayListRow[i].LastBlock;
  if (last < 0) return 0;
  return last > ReplayStageBlockCount - 1 ? ReplayStageBlockCount - 1 : last;
}

// ---- row texts --------------------------------------------------------------

static const char *ModeText(const ReplayListRowRecord &row) {
  // Bit 0x800 of the progress word picks the story texts and CharacterMode 1 the "GR:" forms; each
  // text is six characters wide so the columns after it line up.
  bool story = (row.Progress & 0x800) != 0;
  if (row.CharacterMode == 1) return story ? "GR:STO" : "GR:ARC";
  return story ? "STORY " : "ARCADE";
}

void FormatReplayListRow(const ReplayListRowRecord &row, char *out, int capacity) {
  if (capacity <= 0) return;
  out[0] = 0;
  if (row.FrameCount == 0) return;
  char slot[16];
  if (row.SlotNumber == 0) {
    std::snprintf(slot, sizeof slot, "usr");
  } else {
    std::snprintf(slot, sizeof slot, "%03d", row.SlotNumber);
  }
  // e.g. 3723456 ms gives 62 minutes, 3 seconds and 45 hundredths, drawn as 62'03'45.
  unsigned ms = (unsigned)row.PlayTimeMs;
  unsigned minutes = ms / 1000 / 60;
  unsigned seconds = ms / 1000 % 60;
  unsigned hundredths = ms / 10 % 100;
  unsigned date = (unsigned)row.DateCode;
  // Digit pairs of the code: 1234567 gives 12, 34 and 56 for year, month and day; the units digit
  // is dropped.
  int year = (int)(date / 100000 % 100);
  int month = (int)(date / 1000 % 100);
  int day = (int)(date / 10 % 100);
  VersionParts version = {0, 0, {0, 0}};
  SplitVersionCode(row.Version, &version);
  // Three-digit minutes take the space in front of them, so the row keeps the same width.
  const char *format = minutes >= 100 ? "%s %-8s %03u'%02u'%02u  %02d/%02d/%02d  %s  v%d.%02d%s"
                                      : "%s %-8s  %02u'%02u'%02u  %02d/%02d/%02d  %s  v%d.%02d%s";
  std::snprintf(out, (size_t)capacity, format, slot, row.Name, minutes, seconds, hundredths, year, month, day,
                ModeText(row), version.Major, version.Minor, version.Letter);
}

// ---- drawing ----------------------------------------------------------------

static void UseListFont() {
  SetDefaultFontSize(18);
  SetDefaultFontWeight(5);
  SetDefaultFontStyle(2);
}

static void DrawListText(int x, int y, const char *text, uint32_t colour) {
  // Returns without drawing while IsDrawSuppressed reports true or when the text is empty, so
  // blank rows make no draw call.
  if (IsDrawSuppressed() || text[0] == 0) return;
  DrawTextDefaultFont(x, y, text, colour, MakeColorValue(0, 0, 0));
}

static const char EmptySlotText[] = "--- --------  --'--'--  --/--/--  ------  ------";

void DrawReplayList() {
  // Lowered here and raised by the same amount at the end; the two steps must stay paired.
  DrawSkipFlag -= 10;
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 1, 0, 0);
  UseListFont();
  uint32_t grey = CharacterMode == 2 ? MakeColorValue(180, 180, 180) : MakeColorValue(127, 127, 127);
  for (int i = 0; i < ReplayListPageSize; i++) {
    const ReplayListRowRecord &row = ReplayListRow[i];
    char text[128];
    if (row.FrameCount != 0) {
      UnpackProgressFlags(row.Progress);
      FormatReplayListRow(row, text, sizeof text);
    } else if (ReplayState == 1 && CurrentReplayPage == 0) {
      std::snprintf(text, sizeof text, "%s", EmptySlotText);
    } else {
      text[0] = 0;
    }
    // Rows are 22 pixels apart from y 80, so row 14 sits at y 388.
    DrawListText(104, 80 + 22 * i, text, grey);
  }
  if (ReplayState != 1) {
    char counter[32];
    FormatReplayPageCounter(counter, sizeof counter);
    DrawListText(500, 440, counter, grey);
  }
  CaptureScreen(ScreenCapture, 0, 0, 640, 480);
  DrawSkipFlag += 10;
}

// An energy as drawn: 0..28, anything not a number 0.
static double GaugeEnergy(double e) {
  // The negated test also catches NaN, which fails every comparison; 30 gives 28 and -2 gives 0.
  if (!(e >= 0.0)) return 0.0;
  return e > 28.0 ? 28.0 : e;
}

void FormatReplayPageCounter(char *out, int capacity) {
  if (capacity <= 0) return;
  // With 31 replays the last page is (31 - 1) / 15 = 2; with none, -1 / 15 truncates to 0, so the
  // counter reads "0 / 0".
  std::snprintf(out, (size_t)capacity, "%d / %d", CurrentReplayPage, (ListReplayFiles(-1) - 1) / 15);
}

int FirstSplitStage(uint32_t progress) {
  // e.g. bit 0x1000 clear, 0x2000 set and three of bits 0..7 set gives 1 + 4 + 3 = 8.
  int first = (progress & 0x1000) ? 0 : 1;
  if (progress & 0x2000) first += 4;
  for (int w = 0; w < 8; w++) first += (progress >> w) & 1;
  return first;
}

void FormatStageSplit(char *out, size_t capacity, int stage, uint32_t d) {
  // e.g. 125670 ms gives 2'05'67; 100 minutes or more use three digits and one space less.
  uint32_t minutes = d / 1000 / 60;
  uint32_t seconds = d / 1000 % 60;
  uint32_t hundredths = d / 10 % 100;
  if (minutes >= 100) {
    std::snprintf(out, capacity, "Stage %-2d %03u'%02u'%02u", stage, minutes, seconds, hundredths);
  } else {
    std::snprintf(out, capacity, "Stage %-2d  %02u'%02u'%02u", stage, minutes, seconds, hundredths);
  }
}

static void DrawWeaponGauge(int j, int x, int y, double energy) {
  // Icons sit in 30-pixel cells, six to a column with columns 156 apart: weapon 7 uses the cell at
  // 156, 30.
  int sx = j / 6 * 156;
  int sy = j % 6 * 30;
  // The whole icon is drawn dimmed at 20x20 first; the lit part is then drawn over it from the
  // bottom.
  SetGreyBrightness(0.3f);
  DrawGraphicRectFlipped(x, y, SceneSheet, sx, sy, sx + 30, sy + 30, 20, 20, 1, 0, 0, 0);
  ResetBrightness();
  double e = GaugeEnergy(energy);
  // Energy 14 of 28 gives top 15 and height 10, so the lower half of the cell fills the lower 10
  // pixels; energy under 1.4 gives height 0 and only the dim icon remains.
  int top = (int)(30 * (1 - e / 28));
  int height = (int)(20 * e / 28);
  if (height <= 0 || top >= 30) return;
  DrawGraphicRectFlipped(x, y + (int)(20 * (1 - e / 28)), SceneSheet, sx, sy + top, sx + 30, sy + 30, 20, height,
                         1, 0, 0, 0);
}

void DrawStageSplits(int i) {
  // StageBlockTable is used as the last read with blocks left it, so row i should have been loaded
  // alone just before; i itself only sets how many blocks are drawn.
  if (i < 0 || i >= ReplayListPageSize) return;
  DrawSkipFlag -= 10;
  ClearScreen();
  UseListFont();
  UnpackProgressFlags((int)StageBlockTable[0].Progress);
  int first = FirstSplitStage(StageBlockTable[0].Progress);
  int last = ReplayListLastBlock(i);
  for (int k = 0; k <= last; k++) {
    char text[64];
    // Each split is measured from block 0: a block at 65000 ms after a block 0 at 5000 ms shows
    // 01'00'00.
    FormatStageSplit(text, sizeof text, first + k, StageBlockTable[k].TimeStamp - StageBlockTable[0].TimeStamp);
    DrawListText(5, 5 + 28 * k, text, MakeColorValue(255, 255, 255));
  }
  for (int k = 0; k <= last; k++) {
    // Block k's progress word is unpacked before that block's gauges test WeaponTable[j].Owned.
    UnpackProgressFlags((int)StageBlockTable[k].Progress);
    for (int j = 1; j <= 11; j++) {
      if (!WeaponTable[j].Owned) continue;
      // Weapons 1 to 11 sit 20 pixels apart from x 185 and read energy slot j - 1.
      DrawWeaponGauge(j, 185 + 20 * (j - 1), 3 + 28 * k, StageBlockTable[k].Energies[j - 1]);
    }
  }
  CaptureScreen(WorkScreen, 0, 0, 640, 480);
  DrawSkipFlag += 10;
}
