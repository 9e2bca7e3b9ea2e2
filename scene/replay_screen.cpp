// The replay screen: saving a run into a slot, listing the saved replays and
// starting a playback.
#include "scene/replay_screen.h"

#include <cstdio>
#include <cstring>

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/replay_list.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "frame/version.h"
#include "platform/graphics.h"
#include "scene/progress.h"
#include "scene/scene_draw.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

// One of the Step values below. RunStepInput reads it for input and DrawStep reads it for drawing.
int ReplayScreenStep = 0;
// Remembered list position. A negative page opens the last page, and TakeReplayState zeroes both
// values in save mode and in state -1.
int SavedReplayPage = 0, SavedReplayRow = 0;
// Frames left before a held direction acts again. The list and stage view set it to 20 after a
// press and 2 while held; the name grid uses 19 and 1.
int ReplayRepeat = 0;
// 0 selects yes and 1 selects no. The value 10 means overwriting was confirmed, and name entry
// starts.
int OverwriteCursor = 0;
int ReplayStageCursor = 0;
int ReplayStageTop = 0;
// Pixel offset of the split list. It starts at -112 so the lines slide up into place at 14 pixels
// a frame.
int ReplayStageScroll = 0;
int NameEntryCursor = 0;
int NameEntryPosition = 0;
// Set when the eighth character is typed. Cancel then blanks that character in place instead of
// stepping back.
uint8_t NameEntryFull = 0;
// Dims to 0.5 while the stage view is open and climbs back to 1 on the list.
float ReplayListBrightness = 1.0f;
// Ranges from 0 to 2. Values up to 1 open the window; the part above 1 fades in the splits.
float ReplayViewAlpha = 0.0f;
int ReplayWindowPicture = -1, ReplayBlackPicture = -1;
int ReplayErrorSound = -1;
// Called by StartNameEntry to stamp a new save. It defaults to GetLocalDateTime and can be
// reassigned.
void (*ReadLocalDateTime)(LocalDateTime *out) = GetLocalDateTime;

// Asks RunReplayScreen to call DrawReplayList once and then clears itself. The request waits while
// the stage choice is open.
static bool ListRedrawAsked = false;

enum : int {
  StepList = 0,
  StepLeave = 1,
  StepPlay = 2,
  StepViewOpening = 3,
  StepStageChoice = 4,
  StepNameEntry = 10,
  StepOverwrite = 1000,
  StepSaving = 10000,
};
// The back entry sits on row 15, one past slot rows 0 to 14. The stage view shows 12 split lines,
// each 28 pixels tall.
enum : int { BackRow = 15, SplitLinesShown = 12 };

static bool IsSaveMode() { return ReplayState == 1; }
static bool IsPressed(int button) { return FrameButtons[button] == ButtonStatePressed; }
// Returns a reference so callers can also assign the shared row.
static int &Row() { return ReplayScreenEntry; }

// ---- the name-entry grid -------------------------------------------------------

char GetNameEntryChar(int cell) {
  // The grid has 21 columns and 4 rows (cells 0 to 83). Cells 26, 27, 54 and 55 stay blank between
  // the letter runs, so 30 gives 'c' and 65 gives '2'.
  if (cell >= 0 && cell <= 25) return (char)('A' + cell);
  if (cell >= 28 && cell <= 53) return (char)('a' + cell - 28);
  if (cell >= 56 && cell <= 62) return ",./_-!?"[cell - 56];
  if (cell >= 63 && cell <= 72) return (char)('0' + cell - 63);
  return ' ';
}

// Cells 73 to 76 are holes in row 3. The back key spans two cells, 79 is the forward key, and
// decide spans four.
static bool IsMissingCell(int cell) { return cell >= 73 && cell <= 76; }
static bool IsBackKey(int cell) { return cell == 77 || cell == 78; }
static bool IsDecideKey(int cell) { return cell >= 80 && cell <= 83; }

static int KeepInGrid(int cell) { return cell < 0 ? 0 : cell > 83 ? 83 : cell; }

