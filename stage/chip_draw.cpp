// Map chips: the static chips of the chip sheet, the animated chip families,
// the door and floor-shutter cells (whose scan also starts the shutter
// sequence) and the magma sparks. The logic runs on every frame, drawn or not.
#include "stage/chip_draw.h"

#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "stage/background_layers.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"


static PlayerRecordData &P = PlayerRecord;

// 22 × 32 = 704 and 17 × 32 = 544 px, enough cells to cover a 640×480 view plus the partly shown
// cells at its edges.
enum : int { ViewRows = 17, ViewColumns = 22 };

// Camera.Y grows negative as the view scrolls down: Camera.Y -100 gives row 3. Camera.X is
// truncated to int first.
static int FirstViewRow() { return -(Camera.Y / 32); }
static int FirstViewColumn() { return -((int)Camera.X / 32); }

// The code packs the sheet row in its ten-thousands and the column in the remainder. 30005 reads
// sheet row 3, column 5, source rectangle (160,96)-(192,128).
static void DrawSheetChip(int code, int row, int column, int dx, int dy) {
  int sheetRow = code / 10000, sheetColumn = code % 10000;
  DrawGraphicRect(column * 32 + (int)Camera.X + dx, row * 32 + Camera.Y + dy, ChipSheetImage, sheetColumn * 32,
                  sheetRow * 32, sheetColumn * 32 + 32, sheetRow * 32 + 32, 1, 0, 0);
}

// ---- animated families -----------------------------------------------------------------

struct ChipFamilyDraw {
  int Pass;
  int Picture;
  int First, Last;
  float Alpha;
  int Frame;
  int Blend;
  int Wrap;
  int Dx, Dy;
  bool TwoRowOffsets;  // offsets of 4 and more use the rows two lower
  bool Magma;
};

static int LayerChip(int pass, int row, int column) {
  if (pass == 0) return GetChipBackCell(row, column);
  if (pass == 1) return GetChipFrontCell(row, column);
  return GetChipOverlayCell(row, column);
}

// Animated cells are negative: -190002 is family 19. Its code % 10000 of -2 becomes the cell's
// frame offset 2 in DrawChipFamily.
static int FamilyOfCode(int code) { return code < 0 ? -code / 10000 : 0; }

// Skipped while the world is stopped and GamePhase is 0 or below, and on odd AnimClock frames.
// Families 19 and 20 spark 42 px below the cell's top, at random offsets. The other magma families
// spark only for cells whose screen Y is under 32.
static void SpawnMagmaSpark(int family, int row, int column, int screenY) {
  if (WorldStopFlag != 0 && GamePhase <= 0) return;
  if (AnimClock % 2 != 0) return;
  if (family == 19 || family == 20) {
    int dy = GetRandom(4);
    int dx = GetRandom(24);
    SpawnEffect(63, 1, column * 32 + 4 + dx, row * 32 + dy + 42, 80);
  } else if (screenY < 32) {
    int dy = GetRandom(4);
    int dx = GetRandom(24);
    SpawnEffect(63, 1, column * 32 + 4 + dx, row * 32 + dy + 10, 80);
  }
}

// Source column = Frame + the cell's offset, and source row = family - First. With TwoRowOffsets,
// offset 5 of family 27 moves two rows down to sheet row 2 with offset 1, so at Frame 3 the column
// is 4 (x 128). With Wrap 3, Frame 2 plus offset 1 reaches 3 and folds to column 0.
static void DrawChipFamily(const ChipFamilyDraw &f) {
  SetDrawFilter(1);
  SetBlend(f.Blend, f.Alpha);
  int row0 = FirstViewRow(), column0 = FirstViewColumn();
  for (int i = 0; i < ViewRows; i++) {
    int row = row0 + i;
    for (int j = 0; j < ViewColumns; j++) {
      int column = column0 + j;
      // In the back pass, a cell whose front chip is of this family or a later one is skipped.
      if (f.Pass == 0 && FamilyOfCode(GetChipFrontCell(row, column)) >= f.First) continue;
      int code = LayerChip(f.Pass, row, column);
      int family = FamilyOfCode(code);
      if (family < f.First || family > f.Last) continue;
      int t = -(code % 10000);
      int sheetRow = family - f.First;
      if (f.TwoRowOffsets && t >= 4) {
        sheetRow += 2;
        t -= 4;
      }
      if (f.Wrap > 0 && f.Frame + t >= f.Wrap) t -= f.Wrap;
      int x = column * 32 + (int)Camera.X + f.Dx;
      int y = row * 32 + Camera.Y + f.Dy;
      int picture = f.Picture;
      // A water cell whose medium probe reads 1009 uses the electrified water picture instead.
      if (f.First == 9 && ProbeMedium(row, column, 0, 0, 1) == 1009)
        picture = DrawnPicture(StagePicture("mapchip/water_erec.bmp"));  // electrified water
      DrawGraphicRect(x, y, picture, (f.Frame + t) * 32, sheetRow * 32, (f.Frame + t) * 32 + 32, sheetRow * 32 + 32,
                      1, 0, 0);
      if (f.Magma) SpawnMagmaSpark(family, row, column, y);
    }
  }
  ResetBlend();
}

