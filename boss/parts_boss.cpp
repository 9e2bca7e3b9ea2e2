// The parts boss (11500): the player is walked into the room, the shutter
// wall (11590) closes the left edge, the background turns, and 42 block
// parts (11510-11573) fly in from the left to build a figure of blocks,
// hands and legs. Each cycle the figure is taken apart one part every 15
// frames and rebuilt on the other side of the room; then the eye opens
// inside it, fires one aimed shot and closes. Only the open eye can be hurt.
// From its pinch on each closing may turn the player's gravity over, and
// the figure is rebuilt upside down. Beaten, the parts fall in blue flames.
#include "boss/parts_boss.h"

#include <cmath>
#include <cstdint>

#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Runs the boss as one body slot, type 11500, that spawns the shutter wall and the 42 parts as
// children and loops a cycle of states. Parts read only their body, through Parent. The body
// signals through its own fields: LingerCounter 31 starts the take-apart and 9 the fall, and
// HistoryIndex 32 reports the figure complete. HistoryY[0], HistoryX[1] and HistoryY[1] carry the
// bob offsets BobStep derives from the three PartsBobWave globals. Each part maps its type to a
// grid cell through PartsDisplayCell, which fixes its timing, flight target and piece shape.
double PartsBobWave1 = 0, PartsBobWave2 = 0, PartsBobWave3 = 0;

static PlayerRecordData &P = PlayerRecord;

// ==== the figure grid ============================================================

// Departure order of each cell of the 8 × 8 grid; -1 = no part there.
static const int DepartureOrder[64] = {
    -1, -1, 16, 11, 9,  3,  -1, -1,  //
    -1, -1, 20, 17, 13, 7,  2,  -1,  //
    -1, -1, 19, 15, 10, 6,  4,  -1,  //
    21, 18, 14, 12, 8,  5,  1,  -1,  //
    21, 18, 15, 11, 9,  6,  1,  -1,  //
    -1, -1, 19, 14, 12, 10, 4,  -1,  //
    -1, -1, 17, 13, 8,  7,  2,  -1,  //
    -1, 20, 16, -1, -1, 5,  3,  -1,
};

// Each half of the grid, rows 0-3 and rows 4-7, holds the orders 1 to 21 once, giving the 42 cells
// SpawnParts fills.
int IsPartsFigureCell(int k) { return k >= 0 && k < 64 && DepartureOrder[k] != -1; }

int PartsDepartureOrder(int cell) { return cell >= 0 && cell < 64 ? DepartureOrder[cell] : -1; }

// The half (cell / 32) adds 15 frames, so the halves interleave in 15-frame steps: cell 30 (top
// order 1) leaves at 0, cell 38 (bottom order 1) at 15, top order 2 at 30, bottom order 21 at 615.
int PartsDepartureDelay(int cell) { return 15 * (cell / 32 + 2 * PartsDepartureOrder(cell) - 2); }

// Upside down the rows turn over; the top and bottom rows then trade their
// column patterns so the silhouette keeps its shape.
int PartsDisplayCell(int k) {
  // Called every frame from UpdatePart, so a gravity toggle moves every part to its new cell at
  // once.
  if (P.UpsideDown != 1) return k;
  int row = 7 - k / 8, column = k % 8;
  // Row 0's figure columns are 2-5 and row 7's are 1, 2, 5 and 6, so the flipped rows are remapped
  // onto each other: cell 57 (row 7, column 1) becomes row 0, column 2, cell 2. The else-if chain
  // changes each column once.
  if (row == 0) {
    if (column == 1) column = 2;
    else if (column == 2) column = 3;
    else if (column == 5) column = 4;
    else if (column == 6) column = 5;
  } else if (row == 7) {
    if (column == 2) column = 1;
    else if (column == 3) column = 2;
    else if (column == 4) column = 5;
    else if (column == 5) column = 6;
  }
  return row * 8 + column;
}

// ==== pictures and sounds ===========================================================

enum PieceSheet { SheetBlock = 0, SheetHand = 1, SheetLeg = 2 };

// BobPart tells blocks from hands by comparing FrameGraphic with these returned pointers.
static int *SheetPicture(int sheet) {
  if (sheet == SheetHand) return StagePicture("enemy/e11500_hand.bmp");
  if (sheet == SheetLeg) return StagePicture("enemy/e11500_leg.bmp");
  return StagePicture("enemy/e11500.bmp");
}

