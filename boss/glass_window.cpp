// The glass boss: an invisible controller (11400) walls the player into the
// room, dims it with a black overlay (11420) and wakes seven hidden cores
// (11410-11416) in turn. The window picture is cut into 48 pieces
// (21400 + 10 × row + column); a woken core's eight pieces burst into
// fragments, gather at the core's place, circle it, and the core swoops at
// the player until it is destroyed; the seventh core bursts into two hundred
// fragments at once. Each destroyed core costs the controller 4 hit points.
// A slot number that is not a slot (a spawn that failed) counts as a piece
// or fragment that has reached the awaited state, or as a destroyed core.
#include "boss/fortress_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/angle.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// ---- the piece layout -------------------------------------------------------------

static const int ColumnWidth[10] = {11, 13, 45, 45, 45, 45, 45, 45, 13, 10};
// Gaps between neighbouring columns, nine for ten columns. GlassPieceLeft adds each earlier
// column's width and the gap after it.
static const int ColumnGap[9] = {24, 29, 10, 17, 10, 19, 9, 34, 23};
// Top edge of row 0 in each column. The three-row outer columns start higher than the six middle
// columns.
static const int RowZeroTop[10] = {38, 46, 76, 76, 76, 76, 76, 76, 46, 34};
// Piece heights by row and column. The zeros in rows 3-5 of columns 0, 1, 8 and 9 leave those
// columns three rows each: 6×6 + 4×3 = 48 pieces.
static const int RowHeight[6][10] = {
    {111, 104, 46, 46, 46, 46, 46, 46, 104, 108}, {113, 108, 46, 46, 46, 46, 46, 46, 110, 112},
    {118, 111, 48, 48, 48, 48, 48, 48, 113, 117}, {0, 0, 46, 46, 46, 46, 46, 46, 0, 0},
    {0, 0, 48, 48, 48, 48, 48, 48, 0, 0},         {0, 0, 48, 48, 48, 48, 48, 48, 0, 0}};
// RowGap[r] lies between row r and row r+1; the `{0}` rows are all zero. A negative gap makes the
// next row start above the previous row's bottom. Only the outer columns overlap, and only after
// rows 0 and 1.
static const int RowGap[5][10] = {{-11, -10, 0, 0, 0, 0, 0, 0, -10, -9}, {-6, -5, 0, 0, 0, 0, 0, 0, -9, -4}, {0}, {0}, {0}};

// Piece codes (10 × row + column) for cores 0-5, eight each; the seventh core has no row here.
// Code 54, for example, is row 5, column 4, spawned as type 21454.
static const int CorePieces[6][8] = {{0, 2, 16, 22, 37, 43, 54, 8},   {20, 5, 13, 25, 34, 45, 56, 19},
                                     {1, 7, 15, 24, 35, 47, 52, 9},   {10, 6, 12, 23, 33, 44, 53, 29},
                                     {21, 4, 17, 27, 36, 42, 57, 18}, {11, 3, 14, 26, 32, 46, 55, 28}};
// Offsets from the view centre (320, 240) where core k settles before its pieces gather.
static const int CorePlace[6][2] = {{-160, 0}, {-99, -80}, {99, -80}, {160, 0}, {99, 120}, {-99, 120}};

// Example for column 2: 73 + (11 + 24) + (13 + 29) = 150. The column must be 0-9, and the loop
// reads only the gaps before it.
int GlassPieceLeft(int column) {
  int x = 73;
  for (int c = 0; c < column; c++) x += ColumnWidth[c] + ColumnGap[c];
  return x;
}

// Example for row 2, column 0: 38 + (111 - 11) + (113 - 6) = 245. The row must be 0-5 and the
// column 0-9.
int GlassPieceTop(int row, int column) {
  int y = RowZeroTop[column];
  for (int r = 0; r < row; r++) y += RowHeight[r][column] + RowGap[r][column];
  return y;
}

int GlassPieceWidth(int column) { return ColumnWidth[column]; }
int GlassPieceHeight(int row, int column) { return RowHeight[row][column]; }
int GlassCorePiece(int core, int i) { return CorePieces[core][i]; }