// Directions 0 to 3 are left, right, up and down. Left and right wrap within a row, and the
// multi-cell keys move as one unit: right from 72 hits hole 73 and lands on back key 78. Up and
// down wrap between rows 0 and 3 and step over the holes: up from 11 gives 74, then 53 ('z'); down
// from 53 gives 74, then 95, which is clamped to 83 (decide).
int MoveNameEntryCursor(int cell, int direction) {
  int row = cell / 21, column = cell % 21;
  switch (direction) {
    case 0:
      if (IsBackKey(cell)) return 72;
      if (IsDecideKey(cell)) return 79;
      cell = column == 0 ? cell + 20 : cell - 1;
      if (cell < 0) cell = 83;
      return IsMissingCell(cell) ? 72 : cell;
    case 1:
      if (IsBackKey(cell)) return 79;
      if (IsDecideKey(cell)) return 63;
      cell = column == 20 ? cell - 20 : cell + 1;
      if (cell > 83) cell = 63;
      return IsMissingCell(cell) ? 78 : cell;
    case 2:
      cell = row == 0 ? cell + 63 : cell - 21;
      if (IsMissingCell(cell)) cell -= 21;
      return KeepInGrid(cell);
    case 3:
      cell = row == 3 ? cell - 63 : cell + 21;
      if (IsMissingCell(cell)) cell += 21;
      return KeepInGrid(cell);
    default: return cell;
  }
}

// ---- entry --------------------------------------------------------------------

static void LoadScreenPictures() {
  // Each set is indexed by CharacterMode; any value outside 0 to 2 uses the first picture.
  static const char *const SavePictures[3] = {"data/graphic/system/replay02.bmp",
                                              "data/graphic/system/replay02_g.bmp",
                                              "data/extra/ex_redided/f_graphic/system/replay02.bmp"};
  static const char *const LoadPictures[3] = {"data/graphic/system/replay01.bmp",
                                              "data/graphic/system/replay01_g.bmp",
                                              "data/extra/ex_redided/f_graphic/system/replay01.bmp"};
  int mode = CharacterMode >= 0 && CharacterMode <= 2 ? CharacterMode : 0;
  // Save mode needs only the backdrop. Load mode also needs the window and black pictures for the
  // stage view, and it resets the weapons and new-game state first.
  if (IsSaveMode()) {
    LoadGraphic(SavePictures[mode], &SceneBackdrop);
  } else {
    LoadGraphic(LoadPictures[mode], &SceneBackdrop);
    LoadGraphic("data/graphic/system/replay_win.bmp", &ReplayWindowPicture);
    LoadGraphic("data/graphic/system/replay_black.bmp", &ReplayBlackPicture);
    ResetWeaponTable();
    ResetNewGame();
  }
  LoadGraphic("data/graphic/system/menugauge.bmp", &SceneSheet);
  // DrawStageView copies the split lines from WorkScreen.
  EnsureWorkScreen(0);
}

static void ResetScreenFields() {
  StopAllSounds(1);
  ResetShimmer();
  ReplayListBrightness = 1.0f;
  ReplayViewAlpha = 0.0f;
  NameEntryFull = 0;
  ReplayScreenStep = StepList;
  ReplayRepeat = 0;
  ReplayStageCursor = 0;
  ReplayStageTop = 0;
  ReplayStageScroll = 0;
}

// Where the list opens, by how the screen was reached.
static void TakeReplayState() {
  // State 3 is handled as a save. State 0 becomes -1, deletes replay.cache and restores the saved
  // character mode. Any other state keeps the remembered position.
  if (ReplayState == 3) ReplayState = 1;
  if (ReplayState == 1) {
    // The recorder wrote its last record; the list must not add more.
    ReplayIoEnabled = 0;
    SavedReplayPage = 0;
    SavedReplayRow = 0;
  } else if (ReplayState == 0) {
    ReplayState = -1;
    CloseReplayCache();
    std::remove("replay.cache");
    SwitchCharacterMode(SavedCharacterMode, CharacterMode);
  } else if (ReplayState == -1) {
    SavedReplayPage = 0;
    SavedReplayRow = 0;
  }
}

// Counts every replay file. With a page size of P, 2P files give page 1, and no files give page 0.
int LastReplayPage() {
  int n = ListReplayFiles(-1);
  return n > 0 ? (n - 1) / ReplayListPageSize : 0;
}

static void EnterReplayScreen() {
  // Fields are reset first, then TakeReplayState may zero the saved page; only after that is the
  // page resolved.
  ResetScreenFields();
  TakeReplayState();
  CurrentReplayPage = SavedReplayPage < 0 ? LastReplayPage() : SavedReplayPage;
  Row() = SavedReplayRow;
  if (ReplayState == -1) {
    ReplayFrameCount = 0;
    ReplayElapsedMs = 0;
    PlayBgm(CharacterMode == 1 ? 58 : 40, -1, -1.0f);
  }
  FastForwardFlag = 0;
  UnloadStageResources();
  LoadPlainSound(&ReplayErrorSound);
  LoadScreenPictures();
  if (IsSaveMode()) {
    // Save mode lists the save slots, then closes the cache.
    LoadReplayListPage(-2, -1);
    CloseReplayCache();
  } else {
    LoadReplayListPage(CurrentReplayPage, -1);
    // An empty page would leave nothing to select, so the cursor starts on the back row.
    if (ListReplayFiles(CurrentReplayPage) == 0) Row() = BackRow;
  }
  ListRedrawAsked = true;
  ClearInput(0);
  DrawSkipFlag = 0;
}