static int *SheetFlashPicture(int sheet) {
  if (sheet == SheetHand) return StagePicture("enemy/e11500_hand_d.bmp");
  if (sheet == SheetLeg) return StagePicture("enemy/e11500_leg_d.bmp");
  return StagePicture("enemy/e11500_d.bmp");
}

static int *FlyerPicture() { return StagePicture("enemy/e11500_body.bmp"); }

// ==== the pieces ======================================================================

// A larger piece of the figure, given for facing 0 and orientation 1.
// SourceX -1: a plain cell of the sheet (pose = cell row, frame = column).
struct PieceRecord {
  // FindPiece matches Row * 8 + Column against the display cell.
  int Row, Column;
  int Sheet;
  int Width, Height;
  // SourceX and SourceY give the pixel origin in the sheet when SourceX is not -1.
  int SourceX, SourceY;
  int OffsetX;
  int BoxLeft, BoxRight;
  // An OffsetY of -31 marks a tall piece drawn up one row; TakePiece makes it -1 upside down.
  int OffsetY;
  int BoxTop, BoxBottom;
};

// 22 cells have a larger piece; every other figure cell stays a plain 32 by 32 block.
static const PieceRecord Pieces[] = {
    {0, 5, SheetBlock, 64, 32, 160, 0, 0, 4, 44, 1, 4, 28},
    {1, 2, SheetBlock, 64, 32, 32, 32, -32, -12, 28, 1, 4, 28},
    {2, 2, SheetBlock, 64, 32, 32, 64, -32, -12, 28, 1, 4, 28},
    {3, 0, SheetHand, 32, 32, -1, -1, 0, 4, 28, 1, 4, 28},
    {3, 1, SheetHand, 32, 64, 32, 64, 0, 4, 28, -31, 4, 28},
    {3, 2, SheetBlock, 64, 32, 32, 96, -32, -12, 28, 1, 4, 28},
    {3, 5, SheetBlock, 64, 32, 160, 96, 0, 4, 44, 1, 4, 28},
    {3, 6, SheetHand, 96, 32, 160, 96, -32, -12, 44, 1, 4, 28},
    {4, 0, SheetHand, 32, 64, 0, 128, 0, 4, 28, 1, 4, 44},
    {4, 1, SheetHand, 32, 64, 32, 128, 0, 4, 28, 1, 4, 44},
    {4, 2, SheetBlock, 64, 32, 32, 128, -32, -12, 28, 1, 4, 28},
    {4, 5, SheetBlock, 64, 32, 160, 128, 0, 4, 44, 1, 4, 28},
    {4, 6, SheetHand, 96, 32, 160, 128, -32, -12, 44, 1, 4, 28},
    {5, 5, SheetBlock, 64, 64, 160, 160, 0, 4, 28, 1, 4, 28},
    {5, 6, SheetHand, 96, 32, 160, 160, -32, -12, 44, 1, 4, 28},
    {6, 2, SheetLeg, 128, 64, 0, 160, -64, -12, 28, -31, 4, 28},
    {6, 5, SheetLeg, 32, 64, 160, 160, 0, 4, 28, -31, 4, 28},
    {6, 6, SheetLeg, 64, 64, 192, 160, 0, 4, 28, -31, 4, 28},
    {7, 1, SheetLeg, 64, 32, 0, 224, -32, -12, 28, 1, 4, 28},
    {7, 2, SheetLeg, 64, 32, 64, 224, 0, 4, 44, 1, 4, 28},
    {7, 5, SheetLeg, 32, 32, -1, -1, 0, 4, 28, 1, 4, 28},
    {7, 6, SheetLeg, 64, 32, 192, 224, 0, 4, 44, 1, 4, 28},
};

static const PieceRecord *FindPiece(int cell) {
  for (const PieceRecord &p : Pieces)
    if (p.Row * 8 + p.Column == cell) return &p;
  return nullptr;
}