// ---- helpers -----------------------------------------------------------------------

static bool IsSlot(int slot) { return IsEnemyIndex(slot); }

// A view position becomes a table position by subtracting the camera. The precise copies are set
// too, so later motion starts from the same spot.
static void PlaceAtView(EnemySlot &e, int x, int y) {
  e.X = (int)(x - Camera.X);
  e.Y = y - Camera.Y;
  e.PreciseX = e.X;
  e.PreciseY = e.Y;
}

// The room's walls: rows 0-12 and columns 0, 1, 18, 19 from the view's top-left cell.
static void SetRoomWalls(int value) {
  // Cells are 32 pixels, and the view's top-left cell is the negated camera over 32. Columns 0, 1,
  // 18 and 19 are the two outer cells on each side of a 640-pixel view, and rows 0-12 run 416
  // pixels down. Set-up writes 1 here; the seventh core's waking writes 0.
  int row0 = (-Camera.Y) / 32, column0 = (int)(-Camera.X) / 32;
  static const int Columns[4] = {0, 1, 18, 19};
  for (int r = 0; r <= 12; r++)
    for (int c : Columns) SetAttributeCell(row0 + r, column0 + c, value);
}

static int CentreX(const EnemySlot &e) { return e.X + e.Width / 2; }
// The vertical centre uses the hit box, not the full height, so pieces line up on the core's box
// centre.
static int BoxCentreOffsetY(const EnemySlot &e) { return e.BoxTop + (e.BoxBottom - e.BoxTop) / 2; }
static int CentreY(const EnemySlot &e) { return e.Y + BoxCentreOffsetY(e); }

// ==== 11400: the controller ===========================================================

static void SetUpController(int slot) {
  EnemySlot &e = EnemyTable[slot];
  e.UpdateGroup = 6;
  // 28 hit points is exactly seven cores at 4 each, so the seventh kill brings the controller to
  // 0.
  SetupEnemy(slot, {.HitPoints = 28, .NextState = 6});
  StartBossFightQuiet(slot, 1, 14, 0, 0.65, 1, 0);
  GamePhase = 10;
  PlaceAtView(e, 320, 240);
  // The overlay, the seven cores, the walls and the effect are made only when EventCounter is 0.
  if (EventCounter == 0) {
    int overlay = SpawnChildEnemy(slot, 11420, 0, 0, 5);
    // The overlay's slot goes in HistoryY[0] and the core slots in HistoryX[0..6]; WatchedCoreDone
    // reads the latter by SubCounter. A failed spawn is stored as is and later counts as a
    // destroyed core.
    e.HistoryY[0] = (int16_t)overlay;
    for (int k = 0; k < 7; k++) {
      int core = SpawnChildEnemy(slot, 11410 + k, 0, 0, 5);
      e.HistoryX[k] = (int16_t)core;
      // Each core keeps the overlay slot, so it can lighten it on waking; the seventh core frees
      // it.
      if (IsSlot(core)) EnemyTable[core].HistoryY[0] = (int16_t)overlay;
    }
    SetRoomWalls(1);
    SpawnEffect(39, 1, 0, 0, slot);
  }
  // From here LingerCounter holds the type id of the core allowed to wake (0 for none) and
  // SubCounter the index of the watched core. HistoryIndex is raised once by each core as it
  // wakes.
  e.LingerCounter = 0;
  e.SubCounter = 0;
  e.HistoryIndex = 0;
}

static void LoadRoomBackgrounds() {
  LoadGraphic("data/graphic/bg/bg320.bmp", &BackgroundLayer[0].Graphic);
  BackgroundLayerRecord &middle = BackgroundLayer[1];
  LoadGraphic("data/graphic/bg/bg428.bmp", &middle.Graphic);
  middle.Picture = 428;
  int w = 0, h = 0;
  // A non-zero result means the size query failed, and the layer is given a 0 × 0 size.
  if (QueryImageSize(middle.Graphic, &w, &h) != 0) w = h = 0;
  middle.Width = w;
  middle.Height = h;
}