// ---- the list -----------------------------------------------------------------

static void ShowPage(int page) {
  CurrentReplayPage = page;
  LoadReplayListPage(CurrentReplayPage, -1);
  ListRedrawAsked = true;
}

static void MoveLoadListRow(int delta, bool upward, int *page, int *row);

// Moves through the load list, crossing pages by asking ListReplayFiles for the counts of the
// neighbouring pages.
void MoveLoadListCursor(int delta, bool upward, int *page, int *row) {
  MoveLoadListRow(delta, upward, page, row);
  // The counts listed other pages: the shown page's entries come back.
  ListReplayFiles(CurrentReplayPage);
}

static void MoveLoadListRow(int delta, bool upward, int *page, int *row) {
  int from = *row;
  // Moving forward from the back row wraps to the first entry of page 0.
  if (from == BackRow && delta > 0) {
    *page = 0;
    *row = 0;
    return;
  }
  int count = ListReplayFiles(*page);
  int r = from + delta;
  // Held Up or Left pulls an overshoot back to the last entry; for example, up from the back row
  // on a 10-entry page lands on row 9.
  if (upward && r >= count) r = count - 1;
  if (r < 0 && *page > 0) {
    *page -= 1;
    *row = r + ListReplayFiles(*page) - 1;
  } else if (r < 0) {
    // On page 0, moving back from row 0 wraps to the back row of the last page; from a lower row
    // it stops at row 0.
    if (from == 0) {
      *page = LastReplayPage();
      *row = BackRow;
    } else {
      *row = 0;
    }
  } else if (r >= count - 1 && ListReplayFiles(*page + 1) > 0) {
    *row = r + 1 - count;
    *page += 1;
  } else if (r >= count) {
    *row = BackRow;
  } else {
    *row = r;
  }
}

// The save list has no pages, only rows 0 to 15. Going past either end stops on the edge row,
// unless the cursor was already there, in which case it wraps: 12 + 5 gives 15, and 15 + 1 gives
// 0.
static int SaveListMove(int row, int delta) {
  int r = row + delta;
  if (r < 0) return row == 0 ? BackRow : 0;
  if (r > BackRow) return row == BackRow ? 0 : BackRow;
  return r;
}

// A direction acts on a fresh press, or on any non-up state once the repeat counter has run out.
static bool DirectionActs(int button) {
  return IsPressed(button) || (FrameButtons[button] != ButtonStateUp && ReplayRepeat == 0);
}

static void MoveListCursor() {
  if (!IsSaveMode() && ListReplayFiles(CurrentReplayPage) == 0) return;
  static const int Buttons[4] = {ButtonUp, ButtonDown, ButtonLeft, ButtonRight};
  // Steps from every direction that acts are summed, so Up together with Right moves by 4.
  static const int Steps[4] = {-1, 1, -5, 5};
  int delta = 0;
  bool pressed = false;
  for (int i = 0; i < 4; i++) {
    if (!DirectionActs(Buttons[i])) continue;
    delta += Steps[i];
    pressed = pressed || IsPressed(Buttons[i]);
  }
  if (delta == 0) return;
  int page = CurrentReplayPage, row = Row();
  if (IsSaveMode()) {
    row = SaveListMove(row, delta);
  } else {
    bool upward = FrameButtons[ButtonLeft] != ButtonStateUp || FrameButtons[ButtonUp] != ButtonStateUp;
    MoveLoadListCursor(delta, upward, &page, &row);
  }
  // A move that changes nothing plays no sound and leaves the repeat counter alone.
  if (row == Row() && page == CurrentReplayPage) return;
  ReplayRepeat = pressed ? 20 : 2;
  PlaySoundEffect(&SoundCursor, -1.0f, -1);
  Row() = row;
  if (page != CurrentReplayPage) ShowPage(page);
}

// Loads the chosen replay's blocks and draws its splits. The step then goes to ViewOpening; on the
// next frame the list is drawn once more, captured, and the stage choice opens. A scroll of -112
// starts the lines four rows low.
static void OpenStageView() {
  PlaySoundEffect(&SoundMenu, -1.0f, -1);
  ReplayScreenStep = StepViewOpening;
  ReplayStageCursor = 0;
  ReplayStageTop = 0;
  ReplayStageScroll = -112;
  LoadReplayListPage(CurrentReplayPage, Row());
  DrawStageSplits(Row());
  DrawSkipFlag = 0;
  ClearScreen();
}