// The piece of display cell d, after the landing has flipped the facing and
// taken the orientation.
static void TakePiece(int slot, int d) {
  EnemySlot &e = EnemyTable[slot];
  int row = d / 8, column = d % 8;
  bool down = e.Orientation == 2;
  const PieceRecord *p = FindPiece(d);
  if (p == nullptr) {  // a plain block cell
    SetEnemyPoseOffset(slot, row, column, 0, 0);
    // Plain blocks use pose = row and frame = column, drawn one pixel down upright and one pixel
    // up upside down.
    e.DrawOffsetY = down ? -1 : 1;
    return;
  }
  // Facing 1 shifts the draw offset and box right by the extra width: for the 96-wide hand at
  // {3,6}, extra is 64, so offset -32 becomes 32 and the box -12..44 becomes 52..108.
  int extra = e.Facing == 1 ? p->Width - 32 : 0;
  e.FrameGraphic = SheetPicture(p->Sheet);
  e.FlashGraphic = SheetFlashPicture(p->Sheet);
  e.Width = p->Width;
  e.Height = p->Height;
  if (p->SourceX == -1) SetEnemyPoseOffset(slot, row, column, 0, 0);
  else SetEnemyPoseOffset(slot, 0, 0, p->SourceX, p->SourceY);
  e.DrawOffsetX = p->OffsetX + extra;
  e.BoxLeft = p->BoxLeft + extra;
  e.BoxRight = p->BoxRight + extra;
  e.BoxTop = p->BoxTop;
  e.BoxBottom = p->BoxBottom;
  e.DrawOffsetY = p->OffsetY;
  // Upside down, tall pieces move their box 32 down: {3,1} goes from offset -31 to -1 and from box
  // 4..28 to 36..60.
  if (down) {
    if (p->Height == 32) {
      e.DrawOffsetY = -1;
    } else {
      e.DrawOffsetY = p->OffsetY == -31 ? -1 : -33;
      e.BoxTop += 32;
      e.BoxBottom += 32;
    }
  }
  // Hands and legs draw on layer 13 in columns 0-3 and on 15 in columns 4-7; blocks keep the 14
  // set by BecomePiece.
  if (p->Sheet != SheetBlock) e.DrawLayer = column <= 3 ? 13 : 15;
}

// End of a landing: the part turns into the piece of its display cell.
static void BecomePiece(int slot, int d) {
  EnemySlot &e = EnemyTable[slot];
  // Every shape field is reset to the plain block before TakePiece, so nothing of the flyer or an
  // earlier piece carries over; facing and orientation are set first because TakePiece reads both.
  e.FrameGraphic = SheetPicture(SheetBlock);
  e.FlashGraphic = SheetFlashPicture(SheetBlock);
  e.Width = 32;
  e.Height = 32;
  e.BoxLeft = 4;
  e.BoxRight = 28;
  e.BoxTop = 4;
  e.BoxBottom = 28;
  e.DrawOffsetX = 0;
  e.DrawOffsetY = 0;
  e.DrawLayer = 14;
  e.Facing = 1 - e.Facing;
  e.Orientation = P.UpsideDown == 1 ? 2 : 1;
  TakePiece(slot, d);
}

// ==== 11500: the body (the eye) =========================================================

static bool IsWallShut(const EnemySlot &body) {
  int wall = body.Parent;
  if (wall < 0 || wall >= EnemyTableSize) return true;  // no wall could be placed: nothing to wait for
  // The wall reaches state 1 once its height hits 256.
  return EnemyTable[wall].State == 1;
}

static void SetUpBody(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11500_eye.bmp"), .Width = 64, .Height = 64,
                    .Box = {20, 44, 20, 44}, .HitPoints = 28, .Frame = -1, .NextState = 6, .DrawFlashSheet = 1,
                    .FlashGraphic = StagePicture("enemy/e11500_eye_d.bmp")});
  StartBossFightQuiet(slot, 1, 14, 0, 0.65, 1, 0);
  PartsBobWave1 = PartsBobWave2 = PartsBobWave3 = 0;
  e.HistoryX[0] = 0;
  e.HistoryY[0] = 0;
  e.HistoryX[1] = 0;
  e.HistoryY[1] = 0;
  e.HistoryIndex = 1;
  e.SubCounter = 0;
  e.LingerCounter = 1;
  e.Facing = 1;
  // HistoryY[10] is the eye's base Y; UpdateBody adds the bob to it, and EyeOpens renews it at
  // each move.
  e.HistoryY[10] = (int16_t)e.Y;
  GamePhase = 10;
  if (EventCounter == 0) CameraLock = 1;
}

static void WalkPlayerIn() {  // state 6
  P.SpeedX = P.WalkSpeed;
  P.WalkAnimCounter++;
  P.WalkPoseFlag = 1;
  P.Facing = 1;
}