// The core being watched is done (destroyed, or never spawned).
static bool WatchedCoreDone(EnemySlot &e) {
  int core = e.HistoryX[e.SubCounter];
  if (!IsSlot(core)) return true;
  EnemySlot &c = EnemyTable[core];
  // A destroyed ordinary core (state 9) is flagged for freeing here, the first frame the
  // controller sees it. The seventh core's end state 13 is only counted, not freed.
  if (c.State == 9) c.FreeFlag = 2;
  return c.State == 9 || c.State == 13;
}

static void UpdateController(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // State 0 is skipped because the pinch threshold is only in place after set-up.
  if (e.State != 0 && e.HitPoints <= e.PinchHitPoints) e.PinchReached = 1;
  switch (e.State) {
    case 0: SetUpController(slot); break;
    case 6:
      if (StoryMode == 1 && IntroTalkFlag == 1) RequestTalk(11);
      SetEnemyState(slot, 400);
      break;
    case 400:
      // The fight waits while any talk is pending (anything but -1).
      if (GetPendingTalk() != -1) break;
      IntroTalkFlag = 0;
      GamePhase = 30;
      SetEnemyState(slot, 1);
      LoadRoomBackgrounds();
      e.LingerCounter = 0;
      e.SubCounter = 0;
      break;
    case 1:
      // After 60 frames the controller names core 11410 + SubCounter, and only the core with that
      // type id leaves its state 3. With SubCounter 3, for example, only 11413 wakes.
      if (CountStateFrames(slot, 60)) {
        e.LingerCounter = 11410 + e.SubCounter;
        SetEnemyState(slot, 2);
      }
      break;
    case 2:
      if (e.SubCounter < 0 || e.SubCounter > 6) break;  // past the seventh core nothing wakes
      if (WatchedCoreDone(e)) {
        // Each finished core costs 4 hit points, then the next core is named after another
        // 60-frame wait.
        e.HitPoints -= 4;
        e.SubCounter++;
        SetEnemyState(slot, 1);
      }
      break;
    default: break;
  }
}

// ==== 11420: the overlay =================================================================

static void UpdateOverlay(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Set-up gives a full-view black picture at blend 0, so it starts unseen. It is drawn at layer
  // 11, above the pieces' layer 10.
  if (e.State == 0) {
    SetupEnemy(slot, {.FrameGraphic = StagePicture("effect/glass_black.bmp"), .Width = 640, .Height = 480,
                      .Box = {0, 640, 0, 480}});
    SetEnemyBlend(slot, 1, 1, 0.0f);
    e.NoDespawn = 1;
    e.MovesInWorldStop = 1;
    e.DrawLayer = 11;
    PlaceAtView(e, 0, 0);
    return;
  }
  if (e.State == 1) {
    // In state 1 it darkens by 0.01 a frame and stops at 0.4 after 40 frames. Each ordinary core
    // that wakes takes 0.05 back off this value.
    e.BlendParam += 0.01;
    if (e.BlendParam >= 0.4) {
      e.BlendParam = 0.4f;
      SetEnemyState(slot, 2);
    }
  }
}

// ==== 11410-11416: the cores ==============================================================

static bool PiecesReached(const EnemySlot &core, int state) {
  // Returns true when every spawned piece is in the given state. A failed spawn, or a slot that is
  // no enemy index, is passed over.
  for (int i = 0; i < 8; i++) {
    int piece = core.HistoryX[i];
    if (IsSlot(piece) && EnemyTable[piece].State != state) return false;
  }
  return true;
}

static bool FragmentsGathered(const EnemySlot &core) {
  // Only the seventh core stores 200 shot slots here. The unsigned compare also rejects negative
  // values from failed fires. A slot keeps the wait going only while it is in use, is still a
  // kind-1401 fragment, and has not reached phase 5; so a slot reused by another shot does not
  // count.
  for (int i = 0; i < 200; i++) {
    int shot = core.HistoryX[i];
    if ((unsigned)shot >= (unsigned)EnemyShotTableSize) continue;
    const ShotSlot &s = EnemyShotTable[shot];
    if (s.FreeFlag == 0 && s.Kind == 1401 && s.Phase != 5) return false;
  }
  return true;
}