static void ChooseListRow() {
  if (Row() == BackRow) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    ReplayViewAlpha = 0;
    ReplayScreenStep = StepLeave;
  } else if (IsSaveMode()) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    ReplayScreenStep = StepOverwrite;
    OverwriteCursor = 0;
    // A new save is offered the player's name, up to 8 bytes plus a terminator.
    std::memcpy(ReplaySaveName, ReplayPlayerName, 8);
    ReplaySaveName[8] = 0;
  } else if (ReplayListRow[Row()].FrameCount != 0) {
    OpenStageView();
  } else {
    PlaySoundEffect(&ReplayErrorSound, -1.0f, -1);
  }
}

static void CancelInList() {
  PlaySoundEffect(&SoundJump, -1.0f, -1);
  if (Row() == BackRow) {
    ReplayViewAlpha = 0;
    ReplayScreenStep = StepLeave;
    DrawSkipFlag = 0;
    return;
  }
  // The first Cancel only jumps to the back row, on the last page in load mode; a second Cancel
  // leaves.
  Row() = BackRow;
  if (!IsSaveMode()) ShowPage(LastReplayPage());
}

static void RunListStep(bool entry) {
  if (entry) return;
  MoveListCursor();
  if (IsPressed(ButtonOk) || IsPressed(ButtonStart)) {
    ChooseListRow();
  } else if (IsPressed(ButtonCancel)) {
    CancelInList();
  }
  if (ReplayRepeat > 0) ReplayRepeat--;
  // The position is stored every frame so a later visit can reopen where the cursor was.
  SavedReplayPage = CurrentReplayPage;
  SavedReplayRow = Row();
}

// ---- overwrite question and name entry -----------------------------------------

static void TakeStoredName() {
  // The name is padded with spaces after its first NUL, so "AB" becomes "AB" followed by six
  // spaces.
  const char *stored = ReplayListRow[Row()].Name;
  bool ended = false;
  for (int i = 0; i < 8; i++) {
    if (stored[i] == 0) ended = true;
    ReplaySaveName[i] = ended ? ' ' : stored[i];
  }
  ReplaySaveName[8] = 0;
}

static void StartNameEntry() {
  ReplayScreenStep = StepNameEntry;
  NameEntryPosition = 0;
  NameEntryCursor = 0;
  NameEntryFull = 0;
  ReplayRepeat = 0;
  LocalDateTime now = {};
  ReadLocalDateTime(&now);
  // Year, month and day are packed as decimal digits followed by a 0 digit. TimeOfDay counts
  // seconds, so 1:02:03 gives 3723.
  ReplayDateCode = ((now.Year * 100 + now.Month) * 100 + now.Day) * 10;
  ReplayTimeOfDay = now.Hour * 3600 + now.Minute * 60 + now.Second;
}

// The back row and rows beyond 14 never count as used.
static bool SlotIsUsed() { return Row() >= 0 && Row() < 15 && ReplayListRow[Row()].FrameCount != 0; }

static void RunOverwriteStep() {
  // Only a used slot asks the question. Answering yes sets 10 and loads the stored name, and the
  // line after this block starts name entry in the same frame.
  if (SlotIsUsed() && OverwriteCursor != 10) {
    if (IsPressed(ButtonLeft) || IsPressed(ButtonRight)) {
      PlaySoundEffect(&SoundCursor, -1.0f, -1);
      OverwriteCursor = 1 - OverwriteCursor;
    }
    if (IsPressed(ButtonOk) || IsPressed(ButtonStart)) {
      if (OverwriteCursor == 1) {
        ReplayScreenStep = StepList;
        return;
      }
      PlaySoundEffect(&SoundMenu, -1.0f, -1);
      OverwriteCursor = 10;
      TakeStoredName();
    } else if (IsPressed(ButtonCancel)) {
      ReplayScreenStep = StepList;
      return;
    }
  }
  if (!SlotIsUsed() || OverwriteCursor == 10) StartNameEntry();
}

// Decide saves and the forward key moves right without writing. The back key moves left without
// erasing. Typing at position 7 keeps the cursor there and marks the name full.
static void TypeOnCell() {
  int cell = NameEntryCursor;
  if (IsDecideKey(cell)) {
    ReplayScreenStep = StepSaving;
  } else if (IsBackKey(cell)) {
    if (NameEntryPosition > 0) NameEntryPosition--;
  } else if (cell == 79) {
    if (NameEntryPosition < 7) NameEntryPosition++;
  } else if (cell >= 0 && cell <= 72) {
    PlaySoundEffect(&SoundShot, -1.0f, -1);
    ReplaySaveName[NameEntryPosition] = GetNameEntryChar(cell);
    NameEntryPosition++;
    if (NameEntryPosition > 7) {
      NameEntryPosition = 7;
      NameEntryFull = 1;
    }
  }
}