static void BodyEntranceWalk(int slot) {  // state 6
  // This is the player's left box edge on screen; the walk continues until it reaches 32.
  if (P.X + P.BoxLeft + Camera.X < 32) {
    WalkPlayerIn();
    return;
  }
  if (StoryMode == 1 && IntroTalkFlag == 1) {
    RequestTalk(15);
    IntroTalkFlag = 0;
  }
  SetEnemyState(slot, 36);
}

static void BodyClosesTheRoom(int slot) {  // state 36
  EnemySlot &e = EnemyTable[slot];
  // While a talk is pending the timer does not advance, so the music, wall and exit all wait.
  if (GetPendingTalk() != -1) return;
  if (e.StateTimer == 0) PlayBgm(33, -1, -1.0f);
  if (e.StateTimer == 80) e.Parent = SpawnChildEnemy(slot, 11590, 0, 0, 5);
  e.StateTimer++;
  // Needs at least 100 frames, then waits while the wall still rises.
  if (e.StateTimer > 100 && IsWallShut(e)) SetEnemyState(slot, 400);
}

static void BodyTurnsTheRoom(int slot) {  // state 400
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 60) {
    ScreenFlashRequest = 1;
    // The pair the room's background event loads: bg934_cruel as the far
    // picture, bg934 held in the front layer's neighbour.
    SwapGraphics(&BackgroundLayer[BackgroundFar].Graphic, &BackgroundLayer[BackgroundFront].NeighbourGraphic);
    PlaySoundEffect(StageSound("heart.wav"), -1.0f, -1);
  }
  e.StateTimer++;
  if (e.StateTimer > 100) {
    GamePhase = 30;
    SetEnemyState(slot, 3);
  }
}

static void SpawnParts(int slot) {  // state 3
  // One child per figure cell, type 11510 plus the cell.
  for (int k = 0; k < 64; k++)
    if (IsPartsFigureCell(k)) SpawnChildEnemy(slot, 11510 + k, 0, 0, 4);
  SetEnemyState(slot, 31);
}

static void WaitForFigure(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  // Reset every frame, so the 31 written in state 31 lasts one body update.
  e.LingerCounter = 1;
  // The 40-frame wait counts only after the figure is complete.
  if (e.HistoryIndex != 32) return;
  e.StateTimer++;
  if (e.StateTimer > 40) SetEnemyState(slot, 11);
}

static void EyeOpens(int slot) {  // state 11
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    // The eye changes side each cycle. Facing 0 centres it at x 460, over the first figure (x 352
    // and right); facing 1 centres it at 180, over the rebuilt one (x 64 to 287).
    e.Facing = 1 - e.Facing;
    int centre = e.Facing == 0 ? 460 : 180;
    int dx = GetRandom(24) - 12;
    // Screen coordinates become world ones by subtracting the camera.
    e.X = (int)(centre - e.Width / 2 + dx - Camera.X);
    e.Y = 208 - e.Height / 2 - Camera.Y + GetRandom(64);
    e.HistoryY[10] = (int16_t)e.Y;
    SyncEnemyPos(slot);
    SetEnemyReactions(slot, 3);
  }
  AnimateEnemyLoop(slot, 5, 3, 0);
  e.StateTimer++;
  if (e.StateTimer >= 15) SetEnemyState(slot, 2);
}

static void EyeFires(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  e.StateTimer++;
  if (e.StateTimer == 10) {
    PlaySoundAtEnemy(StageSound("devil_shot.wav"), slot, -1.0f, -1);
    // Fires one shot, type 1500, from the eye's centre at frame 10; the eye stays open until frame
    // 41.
    FireEnemyShot(slot, 1500, e.Width / 2, e.Height / 2);
  }
  if (e.StateTimer > 40) SetEnemyState(slot, 10);
}

// From the pinch on: the first closing always turns gravity over, later
// ones seven times in ten.
static void MayTurnGravity(EnemySlot &e) {
  if (e.PinchReached != 1) return;
  if (e.SubCounter == 0) {
    e.SubCounter = 1;
    TogglePlayerUpsideDown();
  } else if (GetRandom(100) < 70) {
    TogglePlayerUpsideDown();
  }
}

static void EyeCloses(int slot) {  // state 10
  EnemySlot &e = EnemyTable[slot];
  AnimateEnemyReverse(slot, 5, 3, 0);
  e.StateTimer++;
  if (e.StateTimer < 15) return;
  SetEnemyReactions(slot, 1);
  e.Frame = -1;
  // State 33 is set, then gravity may flip, then orientation is taken, so the eye matches the
  // gravity of the next rebuild.
  SetEnemyState(slot, 33);
  MayTurnGravity(e);
  e.Orientation = P.UpsideDown == 1 ? 2 : 1;
}

