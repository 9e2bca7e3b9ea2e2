// The replay list: the saved replays of a page (fifteen to a page), slot
// files "replay/hvt001.rpy" .. "hvt015.rpy" first, then every other ".rpy"
// file of the "replay" folder.
#pragma once
#include <cstddef>
#include <cstdint>

enum { ReplayListPageSize = 15, ReplayListPathSize = 256 };

struct ReplayListEntry {
  char Path[ReplayListPathSize];
  int SlotNumber;                  // 1..15 for a slot file, 0 for any other file
};
extern ReplayListEntry ReplayListEntries[ReplayListPageSize];
extern int CurrentReplayPage;      // 0-based page of the load-mode list

// Fills the entries of page p and returns how many it listed, or 16 when at
// least one further replay follows the page. p = -1 counts all replays and
// fills nothing; p = -2 returns the page size.
int ListReplayFiles(int page);
// Exact, case-sensitive: one of "hvt001.rpy" .. "hvt015.rpy".
bool IsSlotReplayName(const char *name);
// Copies entry n's path; -1 for n outside 0..14.
int GetListedReplayPath(int entry, char *buffer, int capacity);
// Every entry an empty path; slot numbers 1..15 (slotNumbers true) or 0.
void ResetReplayListEntries(bool slotNumbers);

// ---- the rows of a page ---------------------------------------------------
// One row on screen: the header of the replay listed there (frame count 0:
// an empty row).
struct ReplayListRowRecord {
  int Version;
  int FrameCount;
  int DateCode;
  int TimeOfDay;
  int PlayTimeMs;
  char Name[9];                    // eight bytes of the header and a NUL
  int LastBlock;                   // as stored; use ReplayListLastBlock to index
  int CharacterMode;
  int Progress;                    // block 0's progress word
  int SlotNumber;
};
extern ReplayListRowRecord ReplayListRow[ReplayListPageSize];
// The list entry selected in the replay screen (its split times are redrawn
// after a display restore).
extern int ReplayScreenEntry;

// Reads the rows of the page: mode -2 the fifteen slot files, any other mode
// the entries of CurrentReplayPage; only -1 reads every row, else that row
// alone together with its stage blocks. "temp_" is removed afterwards.
void LoadReplayListPage(int mode, int only);
// Reads the header in "temp_" into row i (and, with blocks, the stage
// blocks' time stamps, progress words and energies into StageBlockTable).
void ReadReplayListInfo(int row, int withBlocks);
// The row's text as the list shows it ("" for an empty row).
void FormatReplayListRow(const ReplayListRowRecord &row, char *out, int capacity);
// The load list's page counter: "page / last page".
void FormatReplayPageCounter(char *out, int capacity);
// The stage number of a run's first split by block 0's progress word: 1 (0
// with the opening stage), 4 more with the castle open, 1 more for each of
// weapons 1 to 8 owned.
int FirstSplitStage(uint32_t progress);
// One split line: the stage and the time d (ms) since block 0 began.
void FormatStageSplit(char *out, size_t capacity, int stage, uint32_t d);
// The row's last stage block, kept within the seventeen blocks.
int ReplayListLastBlock(int row);
// Draws the page over the scene backdrop and captures it into ScreenCapture.
void DrawReplayList();
// Draws the split times and weapon gauges of row i and captures them into
// WorkScreen; nothing for a row outside 0..14.
void DrawStageSplits(int row);