// With "ABC" typed at position 3, Cancel blanks 'C' and moves to 2. At position 0, Cancel returns
// to the list.
static void EraseOnCancel() {
  PlaySoundEffect(&SoundJump, -1.0f, -1);
  if (NameEntryPosition == 7 && NameEntryFull) {
    ReplaySaveName[7] = ' ';
    NameEntryFull = 0;
  } else if (NameEntryPosition == 0) {
    ReplayScreenStep = StepList;
    NameEntryPosition = 0;
    NameEntryCursor = 0;
  } else {
    NameEntryPosition--;
    ReplaySaveName[NameEntryPosition] = ' ';
  }
}

// Held directions repeat 20 frames after the press, then every second frame.
static void MoveGridCursor() {
  // Every direction that acts moves the cursor in the same frame, in the order left, right, up,
  // down. The counter is read once before any of them.
  static const int Buttons[4] = {ButtonLeft, ButtonRight, ButtonUp, ButtonDown};
  int counter = ReplayRepeat;
  bool pressed = false;
  for (int d = 0; d < 4; d++) {
    int state = FrameButtons[Buttons[d]];
    bool acts = state == ButtonStatePressed || ((state == ButtonStateHeld || state == ButtonStateReleased) && counter == 0);
    if (!acts) continue;
    pressed = pressed || state == ButtonStatePressed;
    NameEntryCursor = MoveNameEntryCursor(NameEntryCursor, d);
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
  }
  if (pressed) {
    ReplayRepeat = 19;
  } else if (ReplayRepeat == 0) {
    ReplayRepeat = 1;
  } else {
    ReplayRepeat--;
  }
}

static void RunNameEntryStep() {
  // A first Start jumps to the decide key; a Start while on it saves.
  if (IsPressed(ButtonStart)) {
    if (IsDecideKey(NameEntryCursor)) {
      ReplayScreenStep = StepSaving;
      return;
    }
    NameEntryCursor = 80;
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
  }
  if (IsPressed(ButtonOk)) {
    TypeOnCell();
    // Each handler stops the frame's input once it has changed the step.
    if (ReplayScreenStep != StepNameEntry) return;
  }
  if (IsPressed(ButtonCancel)) {
    EraseOnCancel();
    if (ReplayScreenStep != StepNameEntry) return;
  }
  MoveGridCursor();
}

// ---- the stage view --------------------------------------------------------------

static void MoveStageCursor() {
  static const int Buttons[4] = {ButtonUp, ButtonDown, ButtonLeft, ButtonRight};
  static const int Steps[4] = {-1, 1, -5, 5};
  int delta = 0;
  bool pressed = false;
  for (int i = 0; i < 4; i++) {
    if (!DirectionActs(Buttons[i])) continue;
    delta += Steps[i];
    pressed = pressed || IsPressed(Buttons[i]);
  }
  if (delta == 0) return;
  // The cursor is clamped between block 0 and the replay's last block. The top line follows it so
  // the cursor stays among the 12 shown lines: cursor 12 with top 0 moves the top to 1.
  int last = ReplayListLastBlock(Row());
  int cursor = ReplayStageCursor + delta;
  cursor = cursor < 0 ? 0 : cursor > last ? last : cursor;
  if (cursor == ReplayStageCursor) return;
  ReplayStageCursor = cursor;
  ReplayRepeat = pressed ? 20 : 2;
  PlaySoundEffect(&SoundCursor, -1.0f, -1);
  if (ReplayStageCursor < ReplayStageTop) ReplayStageTop = ReplayStageCursor;
  if (ReplayStageCursor >= ReplayStageTop + SplitLinesShown) ReplayStageTop = ReplayStageCursor - SplitLinesShown + 1;
}

static void StepViewFades() {
  // Both fades finish in 10 frames: alpha goes up by 0.2 to 2, and brightness goes down by 0.05 to
  // 0.5.
  ReplayViewAlpha += 0.2;
  if (ReplayViewAlpha > 2) ReplayViewAlpha = 2;
  ReplayListBrightness -= 0.05;
  if (ReplayListBrightness < 0.5f) ReplayListBrightness = 0.5f;
  // The split list slides to its top line 14 pixels a frame.
  int target = 28 * ReplayStageTop;
  if (ReplayStageScroll < target) ReplayStageScroll = ReplayStageScroll + 14 > target ? target : ReplayStageScroll + 14;
  if (ReplayStageScroll > target) ReplayStageScroll = ReplayStageScroll - 14 < target ? target : ReplayStageScroll - 14;
}