static void SetUpCore(int slot, int k) {
  EnemySlot &e = EnemyTable[slot];
  // The seventh core is twice as large, with 9 hit points; the six ordinary cores get 5.
  if (k == 6)
    SetupEnemy(slot, {.Width = 128, .Height = 128, .Box = {16, 112, 16, 112}, .HitPoints = 9, .AttackPower = -1,
                      .NextState = 3, .DrawFlashSheet = 1});
  else
    SetupEnemy(slot, {.Width = 64, .Height = 64, .Box = {0, 64, 0, 64}, .HitPoints = 5, .AttackPower = -1,
                      .NextState = 3, .DrawFlashSheet = 1});
  PlaceAtView(e, 0, 0);
  e.NoDespawn = 1;
  e.DeathMode = 2;
  e.MovesInWorldStop = 1;
  // Only cores 0-5 own pieces, eight each, taken from their CorePieces row.
  if (k < 6)
    for (int i = 0; i < 8; i++) e.HistoryX[i] = (int16_t)SpawnChildEnemy(slot, 21400 + CorePieces[k][i], 0, 0, 4);
  // The core's LingerCounter is the signal its pieces read: 2 makes them burst, 5 makes them
  // gather, and 9 destroys them. It starts at 1, which none of them answers.
  e.LingerCounter = 1;
}

static void WakeSeventhCore(int slot) {
  EnemySlot &e = EnemyTable[slot];
  PlaySoundEffect(StageSound("glass_b.wav"), -1.0f, -1);
  // Clearing the middle layer's picture removes the window image when the last core breaks it into
  // fragments.
  BackgroundLayer[1].Picture = 0;
  for (int i = 0; i < 200; i++) {
    int y = GetRandom(480);
    int x = GetRandom(640);
    e.HistoryX[i] = (int16_t)FireEnemyShot(slot, 1401, x, y);
  }
  // The core's box centre goes to the view centre. With width 128 and box 16-112, X = 320 - 64 =
  // 256 and Y = 240 - (16 + 48) = 176.
  PlaceAtView(e, 320 - e.Width / 2, 240 - BoxCentreOffsetY(e));
  SetEnemyState(slot, 7);
  // The room walls are cleared, and the overlay is freed.
  SetRoomWalls(0);
  int overlay = e.HistoryY[0];
  if (IsSlot(overlay)) EnemyTable[overlay].FreeFlag = 2;
}

static void CoreWakes(int slot, int k) {  // state 3
  EnemySlot &e = EnemyTable[slot];
  int controller = e.Parent;
  // The core waits until the controller is alive and names this core's own type id.
  if (!IsSlot(controller) || EnemyTable[controller].LingerCounter != e.TypeId) return;
  if (k == 6) {
    WakeSeventhCore(slot);
  } else {
    PlaySoundEffect(StageSound("glass_a.wav"), -1.0f, -1);
    // LingerCounter 2 tells this core's pieces to burst into fragments.
    e.LingerCounter = 2;
    SetEnemyState(slot, 18);
    int overlay = e.HistoryY[0];
    if (IsSlot(overlay)) EnemyTable[overlay].BlendParam -= 0.05;
  }
  // State 3 is left on the same frame, so this counts each core once.
  EnemyTable[controller].HistoryIndex++;
}

static void CoreSwoops(int slot) {  // state 28
  EnemySlot &e = EnemyTable[slot];
  // The swoop speed grows as the controller loses hit points. At 28 it is 2, and at 4 it is 24 /
  // 3.5 + 2 ≈ 8.9. The swoop lasts h + 28 frames, which is 56 at full health and 32 at 4. A
  // missing controller counts as 28.
  int h = IsSlot(e.Parent) ? EnemyTable[e.Parent].HitPoints : 28;
  if (e.StateTimer == 0) AimAtPlayer(slot, (28 - h) / 3.5 + 2, 0, 0);
  // After the swoop the core stops and rests 30 frames in state 22, then swoops again.
  if (!CountStateFrames(slot, h + 28)) return;
  e.SpeedX = e.SpeedY = 0;
  SetEnemyState(slot, 22);
}

