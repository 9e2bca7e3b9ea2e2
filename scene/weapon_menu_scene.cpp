// The weapon menu, opened from stage play with START: the owned weapons in
// two columns with their gauges, the life, lives and tanks. The cursor is the
// current weapon; the thirteenth item, the tank, refills the life gauge.
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "scene/menu_input.h"
#include "scene/menu_scenes.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

// Runs the weapon menu one frame per call, with PlayerRecord.WeaponIndex as the cursor. Items 0 to
// 5 form the left column, 6 to 11 the right column, and 12 is the tank. Up and down walk the
// cursor over owned weapons, wrapping per column, and left and right jump to the other column.
// START returns to stage play with the chosen weapon or, on the tank, starts a refill. While
// RefillPause is nonzero, input is ignored and StepTankRefill adds life one point per frame.
int MenuRepeatCounter = 0;

enum : int { TankItem = 12, SearchLimit = 64 };

static bool IsOwned(int k) { return k >= 0 && k < WeaponCount && WeaponTable[k].Owned; }

static bool RightColumnHasWeapon() {
  for (int k = 6; k <= 11; k++) {
    if (IsOwned(k)) return true;
  }
  return false;
}

// A search stops on an owned weapon, at 0 or below, or at the tank and above.
static bool IsStop(int cursor) { return cursor <= 0 || cursor >= TankItem || IsOwned(cursor); }

// In character mode 1 the cursor only toggles between 0 and the tank. Otherwise, moving up past
// the top of the right column reaches the tank, and moving up from item 0 reaches 5, or the tank
// when the right column is empty; item 0 always ends a search. With only 7 owned on the right, 7
// moves to 12 and 12 moves back to 7.
int MoveWeaponCursorUp(int cursor) {
  if (CharacterMode == 1) return cursor == TankItem ? 0 : TankItem;
  bool right = RightColumnHasWeapon();
  bool fromRight = cursor >= 6;
  for (int n = 0; n < SearchLimit; n++) {
    cursor--;
    if (fromRight && cursor < 6 && right) cursor = TankItem;
    if (!fromRight && cursor < 0) cursor = right ? 5 : TankItem;
    if (IsStop(cursor)) break;
  }
  return cursor;
}

// Gives 0 when the right column is empty.
static int LowestOwnedRight() {
  for (int k = 6; k <= 11; k++) {
    if (IsOwned(k)) return k;
  }
  return 0;
}

// Moving down past the tank reaches the lowest owned right item, or 0. Moving down past item 5
// wraps to 0 when the right column has a weapon, else it reaches the tank. With only 0 and 2
// owned, 2 moves down to 12 and 12 moves down to 0.
int MoveWeaponCursorDown(int cursor) {
  if (CharacterMode == 1) return cursor == TankItem ? 0 : TankItem;
  bool right = RightColumnHasWeapon();
  bool fromRight = cursor >= 6;
  for (int n = 0; n < SearchLimit; n++) {
    cursor++;
    if (fromRight && cursor > TankItem) cursor = LowestOwnedRight();
    if (!fromRight && cursor > 5) cursor = right ? 0 : TankItem;
    if (IsStop(cursor)) break;
  }
  return cursor;
}

// The same row of the other column, else the nearest owned weapon there,
// the row above first.
int MoveWeaponCursorSideways(int cursor) {
  // The tank and character mode 1 keep the cursor as it is. Cursor 2 with only 6 and 10 owned on
  // the right tries 8, then 7 and 9, and stops at 6.
  if (CharacterMode == 1 || cursor < 0 || cursor >= TankItem) return cursor;
  int target = cursor < 6 ? cursor + 6 : cursor - 6;
  int low = cursor < 6 ? 6 : 0, high = low + 5;
  for (int d = 0;; d++) {
    bool above = target - d >= low, below = target + d <= high;
    if (!above && !below) return cursor;
    if (above && IsOwned(target - d)) return target - d;
    if (below && IsOwned(target + d)) return target + d;
  }
}

static void LoadWeaponMenuPictures() {
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/system/menu_g.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/system/menugauge_g.bmp", &SceneSheet);
  } else if (CharacterMode == 2) {
    LoadGraphic("data/extra/ex_redided/f_graphic/system/menu.bmp", &SceneBackdrop);
    LoadGraphic("data/extra/ex_redided/f_graphic/system/menugauge.bmp", &SceneSheet);
  } else {
    LoadGraphic("data/graphic/system/menu.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/system/menugauge.bmp", &SceneSheet);
  }
}

// One step per frame while RefillPause is set. Below 28 it adds a life point after a 40 ms wait,
// so Life 20 takes eight steps. At 28 one tank is spent and the refill ends.
static void StepTankRefill() {
  if (PlayerRecord.Life >= 28) {
    PlayerRecord.Tanks--;
    RefillPause = 0;
  } else {
    PlaySoundEffect(&SoundLife, -1.0f, -1);
    WaitMs(40);
    PlayerRecord.Life++;
  }
}