// The figure's bob: three waves rising and falling over 160, 60 and 100
// frames, kept as doubles and stored truncated for the parts.
static void BobStep(EnemySlot &e) {
  // HistoryX[0] is the bob frame counter. Wave 1 climbs 0.1 a frame for 80 frames and falls for
  // 80, swinging 0 to 8; wave 2 swings 0 to 1.5 over 60 frames, wave 3 0 to 2.5 over 100.
  int n = e.HistoryX[0];
  PartsBobWave1 += n % 160 < 80 ? 0.1 : -0.1;
  PartsBobWave2 += n % 60 < 30 ? 0.05 : -0.05;
  PartsBobWave3 += n % 100 < 50 ? 0.05 : -0.05;
  e.HistoryX[0] = (int16_t)(n + 1);
  // Truncated, so for example 7.9 is stored as 7.
  e.HistoryY[0] = (int16_t)(int)PartsBobWave1;
  e.HistoryX[1] = (int16_t)(int)PartsBobWave2;
  e.HistoryY[1] = (int16_t)(int)PartsBobWave3;
}

static void UpdateBody(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Latched once hit points fall to PinchHitPoints; nothing here clears it.
  if (e.State != 0 && e.HitPoints <= e.PinchHitPoints) e.PinchReached = 1;
  if (e.State != 0 && e.State != 3 && e.State != 6) {
    // The eye bobs with wave 1, the same offset the blocks get.
    e.Y = e.HistoryY[10] + e.HistoryY[0];
    SyncEnemyY(slot);
  }
  switch (e.State) {
    case 0: SetUpBody(slot); break;
    case 6: BodyEntranceWalk(slot); break;
    case 36: BodyClosesTheRoom(slot); break;
    case 400: BodyTurnsTheRoom(slot); break;
    case 3: SpawnParts(slot); break;
    case 31:
      // LingerCounter 31 sends resting parts to state 30; HistoryIndex 31 marks the figure
      // incomplete until a landing writes 32.
      e.LingerCounter = 31;
      e.HistoryIndex = 31;
      SetEnemyState(slot, 1);
      break;
    case 1: WaitForFigure(slot); break;
    case 11: EyeOpens(slot); break;
    case 2: EyeFires(slot); break;
    case 10: EyeCloses(slot); break;
    case 33:
      e.StateTimer++;
      if (e.StateTimer > 40) SetEnemyState(slot, 31);
      break;
    default: break;
  }
  BobStep(e);
}

// ==== 11510-11573: the parts ==============================================================

static void SetUpPart(int slot, int d) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = SheetPicture(SheetBlock), .Width = 64, .Height = 64, .Box = {4, 28, 4, 28},
                    .AttackPower = 4, .DrawFlashSheet = 1, .FlashGraphic = SheetFlashPicture(SheetBlock)});
  e.FlashOnHit = 1;
  e.NoDespawn = 1;
  e.MovesInWorldStop = 1;
  e.DrawLayer = 14;
  // Parts start off the left edge, column 0 at screen x -32 and column 6 at -224, with rows from y
  // 112 in 32 steps.
  e.X = (int)(-Camera.X - 32 * (d % 8 + 1));
  e.Y = 32 * (d / 8) + 112 - Camera.Y;
  SyncEnemyPos(slot);
  // For a part, these hold its rest position, which BobPart offsets and state 30 restores.
  e.HistoryX[0] = (int16_t)e.X;
  e.HistoryY[0] = (int16_t)e.Y;
  e.Facing = 1;
  e.Orientation = P.UpsideDown == 1 ? 2 : 1;
}

// The figure blinks with the eye; once the eye is beaten every part shows
// and darkens with it.
static void LinkToBody(EnemySlot &e, const EnemySlot &body) {
  if (body.HitPoints > 0) {
    e.Hidden = body.Hidden;
  } else {
    e.Hidden = 0;
    e.TintOn = 1;
    e.TintR = body.TintR;
    e.TintG = body.TintG;
    e.TintB = body.TintB;
  }
  e.HitFlash = body.HitFlash - 1;
}