static void RunStageChoiceStep() {
  StepViewFades();
  MoveStageCursor();
  if (IsPressed(ButtonOk) || IsPressed(ButtonStart)) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    // Alpha is forced to 2 so the splits show in full until the playback starts after this frame.
    ReplayViewAlpha = 2;
    ReplayScreenStep = StepPlay;
    DrawSkipFlag = 0;
  } else if (IsPressed(ButtonCancel)) {
    PlaySoundEffect(&SoundJump, -1.0f, -1);
    ReplayScreenStep = StepList;
    ListRedrawAsked = true;
  }
  if (ReplayRepeat > 0) ReplayRepeat--;
}

// ---- drawing ------------------------------------------------------------------

static void UseRowFont(int size, int thickness) {
  SetDefaultFontSize(size);
  SetDefaultFontWeight(thickness);
  SetDefaultFontStyle(2);
}

static void DrawDefaultText(int x, int y, const char *text, uint32_t colour) {
  // Suppressed drawing and empty strings are skipped before any font call.
  if (IsDrawSuppressed() || text[0] == 0) return;
  DrawTextDefaultFont(x, y, text, colour, MakeColorValue(0, 0, 0));
}

static void DrawMenuText(int x, int y, const char *text, uint32_t colour) {
  if (IsDrawSuppressed() || text[0] == 0) return;
  DrawTextWithFont(x, y, text, colour, EdgedFont18, MakeColorValue(0, 0, 0), 0);
}

static void FormatSelectedRow(char *text, int capacity) {
  const ReplayListRowRecord &row = ReplayListRow[Row()];
  if (row.FrameCount != 0) {
    FormatReplayListRow(row, text, capacity);
  } else if (IsSaveMode()) {
    std::snprintf(text, (size_t)capacity, "%s --------  --'--'--  --/--/--  ------  ------",
                  CurrentReplayPage == 0 ? "---" : "usr");
  } else {
    text[0] = 0;
  }
}

static void DrawSelectedPath() {
  char path[ReplayListPathSize];
  // Nothing is drawn if the lookup fails or the path is 7 characters or fewer; the first seven
  // characters are never shown.
  if (GetListedReplayPath(Row(), path, sizeof path) != 0 || std::strlen(path) <= 7) return;
  if (IsDrawSuppressed()) return;
  uint32_t colour = CharacterMode == 1 ? MakeColorValue(255, 255, 255) : MakeColorValue(40, 0, 0);
  DrawTextWithFont(4, 464, path + 7, colour, PlainFont14, MakeColorValue(0, 0, 0), 0);
}

static void DrawListScreen() {
  // After the stage view, brightness returns from 0.5 to 1 over 10 frames.
  ReplayListBrightness += 0.05;
  if (ReplayListBrightness > 1.0f) ReplayListBrightness = 1.0f;
  SetGreyBrightness(ReplayListBrightness);
  DrawGraphicRect(0, 0, ScreenCapture, 0, 0, 640, 480, 0, 0, 0);
  ResetBrightness();
  if (Row() == BackRow) {
    DrawShimmerBox(100, 430, 110, 20, 1);
    return;
  }
  // List rows are 22 pixels apart, starting at y 79 for the box.
  DrawShimmerBox(84, 79 + 22 * Row(), 470, 20, 1);
  char text[128];
  FormatSelectedRow(text, sizeof text);
  UseRowFont(18, 5);
  DrawDefaultText(104, 80 + 22 * Row(), text, MakeColorValue(255, 255, 255));
  DrawSelectedPath();
}

static void DrawOverwriteQuestion() {
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  DrawShimmerBox(110 + 190 * OverwriteCursor, 200, 140, 20, 1);
  DrawMenuText(130, 150, "上書きしてよろしいですか？", MakeColorValue(255, 255, 255));
  DrawMenuText(150, 200, "はい", GetMenuTextColor(OverwriteCursor == 0 ? 0 : 1));
  DrawMenuText(336, 200, "いいえ", GetMenuTextColor(OverwriteCursor == 1 ? 0 : 1));
}

static void DrawRunRow() {
  ReplayListRowRecord run = {};
  run.Version = VersionCode;
  // Builds a list record for the run being saved so it is formatted like the saved rows, with at
  // least one frame.
  run.FrameCount = ReplayFrameCount > 0 ? (int)ReplayFrameCount : 1;
  run.DateCode = ReplayDateCode;
  run.TimeOfDay = ReplayTimeOfDay;
  run.PlayTimeMs = (int)ReplayElapsedMs;
  std::memcpy(run.Name, ReplaySaveName, 9);
  run.Name[8] = 0;
  run.CharacterMode = CharacterMode;
  run.Progress = (int)StageBlockTable[0].Progress;
  run.SlotNumber = Row() + 1;
  char text[128];
  FormatReplayListRow(run, text, sizeof text);
  UseRowFont(18, 5);
  DrawDefaultText(78, 98, text, MakeColorValue(255, 255, 255));
  // The underscore moves 10 pixels per character.
  DrawDefaultText(118 + 10 * NameEntryPosition, 100, "_", MakeColorValue(255, 255, 255));
}