static void ReadWeaponMenuInput() {
  // The cursor is edited in place in PlayerRecord, so the weapon picked here is the one stage play
  // sees.
  int &cursor = PlayerRecord.WeaponIndex;
  if (IsMenuDirectionActing(ButtonUp, MenuRepeatCounter)) {
    cursor = MoveWeaponCursorUp(cursor);
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
  }
  if (IsMenuDirectionActing(ButtonDown, MenuRepeatCounter)) {
    cursor = MoveWeaponCursorDown(cursor);
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
  }
  if (IsMenuDirectionActing(ButtonLeft, MenuRepeatCounter) ||
      IsMenuDirectionActing(ButtonRight, MenuRepeatCounter)) {
    cursor = MoveWeaponCursorSideways(cursor);
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
  }
  StepMenuRepeat(&MenuRepeatCounter);
}

// Clamps the value to 0 to 99 and draws 12-pixel digit cells 16 pixels apart. The value 7 draws
// from source x 0 to 12, then 84 to 96.
static void DrawTwoDigits(int value, int x, int y) {
  if (value < 0) value = 0;
  if (value > 99) value = 99;
  int tens = value / 10, units = value % 10;
  DrawGraphicRect(x, y, GfxNumber, 12 * tens, 0, 12 * tens + 12, 13, 1, 0, 0);
  DrawGraphicRect(x + 16, y, GfxNumber, 12 * units, 0, 12 * units + 12, 13, 1, 0, 0);
}

static void DrawWeaponMenu() {
  int cursor = PlayerRecord.WeaponIndex;
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 0, 0, 0);
  // The life gauge is 4 pixels per point, so it is 112 wide at the full 28.
  DrawGraphicRect(331, 366, SceneSheet, 0, 194, 4 * PlayerRecord.Life, 208, 1, 0, 0);
  if (CharacterMode == 1) {
    DrawGraphicRect(107, 80, SceneSheet, 0, 150, 156, 180, 1, 0, 0);
    DrawGraphicRect(147, 94, SceneSheet, 0, 180, (int)(4 * WeaponTable[5].Energy), 194, 1, 0, 0);
    DrawGraphicRect(80, 312, SceneSheet, 0, 788, 231, 904, 1, 0, 0);
  } else {
    for (int k = 0; k < WeaponCount; k++) {
      if (!IsOwned(k)) continue;
      // Item k sits in column k / 6 and row k % 6: weapon 8 is drawn at (357, 152) from the
      // sheet's label cell at (156, 60).
      int c = k / 6, r = k % 6;
      DrawGraphicRect(107 + 250 * c, 80 + 36 * r, SceneSheet, 156 * c, 30 * r, 156 * c + 156, 30 * r + 30, 1, 0, 0);
      DrawGraphicRect(147 + 250 * c, 94 + 36 * r, SceneSheet, 0, 180, (int)(4 * WeaponTable[k].Energy), 194, 1, 0, 0);
    }
    if (cursor >= 0 && cursor < TankItem) {
      int c = cursor / 6, r = cursor % 6;
      // The cursor item's description is a 231 by 116 cell starting at sheet x 231 times the
      // column and y 208 plus 116 times the row.
      DrawGraphicRect(80, 312, SceneSheet, 231 * c, 208 + 116 * r, 231 * c + 231, 324 + 116 * r, 1, 0, 0);
    }
  }
  DrawTwoDigits(PlayerRecord.Lives, 518, 350);
  DrawTwoDigits(PlayerRecord.Tanks, 518, 396);
  if (cursor >= 0 && cursor < TankItem) {
    DrawShimmerBox(77 + 250 * (cursor / 6), 76 + 36 * (cursor % 6), 234, 38, 2);
  } else {
    DrawShimmerBox(460, 375, 50, 38, 2);
  }
}

void RunWeaponMenuScene() {
  int entry = IsSceneEntry();
  if (entry) {
    LoadWeaponMenuPictures();
    ResetShimmer();
    MenuRepeatCounter = 0;
    ClearInput(0);
    DrawSkipFlag = 0;
  } else if (UpdateInput() == -1) {
    return;
  }
  BeginFrame();
  // No input is read during a refill, so the cursor and START wait until it ends.
  if (RefillPause != 0) {
    StepTankRefill();
  } else {
    ReadWeaponMenuInput();
  }
  int &cursor = PlayerRecord.WeaponIndex;
  // Clamped so the drawing and the tank test below always see a value from 0 to 12.
  if (cursor < 0) cursor = 0;
  if (cursor > TankItem) cursor = TankItem;
  // START counts only after the entry frame and outside a refill.
  bool leave = !entry && IsButtonPressed(ButtonStart) && RefillPause == 0;
  if (leave) DrawSkipFlag = 0;
  DrawWeaponMenu();
  // On the entry frame the fade in follows the first drawing; if it is abandoned, the frame is not
  // ended.
  if (entry && ScreenTransition(1, 10) == 1) return;
  EndFrame();
  if (!leave) return;
  // Picking a weapon unloads the menu pictures and fades out before stage play resumes with
  // StageRunState 6. START on the tank starts a refill only when life is below 28 and a tank
  // remains; otherwise it does nothing.
  if (cursor < TankItem) {
    UnloadGraphic(&SceneBackdrop);
    UnloadGraphic(&SceneSheet);
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    if (ScreenTransition(0, 10) == 1) return;
    StageRunState = 6;
    SetScene(SceneStagePlay);
  } else if (PlayerRecord.Life < 28 && PlayerRecord.Tanks > 0) {
    RefillPause++;
  }
}
