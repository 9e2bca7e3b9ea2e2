// The stage select. A boss stage's cell is open while its boss is not
// beaten; the centre cell opens when all eight are.
#include "scene/stage_select_scene.h"

#include <cstdio>

#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

// The cursor starts on the centre cell 4; EnterStageSelect resets these values on each entry to
// the scene.
int SelectCursor = 4;
int SelectPortraitX = 212;
int SelectPortrait = 0;
int SelectBlink = 0;
int SelectFrame = 0;
uint8_t SelectFlash = 0;
// Indexed by stage - 2; once every boss is beaten only slot 0 is loaded, holding the centre's
// portrait.
int SelectPortraits[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

int ConvertSelectIndexToStage(int index) {
  static const int Stages[9] = {2, 3, 4, 5, 10, 6, 7, 8, 9};
  if (index < 0 || index > 8) return 0;
  return Stages[index];
}

// Stage s is beaten when weapon s - 1 is owned, so stage 2 checks WeaponTable[1].
static bool IsBossBeaten(int stage) { return stage >= 2 && stage <= 9 && WeaponTable[stage - 1].Owned; }

// Counts indices 0..8; RunStageSelectScene takes all nine owned to mean every boss is beaten.
static int CountOwnedWeapons() {
  int count = 0;
  for (int w = 0; w <= 8; w++) count += WeaponTable[w].Owned ? 1 : 0;
  return count;
}

static bool IsCellOpen(int stage, bool allBeaten) {
  if (stage == 10) return allBeaten;
  return !IsBossBeaten(stage);
}

// Portraits are loaded only for unbeaten bosses, and the second character's stage 6 uses its own
// picture; the backdrop and sheet depend on CharacterMode.
static void LoadSelectPictures(bool allBeaten) {
  char path[64];
  if (!allBeaten) {
    for (int stage = 2; stage <= 9; stage++) {
      if (IsBossBeaten(stage)) continue;
      if (CharacterMode == 1 && stage == 6) {
        std::snprintf(path, sizeof path, "data/graphic/select/chara006_g.bmp");
      } else {
        std::snprintf(path, sizeof path, "data/graphic/select/chara%03d.bmp", stage);
      }
      LoadGraphic(path, &SelectPortraits[stage - 2]);
    }
  } else {
    LoadGraphic("data/graphic/select/chara010.bmp", &SelectPortraits[0]);
  }
  PlayBgm(21, -1, -1.0f);
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/system/select_bg_g.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/system/select_g.bmp", &SceneSheet);
  } else if (CharacterMode == 2) {
    LoadGraphic("data/extra/ex_redided/f_graphic/system/select_bg.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/system/select.bmp", &SceneSheet);
  } else {
    LoadGraphic("data/graphic/system/select_bg.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/system/select.bmp", &SceneSheet);
  }
}

// The run is reset and stage resources are unloaded before the select pictures load into
// SceneBackdrop and SceneSheet.
static void EnterStageSelect(bool allBeaten) {
  SelectFlash = 0;
  SelectCursor = 4;
  SelectPortraitX = 212;
  SelectBlink = 0;
  SelectFrame = 0;
  SelectPortrait = 0;
  ResetStageRun();
  ClearInput(0);
  UnloadStageResources();
  LoadSelectPictures(allBeaten);
  DrawSkipFlag = 0;
}

// Wraps by one grid length, e.g. -3 becomes 6 and 11 becomes 2; anything further out is clamped to
// 0 or 8.
static int WrapCellIndex(int index) {
  if (index < 0) {
    index += 9;
    if (index < 0) index = 0;
  }
  if (index > 8) {
    index -= 9;
    if (index > 8) index = 8;
  }
  return index;
}

static bool IsPressed(int button) { return FrameButtons[button] == ButtonStatePressed; }

static void MoveSelectCursor(int index) {
  PlaySoundEffect(&SoundCursor, -1.0f, -1);
  SelectCursor = WrapCellIndex(index);
}

// 1 when START chose a stage.
static int ReadSelectInput(int entry, bool allBeaten) {
  int chosen = 0;
  // START on a closed cell does nothing; on an open one it records the stage and the next scene,
  // and the arrow keys below are still read this frame.
  if (!entry && IsPressed(ButtonStart)) {
    int stage = ConvertSelectIndexToStage(SelectCursor);
    if (IsCellOpen(stage, allBeaten)) {
      PlaySoundEffect(&SoundDec, -1.0f, -1);
      StageNumber = stage;
      SetScene(stage < 10 ? SceneBossIntro : SceneCastleMap);
      DrawSkipFlag = 0;
      SelectPortraitX = 512;
      chosen = 1;
    }
  }
  int before = SelectCursor;
  int row = SelectCursor / 3, column = SelectCursor % 3;
  bool moved = false;
  if (IsPressed(ButtonLeft)) {
    // Left and right wrap within the row, e.g. LEFT from column 0 goes to column 2. Row and column
    // are recomputed after LEFT, so RIGHT in the same frame starts from the new cell.
    MoveSelectCursor(row * 3 + (column + 2) % 3);
    moved = true;
  }
  row = SelectCursor / 3, column = SelectCursor % 3;
  if (IsPressed(ButtonRight)) {
    MoveSelectCursor(row * 3 + (column + 1) % 3);
    moved = true;
  }
  // Up and down wrap through WrapCellIndex, so UP from cell 1 lands on cell 7.
  if (IsPressed(ButtonUp)) {
    MoveSelectCursor(SelectCursor - 3);
    moved = true;
  }
  if (IsPressed(ButtonDown)) {
    MoveSelectCursor(SelectCursor + 3);
    moved = true;
  }
  if (moved) SelectBlink = 0;
  // Any change of cell restarts the portrait slide at 212; with every boss beaten the portrait
  // stays at slot 0.
  if (SelectCursor != before) {
    SelectPortrait = allBeaten ? 0 : ConvertSelectIndexToStage(SelectCursor) - 2;
    SelectPortraitX = 212;
  }
  return chosen;
}