// Where a cell's text stands and what it says.
static void CellText(int cell, int *x, int *y, char *text) {
  if (IsBackKey(cell)) {
    *x = 430, *y = 360;
    std::snprintf(text, 16, "<");
  } else if (cell == 79) {
    *x = 460, *y = 360;
    std::snprintf(text, 16, ">");
  } else if (IsDecideKey(cell)) {
    *x = 500, *y = 360;
    std::snprintf(text, 16, "決定");
  } else {
    int row = cell / 21, column = cell % 21;
    *x = 70 + 22 * (column + column / 7);
    *y = 240 + 40 * row;
    text[0] = GetNameEntryChar(cell);
    text[1] = 0;
  }
}

static void DrawNameGrid() {
  uint32_t grey = MakeColorValue(127, 127, 127);
  int x, y;
  char text[16];
  for (int cell = 0; cell <= 72; cell++) {
    if (cell == NameEntryCursor) continue;
    CellText(cell, &x, &y, text);
    DrawMenuText(x, y, text, grey);
  }
  static const int Keys[3] = {77, 79, 80};
  static const int KeyCursorFirst[3] = {77, 79, 80}, KeyCursorLast[3] = {78, 79, 83};
  for (int k = 0; k < 3; k++) {
    // A key is skipped while the cursor is on any of its cells, because the cursor draws it.
    if (NameEntryCursor >= KeyCursorFirst[k] && NameEntryCursor <= KeyCursorLast[k]) continue;
    CellText(Keys[k], &x, &y, text);
    DrawMenuText(x, y, text, grey);
  }
  CellText(NameEntryCursor, &x, &y, text);
  // A blank cell under the cursor is shown as '_' so it stays visible.
  if (text[0] == ' ') text[0] = '_';
  UseRowFont(28, 6);
  DrawDefaultText(x - 3, y - 5, text, MakeColorValue(255, 255, 255));
}

static void DrawNameEntry() {
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  DrawRunRow();
  DrawNameGrid();
}

// The split window: the black backdrop and the window open with the view
// alpha's first half, the splits fade in with its second.
static void DrawStageView() {
  SetGreyBrightness(ReplayListBrightness);
  DrawGraphicRect(0, 0, ScreenCapture, 0, 0, 640, 480, 0, 0, 0);
  ResetBrightness();
  float open = ReplayViewAlpha > 1 ? 1.0f : ReplayViewAlpha;
  SetBlend(1, open * 0.5f);
  DrawGraphicFlipped(0, 0, ReplayBlackPicture, 640, 480, 0, 0, 0);
  // At half open, the window is 260 by 180 and centred on 320, 240.
  int width = (int)(520 * open), height = (int)(360 * open);
  SetBlend(1, open);
  SetDrawFilter(2);
  DrawGraphicFlipped(320 - width / 2, 240 - height / 2, ReplayWindowPicture, width, height, 1, 0, 0);
  SetDrawFilter(0);
  ResetBlend();
  if (ReplayViewAlpha <= 1) return;
  DrawShimmerBox(66, 76 + 28 * ReplayStageCursor - ReplayStageScroll, 508, 24, 1);
  // A negative scroll draws the lines lower and shorter: -112 gives a shift of 112 and shows 336 -
  // 112 = 224 pixels.
  int top = ReplayStageScroll < 0 ? 0 : ReplayStageScroll;
  int shift = ReplayStageScroll < 0 ? -ReplayStageScroll : 0;
  int shown = 28 * SplitLinesShown - shift;
  if (shown <= 0) return;
  SetBlend(1, ReplayViewAlpha - 1);
  DrawGraphicRect(70, 72 + shift, WorkScreen, 0, top, 500, top + shown, 1, 0, 0);
  ResetBlend();
}

static void DrawSavingScreen() {
  SetDrawFilter(2);
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  DrawMenuText(398, 396, "NOW SAVING...", MakeColorValue(255, 255, 255));
  DrawGraphicRect(560, 405, GfxCursor, 107, 0, 123, 16, 1, 0, 0);
}

// ---- saving, leaving, playback ----------------------------------------------------