static void UpdateCore(int slot, int k) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpCore(slot, k);
    return;
  }
  // At 0 hit points ordinary cores go to 9 and the seventh to 13, each only once. Physics is
  // switched off every frame while the core is dead.
  if (e.HitPoints <= 0) {
    if (k == 6 && e.State != 9 && e.State != 13) SetEnemyState(slot, 13);
    else if (k != 6 && e.State != 9) SetEnemyState(slot, 9);
    e.NoPhysics = 1;
  }
  switch (e.State) {
    case 3: CoreWakes(slot, k); break;
    case 18:
      // The core moves to its ring place only after every piece's fragments are in place (pieces
      // in state 5). It then signals them to gather.
      if (PiecesReached(e, 5)) {
        SetEnemyState(slot, 5);
        PlaceAtView(e, 320 + CorePlace[k][0], 240 + CorePlace[k][1]);
        e.LingerCounter = 5;
      }
      break;
    case 5:
      // The swoop starts once all pieces have closed on the core and begun to circle (state 22).
      if (PiecesReached(e, 22)) {
        SetEnemyState(slot, 28);
        SetEnemyReactions(slot, 3);
      }
      break;
    case 7:
      if (FragmentsGathered(e)) {
        SetEnemyState(slot, 28);
        SetEnemyReactions(slot, 3);
      }
      break;
    case 28: CoreSwoops(slot); break;
    case 22:
      if (CountStateFrames(slot, 30)) SetEnemyState(slot, 28);
      break;
    case 9:
    case 13:
      // The first-frame block publishes the state in LingerCounter, so pieces follow a state-9
      // core into 9. This state counts its own timer, so the block runs once.
      if (e.StateTimer == 0) {
        if (e.State == 9) PlaySoundAtEnemy(StageSound("glass_a.wav"), slot, -1.0f, -1);
        e.LingerCounter = e.State;
        SetEnemyReactions(slot, 1);
      }
      e.StateTimer++;
      break;
    default: break;
  }
}

// ==== 21400-21499: the pieces ===============================================================

static void SetUpPiece(int slot, int code) {
  EnemySlot &e = EnemyTable[slot];
  // The ones digit is the column and the tens digit the row. Code 37, for example, is row 3,
  // column 7.
  int column = code % 10, row = code / 10;
  if (row > 5) row = 5;  // codes 60-99 name no piece; they take the last row's size
  int w = ColumnWidth[column], h = RowHeight[row][column];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("bg/bg429.bmp"), .Width = w, .Height = h, .Box = {0, w, 0, h},
                    .NextState = 3});
  // ExtraOffsetX/Y keep the piece's layout position, where it is also first placed.
  e.ExtraOffsetX = GlassPieceLeft(column);
  e.ExtraOffsetY = GlassPieceTop(row, column);
  PlaceAtView(e, e.ExtraOffsetX, e.ExtraOffsetY);
  // For the row-1 outer pieces the 16-pixel shift is applied after placement, so it moves only the
  // stored offset, not the piece.
  if (row == 1 && (column <= 1 || column >= 8)) e.ExtraOffsetX += 16;
  e.NoDespawn = 1;
  e.MovesInWorldStop = 1;
  e.DrawLayer = 10;
}

static void PieceBursts(int slot) {  // state 3
  EnemySlot &e = EnemyTable[slot];
  // The piece hides and leaves ten kind-1400 fragments at random points within its own size, then
  // waits in state 1.
  e.Hidden = 1;
  for (int i = 0; i < 10; i++) {
    int y = GetRandom(e.Height);
    int x = GetRandom(e.Width);
    e.HistoryX[i] = (int16_t)FireEnemyShot(slot, 1400, x, y);
  }
  SetEnemyState(slot, 1);
}

static bool FragmentsInPlace(const EnemySlot &e) {
  // The same test as FragmentsGathered, over the piece's ten fragments.
  for (int i = 0; i < 10; i++) {
    int shot = e.HistoryX[i];
    if ((unsigned)shot >= (unsigned)EnemyShotTableSize) continue;
    const ShotSlot &s = EnemyShotTable[shot];
    if (s.FreeFlag == 0 && s.Kind == 1400 && s.Phase != 5) return false;
  }
  return true;
}