static void BobPart(int slot, const EnemySlot &body) {
  EnemySlot &e = EnemyTable[slot];
  // Blocks bob vertically with wave 1, and hands move on both axes with waves 2 and 3; legs and
  // flyers match neither pointer and stay put.
  if (e.FrameGraphic == SheetPicture(SheetBlock)) {
    e.Y = e.HistoryY[0] + body.HistoryY[0];
    SyncEnemyY(slot);
  } else if (e.FrameGraphic == SheetPicture(SheetHand)) {
    e.X = e.HistoryX[0] + body.HistoryX[1];
    e.Y = e.HistoryY[0] + body.HistoryY[1];
    SyncEnemyPos(slot);
  }
}

static void BecomeFlyer(int slot) {
  EnemySlot &e = EnemyTable[slot];
  e.FrameGraphic = FlyerPicture();
  e.FlashGraphic = nullptr;
  e.Width = 64;
  e.Height = 64;
  // Facing 1 draws the frame 16 right and puts the box in its right half; orientation 2 puts the
  // box in the lower half.
  e.DrawOffsetX = 32 * e.Facing - 16;
  e.DrawOffsetY = -16;
  SetEnemyPoseOffset(slot, 0, 0, 0, 0);
  e.BoxLeft = e.Facing == 1 ? 36 : 4;
  e.BoxRight = e.Facing == 1 ? 60 : 28;
  e.BoxTop = e.Orientation == 2 ? 36 : 4;
  e.BoxBottom = e.Orientation == 2 ? 60 : 28;
}

static void PartFlies(int slot, int d) {  // state 31
  EnemySlot &e = EnemyTable[slot];
  int column = d % 8;
  if (e.StateTimer == 0) {
    // Facing 1 targets 32 * (column + 11), so column 0 lands at 352; facing 0 targets 32 * (8 -
    // column), so column 0 lands at 256. Column 0 stays nearest the middle on both sides. The
    // part's HistoryIndex holds the target.
    int target = e.Facing == 1 ? (int)(32 * (column + 11) - Camera.X) : (int)(32 * (8 - column) - Camera.X);
    e.HistoryIndex = (int16_t)target;
    BecomeFlyer(slot);
  }
  if (e.StateTimer == 8) e.Frame = 1;
  if (e.StateTimer >= 16) {
    AnimateEnemyLoop(slot, 3, 4, 1);
    SetEnemySpeedX(slot, 10);
    int target = e.HistoryIndex;
    // The test looks one step ahead so the part snaps onto the target instead of passing it.
    bool arrived = e.Facing == 1 ? e.X + e.SpeedX >= target : e.X + e.SpeedX <= target;
    if (arrived) {
      e.SpeedX = 0;
      e.X = target;
      SyncEnemyX(slot);
      SetEnemyState(slot, 32);
      return;
    }
  }
  e.StateTimer++;
}

static void PartLands(int slot, int d, EnemySlot &body) {  // state 32
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) SetEnemyPose(slot, 0, 1);
  if (e.StateTimer == 8) e.Frame = 0;
  e.StateTimer++;
  if (e.StateTimer < 16) return;
  BecomePiece(slot, d);
  SetEnemyState(slot, 1);
  // Only display cell 24, the top half's order 21, reports the figure complete to WaitForFigure.
  if (d / 32 == 0 && DepartureOrder[d] == 21) body.HistoryIndex = 32;
  e.HistoryX[0] = (int16_t)e.X;
  e.HistoryY[0] = (int16_t)e.Y;
}

static void PartStartsToFall(int slot, int d) {  // state 9
  EnemySlot &e = EnemyTable[slot];
  // Falls start at half the departure delay: top order 1 at once, bottom order 1 seven frames
  // later.
  if (e.StateTimer < PartsDepartureDelay(d) / 2) {
    e.StateTimer++;
    return;
  }
  e.Gravity = 0.23;
  e.Carried = 1;
  e.IgnoresWater = 1;
  SetEnemyBlend(slot, 1, 1, 1.0f);
  e.SpeedY += 0.23;
  // State is assigned directly, so StateTimer keeps the value it reached while waiting.
  e.State = 13;
}