// The pulse of the glowing families: a triangle wave above a base level.
static double Pulse(int n, double k, double base) {
  double m = (AnimClock % n) * k;
  double mm = m <= 0.25 ? m : 0.5 - m;
  double v = mm + base;
  return v < 1.0 ? v : 1.0;
}

// Water families 9 and 10 are drawn from the overlay layer. A blood level strictly between 0 and 1
// draws two passes whose alphas sum to 0.4: level 0.25 gives water 0.3 and blood 0.1. Any other
// level draws the water picture once at 0.4.
static void DrawWaterSurface(int dx, int dy) {
  if (ChipFamilyPresent[ChipFamilyWater] == 0) return;
  int c = AnimClock;
  ChipFamilyDraw f{2, WaterChipImage, 9, 10, 0.4f, (c / 8) % 4, 1, 0, dx, dy, true, false};
  float level = BloodWaterLevel;
  if (level > 0 && level < 1) {
    f.Alpha = (float)(0.4 - 0.4 * level);
    DrawChipFamily(f);
    f.Picture = WaterBloodImage;
    f.Alpha = (float)(0.4 * level);
  }
  DrawChipFamily(f);
}

// Families are drawn in a fixed order when present in the stage, so later ones (cloud, rain) land
// over earlier ones.
void DrawAnimatedChips(int pass, int dx, int dy) {
  if (pass == 3) {
    DrawWaterSurface(dx, dy);
    return;
  }
  int c = AnimClock;
  if (ChipFamilyPresent[ChipFamilyBelt])
    DrawChipFamily({pass, BeltChipImage, 27, 30, 1.0f, (c / 4) % 4, 0, 0, dx, dy, true, false});
  if (ChipFamilyPresent[ChipFamilyCrystal])
    DrawChipFamily({pass, CrystalChipImage, 31, 38, (float)Pulse(100, 0.005, 0.75), (c / 32) % 3, 2, 3, 0, 0, false, false});
  if (ChipFamilyPresent[ChipFamilyRiddle])
    DrawChipFamily({pass, RiddleChipImage, 43, 50, 1.0f, (c / 4) % 4, 1, 0, dx, dy, false, false});
  if (ChipFamilyPresent[ChipFamilyMagma])
    DrawChipFamily(
        {pass, MagmaChipImage, 19, 26, (float)(0.7 * Pulse(100, 0.005, 0.75)), (c / 8) % 4, 2, 0, dx, dy, false, true});
  if (ChipFamilyPresent[ChipFamilyRiver])
    DrawChipFamily({pass, RiverChipImage, 11, 18, 1.0f, (c / 8) % 4, 1, 0, dx, dy, false, false});
  if (ChipFamilyPresent[ChipFamilyCloud]) {
    // A ping-pong cycle of 6 steps at 12 frames each, repeating every 72 frames.
    static const int CloudFrames[6] = {0, 1, 2, 3, 2, 1};
    DrawChipFamily(
        {pass, CloudChipImage, 1, 8, (float)Pulse(200, 0.0025, 0.8), CloudFrames[(c / 12) % 6], 1, 0, dx, dy, false, false});
  }
  if (ChipFamilyPresent[ChipFamilyRain])
    DrawChipFamily({pass, RainChipImage, 39, 42, 0.8f, (c / 8) % 3, 2, 0, dx, dy + 1, false, false});
}

// ---- static chips -----------------------------------------------------------------------

static void DrawStaticChips(int dx, int dy) {
  if (ChipFade < 2.0f) SetBlend(1, ChipFade);
  int row0 = FirstViewRow(), column0 = FirstViewColumn();
  for (int i = 0; i < ViewRows; i++) {
    int row = row0 + i;
    for (int j = 0; j < ViewColumns; j++) {
      int column = column0 + j;
      int back = GetChipBackCell(row, column);
      int front = GetChipFrontCell(row, column);
      // Animated (negative) codes have no cell on the chip sheet.
      if (back > 0 && back != front && IsChipSeeThrough(front)) DrawSheetChip(back, row, column, dx, dy);
      if (front > 0) DrawSheetChip(front, row, column, dx, dy);
    }
  }
  ResetBlend();
}