static void PieceGathers(int slot, const EnemySlot &core) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  // Gathering waits for the core's LingerCounter 5, set when the core reaches its ring place.
  if (core.LingerCounter != 5) return;
  if (e.StateTimer == 0) AimAtEnemy(slot, e.Parent, 6);
  e.StateTimer++;
  int cx = CentreX(core), cy = CentreY(core);
  double x = CentreX(e), y = CentreY(e);
  // An axis stops when the next step would reach or pass the core's centre, and the piece is
  // snapped exactly onto it. An axis with no speed counts as already stopped.
  if ((e.SpeedX > 0 && x + e.SpeedX >= cx) || (e.SpeedX < 0 && x + e.SpeedX <= cx)) {
    e.SpeedX = 0;
    e.X = cx - e.Width / 2;
    e.PreciseX = e.X;
  }
  if ((e.SpeedY > 0 && y + e.SpeedY >= cy) || (e.SpeedY < 0 && y + e.SpeedY <= cy)) {
    e.SpeedY = 0;
    e.Y = cy - BoxCentreOffsetY(e);
    e.PreciseY = e.Y;
  }
  if (e.SpeedX == 0 && e.SpeedY == 0) {
    // The start angle spreads the rows around the circle: row 0 at -2π/3, row 1 at 0, row 2 at
    // 2π/3, and so on.
    int row = (e.TypeId % 100) / 10;
    SetEnemyState(slot, 22);
    e.SubCounter = 0;
    e.Angle = (float)((row - 1) * TwoPi / 3);
  }
}

static void PieceCircles(int slot, const EnemySlot &core) {  // state 22
  EnemySlot &e = EnemyTable[slot];
  // The radius grows by 1 a frame up to 16. It then rises for 20 frames and falls for 20 frames in
  // each 40-frame cycle of StateTimer.
  if (e.SubCounter < 16) e.SubCounter++;
  else e.SubCounter += e.StateTimer % 40 < 20 ? 1 : -1;
  // At 0.05 radians a frame, one turn takes about 126 frames.
  e.Angle += 0.05;
  WrapAngleOnce(e.Angle);
  float radius = (float)e.SubCounter;
  // The piece's own centre, not its corner, sits on the circle around the core's centre.
  e.X = CentreX(core) + CalcPolarComponent(0, e.Angle, radius) - e.Width / 2;
  e.Y = CentreY(core) + CalcPolarComponent(1, e.Angle, radius) - BoxCentreOffsetY(e);
  e.PreciseX = e.X;
  e.PreciseY = e.Y;
  e.StateTimer++;
}

static int UpdatePiece(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpPiece(slot, e.TypeId % 100);
    return 0;
  }
  int core = e.Parent;
  // A piece whose core slot is no enemy index frees itself, returning -1.
  if (!IsSlot(core)) {
    e.FreeFlag = 2;
    return -1;
  }
  const EnemySlot &c = EnemyTable[core];
  // Pieces copy the core's blink timer, so they flash with it when it is hit.
  e.BlinkTimer = c.BlinkTimer;
  if (c.LingerCounter == 9 && e.State != 9) SetEnemyState(slot, 9);
  switch (e.State) {
    case 3:
      if (c.LingerCounter == 2) PieceBursts(slot);
      break;
    case 1:
      if (FragmentsInPlace(e)) SetEnemyState(slot, 5);
      break;
    case 5: PieceGathers(slot, c); break;
    case 22: PieceCircles(slot, c); break;
    default: break;
  }
  // Once the core's FreeFlag reaches 1, the piece flags itself for freeing too.
  if (c.FreeFlag == 1) {
    e.FreeFlag = 2;
    return -1;
  }
  return 0;
}

// ==== the glass boss's blocks ===============================================================

int UpdateGlassBoss(int slot, int type) {
  // Each type goes to its own update. Only pieces can return -1; every other path returns 0.
  if (type == 11400) UpdateController(slot);
  else if (type >= 11410 && type <= 11416) UpdateCore(slot, type - 11410);
  else if (type == 11420) UpdateOverlay(slot);
  else if (type >= 21400 && type < 21500) return UpdatePiece(slot);
  return 0;
}