// The portrait moves 15 pixels a frame, reaching 512 from 212 in 20 frames. After all bosses are
// beaten the slide is held at 212 for frames 0..21, and a flash is set on frames 1, 6, 11, 16 and
// 21.
static void StepSelectCounters(bool allBeaten) {
  SelectPortraitX += 15;
  if (SelectPortraitX > 512) SelectPortraitX = 512;
  SelectBlink++;
  if (SelectBlink > 1000) SelectBlink = 0;
  if (allBeaten && SelectFrame <= 21) {
    if (SelectFrame % 5 == 1) SelectFlash = 1;
    SelectPortraitX = 212;
  }
  SelectFrame++;
}

// The right part of the background (x 360..640) scrolls: the upper half shows
// the 240 rows from row p, wrapping past row 480, and the lower half the same
// window upside down (screen row 240 + k shows upper row 239 - k).
static void DrawSelectBackground() {
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 360, 480, 0, 0, 0);
  // p runs 0, 2, ..., 478 and repeats every 240 frames; at p = 300, first = 180, so rows 300..480
  // are drawn and rows 0..60 fill the rest.
  int p = 2 * (SelectFrame % 240);
  int first = 480 - p < 240 ? 480 - p : 240;  // rows before the wrap
  DrawGraphicRect(360, 0, SceneBackdrop, 360, p, 640, p + first, 0, 0, 0);
  DrawGraphicRect(360, 480 - first, SceneBackdrop, 360, p, 640, p + first, 0, 0, 1);
  if (first < 240) {
    DrawGraphicRect(360, first, SceneBackdrop, 360, 0, 640, 240 - first, 0, 0, 0);
    DrawGraphicRect(360, 240, SceneBackdrop, 360, 0, 640, 240 - first, 0, 0, 1);
  }
}

// The centre picture stays closed until frame 22, while the flashes play.
static bool IsCellShownOpen(int stage, bool allBeaten) {
  if (stage == 10) return allBeaten && SelectFrame > 21;
  return IsCellOpen(stage, allBeaten);
}

// The portrait shows whenever the cell is open, the centre's from the first
// frame on (its cell picture opens only after frame 21).
static void DrawSelectGrid(bool allBeaten) {
  if (IsCellOpen(ConvertSelectIndexToStage(SelectCursor), allBeaten)) {
    // Alpha rises from 0.1 at x 212 to 0.003 * 300 + 0.1 = 1.0 at x 512; the portrait is drawn
    // from its row 32.
    float alpha = (float)(0.003 * (SelectPortraitX - 212) + 0.1);
    if (alpha > 1) alpha = 1;
    SetBlend(1, alpha);
    DrawGraphicRect(640 - SelectPortraitX, 0, SelectPortraits[SelectPortrait], 0, 32, 512, 512, 1, 0, 0);
    ResetBlend();
  }
  for (int i = 0; i < 9; i++) {
    int column = i % 3, row = i / 3;
    // An open cell shows the backdrop's own area, a closed one the matching 109 x 106 tile of the
    // sheet.
    int x = 6 + 116 * column, y = 69 + 118 * row;
    if (IsCellShownOpen(ConvertSelectIndexToStage(i), allBeaten)) {
      DrawGraphicRect(x, y, SceneBackdrop, x, y, x + 109, y + 106, 0, 0, 0);
    } else {
      int sx = 109 * column, sy = 106 * row;
      DrawGraphicRect(x, y, SceneSheet, sx, sy, sx + 109, sy + 106, 1, 0, 0);
    }
  }
  // The cursor frame shows for 10 frames and hides for 10, and it starts shown again whenever the
  // cursor moves.
  if (SelectBlink % 20 < 10) {
    int column = SelectCursor % 3, row = SelectCursor / 3;
    DrawGraphicRect(7 + 116 * column, 70 + 118 * row, GfxCursor, 0, 0, 107, 103, 1, 0, 0);
  }
}

void RunStageSelectScene() {
  bool allBeaten = CountOwnedWeapons() >= 9;
  int entry = IsSceneEntry();
  if (entry) {
    EnterStageSelect(allBeaten);
  } else if (UpdateInput() == -1) {
    return;
  }
  int chosen = 0;
  // With every boss beaten, input is ignored on frames 0..20 of the flash sequence.
  if (!(allBeaten && SelectFrame <= 20)) chosen = ReadSelectInput(entry, allBeaten);
  StepSelectCounters(allBeaten);
  BeginFrame();
  DrawSelectBackground();
  DrawSelectGrid(allBeaten);
  if (SelectFlash == 1 && !IsDrawSuppressed()) {
    FillScreen(255, 255, 255);
    SelectFlash = 0;
  }
  // The entry transition runs only on the first frame; a result of 1 abandons the frame before
  // EndFrame.
  if (entry && ScreenTransition(8, 35) == 1) return;
  EndFrame();
  if (chosen) UnloadStageResources();
}