// One blue flame a frame, spread more in height near the part's centre line.
static void SpawnBlueFlame(const EnemySlot &e) {
  int r = GetRandom(33) - 16;
  int s = GetRandom(9) - 4;
  int ex = e.X + e.Width / 2 + r;
  // q shrinks the vertical spread s as r grows: r 8 gives q 4, so s 4 becomes 1. r 1 gives q 0.5
  // and doubles s. r 0 uses 1.
  double q = r == 0 ? 1.0 : std::abs(r) * 0.5;
  int ey = (int)(e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2 + 16 + s / q);
  SpawnEffect(69, 1, ex, ey, 32);
}

static void PartBurns(int slot) {  // state 13
  EnemySlot &e = EnemyTable[slot];
  SpawnBlueFlame(e);
  // Only type 11542 plays the burn sound, every 20 frames, so the whole fall has one source.
  if (e.TypeId == 11542 && e.StateTimer % 20 == 0) PlaySoundAtEnemy(&SoundBurn, slot, -1.0f, -1);
  // A zero SpeedY while still Carried means first ground contact: one bounce at -5 with the fall
  // sound.
  if (e.Carried == 1 && e.SpeedY == 0) {
    e.Carried = 0;
    PlaySoundAtEnemy(StageSound("block_fall.wav"), slot, -1.0f, -1);
    e.SpeedY = -5;
  }
  e.SpeedY += 0.23;
  if (e.SpeedY > 10) e.SpeedY = 10;
  // BlendParam drops 0.008 a frame, 125 frames per 1.0, unless the part leaves the screen first.
  e.BlendParam -= 0.008;
  if (e.BlendParam < 0) MarkEnemyForRemoval(slot);
  else if (IsEnemyOffScreen(slot) == 1) MarkEnemyForRemoval(slot);
  e.StateTimer++;
}

static void UpdatePart(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int d = PartsDisplayCell(e.TypeId - 11510);
  if (e.State == 0) {
    SetUpPart(slot, d);
    return;
  }
  int bodySlot = e.Parent;
  if (bodySlot < 0 || bodySlot >= EnemyTableSize) return;  // a part always has its body
  EnemySlot &body = EnemyTable[bodySlot];
  LinkToBody(e, body);
  if (e.State == 1 || e.State == 30) BobPart(slot, body);
  // Checked before the switch so a part told to fall runs state 9 this same frame.
  if (e.State == 1 && body.LingerCounter == 9) SetEnemyState(slot, 9);
  switch (e.State) {
    case 1:
      if (body.LingerCounter == 31) SetEnemyState(slot, 30);
      break;
    case 30:
      // After its delay the part returns to its rest position, undoing the bob, and flies from
      // there.
      if (e.StateTimer >= PartsDepartureDelay(d)) {
        SetEnemyState(slot, 31);
        e.X = e.HistoryX[0];
        e.Y = e.HistoryY[0];
        SyncEnemyPos(slot);
      } else {
        e.StateTimer++;
      }
      break;
    case 31: PartFlies(slot, d); break;
    case 32: PartLands(slot, d, body); break;
    case 9: PartStartsToFall(slot, d); break;
    case 13: PartBurns(slot); break;
    default: break;
  }
}

// ==== 11590: the shutter wall =============================================================

static void UpdateShutterWall(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0:
      SetupEnemy(slot, {.FrameGraphic = StagePicture("mapchip/shutter_devil.bmp"), .Width = 32, .Height = 2,
                        .Box = {0, 32, 0, 256}, .NextState = 6, .SolidBlock = 1});
      e.DrawLayer = 11;
      e.X = (int)-Camera.X;
      e.Y = 112 - Camera.Y;
      SyncEnemyPos(slot);
      break;
    case 6:
      if (e.StateTimer == 0) PlaySoundEffect(&SoundShutter, -1.0f, -1);
      // Grows 18 every other frame from 2: the 15th step, at timer 28, reaches 272 and is clamped
      // to 256.
      if (e.StateTimer % 2 == 0) e.Height += 18;
      if (e.Height >= 256) {
        e.Height = 256;
        SetEnemyState(slot, 1);
        break;
      }
      e.StateTimer++;
      break;
    default: break;  // 1: shut
  }
}

// ==== the family ==============================================================================

int UpdatePartsBoss(int slot, int typeId, int, int) {
  // Types 11510 to 11573 cover all 64 cells, but only the 42 figure cells are spawned.
  if (slot < 0 || slot >= EnemyTableSize) return 0;
  if (typeId == 11500) UpdateBody(slot);
  else if (typeId >= 11510 && typeId <= 11573) UpdatePart(slot);
  else if (typeId == 11590) UpdateShutterWall(slot);
  return 0;
}