static void SaveRun() {
  // The saving screen is shown and the frame ended before SaveReplay, so the message stays up
  // while the save runs; the save list is reloaded afterwards.
  PlaySoundEffect(&SoundDec, -1.0f, -1);
  ReplayScreenStep = StepList;
  NameEntryPosition = 0;
  NameEntryCursor = 0;
  DrawSavingScreen();
  EndFrame();
  BeginFrame();
  SaveReplay(Row());
  LoadReplayListPage(-2, -1);
  ListRedrawAsked = true;
}

static void LeaveReplayScreen() {
  // While the transition returns 1, the scene stays as it is. Leaving save mode deletes
  // replay.cache.
  if (ScreenTransition(30, 5) == 1) return;
  Row() = 0;
  ReplayScreenStep = StepList;
  if (IsSaveMode()) std::remove("replay.cache");
  ReplayState = -1;
  ReplayIoEnabled = 0;
  SetScene(SceneTitle);
}

static void StartChosenPlayback() {
  int block = ReplayStageCursor;
  if (StartReplayPlayback(Row(), block) != 0) {
    ReplayScreenStep = StepList;
    ListRedrawAsked = true;
    return;
  }
  // From 9 on, playback goes to the castle scenes: n = 12 gives stage 14, the map cutscene.
  int n = ReplayStartingWeaponCount(StageBlockTable[0].Progress) + block;
  Row() = 0;
  ReplayScreenStep = StepList;
  if (n >= 9) {
    StageNumber = n + 2;
    SetScene(StageNumber == 14 ? SceneMapCutscene : SceneCastleMap);
    return;
  }
  SetScene(OpeningStageFlag && block == 0 ? SceneOpening : SceneStageSelect);
  if (block != 0) {
    ScreenTransition(30, 5);
    return;
  }
  // The recording began after the title's fade: so does the playback.
  ReplayIoEnabled = 0;
  ReplayState = -1;
  if (ScreenTransition(30, 5) == 1) return;
  ReplayIoEnabled = 1;
  ReplayState = 2;
}

// ---- the scene -----------------------------------------------------------------

static void LeaveForTitleWithoutRecording() {
  ReplayFrameCount = 0;
  Row() = 0;
  ReplayScreenStep = StepList;
  ReplayState = -1;
  ReplayIoEnabled = 0;
  SetScene(SceneTitle);
  ScreenTransition(0, 5);
}

static void RunStepInput(bool entry) {
  switch (ReplayScreenStep) {
    case StepList: RunListStep(entry); break;
    case StepOverwrite: RunOverwriteStep(); break;
    case StepNameEntry: RunNameEntryStep(); break;
    case StepStageChoice: RunStageChoiceStep(); break;
    default: break;
  }
}

static void DrawStep() {
  switch (ReplayScreenStep) {
    case StepNameEntry: DrawNameEntry(); break;
    case StepOverwrite:
      // The question shows only while an overwrite is still pending.
      if (SlotIsUsed() && OverwriteCursor != 10) {
        DrawOverwriteQuestion();
      } else {
        DrawListScreen();
      }
      break;
    case StepStageChoice:
    case StepPlay: DrawStageView(); break;
    // This is the frame RunReplayScreen captures as the dimmed backdrop of the stage view.
    case StepViewOpening: DrawListScreen(); break;
    default: DrawListScreen(); break;
  }
}

void RunReplayScreen() {
  // State 4 leaves before the entry frame or input is handled.
  if (ReplayState == 4) {
    LeaveForTitleWithoutRecording();
    return;
  }
  bool entry = IsSceneEntry() != 0;
  if (entry) {
    EnterReplayScreen();
  } else if (UpdateInput() == -1) {
    return;
  }
  int stepAtStart = ReplayScreenStep;
  // The saving step begins its frame here because SaveRun ends and restarts it.
  if (ReplayScreenStep == StepSaving) {
    BeginFrame();
    SaveRun();
  } else {
    RunStepInput(entry);
  }
  if (ListRedrawAsked && ReplayScreenStep != StepStageChoice) {
    DrawReplayList();
    ListRedrawAsked = false;
  }
  BeginFrame();
  DrawStep();
  // The capture runs only on the second ViewOpening frame; the first is the list frame that chose
  // the row.
  if (stepAtStart == StepViewOpening && ReplayScreenStep == StepViewOpening) {
    CaptureScreen(ScreenCapture, 0, 0, 640, 480);
    ReplayScreenStep = StepStageChoice;
  }
  EndFrame();
  // Leaving and starting playback run after EndFrame, so the last frame is finished first.
  if (ReplayScreenStep == StepLeave) {
    LeaveReplayScreen();
  } else if (ReplayScreenStep == StepPlay) {
    StartChosenPlayback();
  }
}