static void DrawOverlayChips(int dx, int dy) {
  int row0 = FirstViewRow(), column0 = FirstViewColumn();
  for (int i = 0; i < ViewRows; i++) {
    for (int j = 0; j < ViewColumns; j++) {
      int code = GetChipOverlayCell(row0 + i, column0 + j);
      if (code > 0) DrawSheetChip(code, row0 + i, column0 + j, dx, dy);
    }
  }
}

// ---- doors and floor shutters -----------------------------------------------------------

// The opening size of a door or shutter from DoorStep: 128 shut, 0 open.
static int DoorOpening() {
  if (DoorStep == 14) return 0;
  if (DoorStep == 0) return 128;
  return 127 - 9 * DoorStep;
}

// Compares against the cell's top-left corner: within one player width sideways and 128 px up or
// down.
static int PlayerNearDoor(int x, int y) {
  return x > P.X - P.Width && x < P.X + P.Width && y > P.Y - 128 && y < P.Y + 128;
}

// The slot index is range-checked before the table is read.
static int DoorBossPresent() {
  if (!IsBossPresent() || BossSlotIndex < 0 || BossSlotIndex >= EnemyTableSize) return 0;
  return EnemyTable[BossSlotIndex].TypeId == 12600;
}

// The door is drawn shut (128 px) unless DoorCounter runs and either boss 12600 is present or the
// player is near this cell.
static void DrawDoorCell(int row, int column, int dx, int dy) {
  DoorInView = 1;
  int h = 128;
  if (DoorCounter != 0 && (DoorBossPresent() || PlayerNearDoor(column * 32, row * 32))) h = DoorOpening();
  DrawGraphicRect(column * 32 + (int)Camera.X + dx, row * 32 + Camera.Y + dy, GfxShutter, 0, 0, 32, h, 1, 0, 0);
}

static void SetCellsRight(int row, int column, int value) {
  for (int k = 1; k <= 3; k++) SetAttributeCell(row, column + k, value);
}

// On first sight, with no event and no finished shutter, the sequence starts: PlayState 12,
// DoorCounter 50, DoorStep 14, and the three cells to the right set to attribute 4. While active,
// a DoorCounter of 88 sets those cells back to 1, and the shutter's width follows DoorOpening
// otherwise.
static void RunFloorShutterCell(int row, int column, int dx, int dy) {
  if (ShutterActive != 0) {
    int w;
    if (DoorCounter == 0) {
      w = 128;
    } else if (DoorCounter == 88) {
      SetCellsRight(row, column, 1);
      w = 128;
    } else {
      w = DoorOpening();
    }
    DrawGraphicRect(column * 32 + (int)Camera.X + dx, row * 32 + Camera.Y + dy,
                    DrawnPicture(StagePicture("mapchip/shutter_up.bmp")), 0, 0, w, 32, 1, 0, 0);
  } else if (EventCounter == 0 && ShutterDone == 0) {
    ShutterActive = 1;
    P.PlayState = 12;
    DoorCounter = 50;
    DoorStep = 14;
    SetCellsRight(row, column, 4);
  }
}

// The four rows above the view are scanned only while EventCounter is non-zero. DoorInView is
// cleared first, so it reports only this frame's scan.
static void ScanDoorCells(int dx, int dy) {
  DoorInView = 0;
  int row0 = FirstViewRow(), column0 = FirstViewColumn();
  for (int i = -4; i < ViewRows; i++) {
    if (i < 0 && EventCounter == 0) continue;
    int row = row0 + i;
    for (int j = 0; j < ViewColumns; j++) {
      int column = column0 + j;
      int attribute = GetAttributeCell(row, column);
      if (attribute == 6) DrawDoorCell(row, column, dx, dy);
      else if (attribute == 16) RunFloorShutterCell(row, column, dx, dy);
    }
  }
}

// The tunnel and stage 1's ice floor draw no chips at all. Pass 0 draws back families, static
// chips, front families, then doors and shutters. Other passes draw overlay families (not while
// the background is stretched), then the overlay static chips.
void DrawChipLayers(int pass, int dx, int dy) {
  if (TunnelOn == 1 || (IceFloorOn == 1 && StageNumber == 1)) return;
  if (pass == 0) {
    DrawAnimatedChips(0, dx, dy);
    DrawStaticChips(dx, dy);
    DrawAnimatedChips(1, dx, dy);
    ScanDoorCells(dx, dy);
    return;
  }
  if (BackgroundStretchOn == 0) DrawAnimatedChips(2, dx, dy);
  DrawOverlayChips(dx, dy);
}
