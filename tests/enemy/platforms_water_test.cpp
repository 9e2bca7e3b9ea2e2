// Solid blocks and the player, riders, the player's solid-block test, the
// patrol step, water entry and the electrified-water fill.
#include "enemy/platforms_water.h"

#include <functional>

#include "enemy_test_util.h"
#include "stage/geometry.h"

namespace {

class PlatformTest : public EnemyTest {
 protected:
  // A flying solid block, box = whole sprite, moving by its own speed.
  int Block(int x, int y, int w, int h, double speedX, double speedY) {
    int s = MakeSlot(PlainType, x, y, w, h, 0, w, 0, h, 5, 0, 1);
    if (s < 0) return s;
    EnemyTable[s].SolidBlock = 1;
    EnemyTable[s].UpdateGroup = 7;
    EnemyTable[s].SpeedX = speedX;
    EnemyTable[s].SpeedY = speedY;
    return s;
  }
  int Update(int s) { return UpdateEnemySlot(s, EnemyTable[s].TypeId, 0, 0); }
};

TEST_F(PlatformTest, APlayerFollowsABlockGoingDownPixelExactlyAndDiesOverAPit) {
  // The pit lies under the start point, where the ready drop would land in
  // it: it is dug once the player is in control.
  Start(FlatStage());
  for (int c = 8; c < 16; c++) ASSERT_EQ(SetAttributeCell(12, c, 2), 0);
  int b = Block(300, 250, 96, 32, 0, 0);
  // Placed by hand: dropped onto the block, which hangs over the pit and
  // above his head; with the floor dug away he has nothing to jump from.
  PlacePlayer(300, 100, MoveModeFalling);
  RunTraceHeld(0, 30);
  ASSERT_EQ(PlayerRecord.Y, 250 - 95);  // standing: feet one row above the top
  EnemyTable[b].SpeedY = 3;
  for (int frame = 1; frame <= 60 && PlayerRecord.Life > 0; frame++) {
    RunTraceFrame(0);
    if (PlayerRecord.Life > 0) { ASSERT_EQ(PlayerRecord.Y, EnemyTable[b].Y - 95) << frame; }
  }
  EXPECT_EQ(PlayerRecord.Life, 0);
  // The pit met the player's box as the block brought it down to row 12:
  // the hazard pass reads rows down to (Y + 95 - 4) / 32, which reaches 12
  // at Y 293, that is the block at 293 + 95 = 388 = 250 + 3 x 46.
  EXPECT_EQ(EnemyTable[b].Y, 388);
}

TEST_F(PlatformTest, ACrushingBlockKillsOnlyAPlayerOnScreen) {
  for (int onScreen = 1; onScreen >= 0; onScreen--) {
    StartFlat();
    Camera.Y = onScreen ? -16 : -160;
    int b = Block(250, 150, 200, 64, 0.5, -0.5);
    ASSERT_GE(b, 0);
    EnemyTable[b].CrushesPlayer = 1;
    // Placed by hand: inside the crusher's box in mid-air, under a view set by
    // hand; the crusher is stepped by a direct call, no frame runs.
    PlacePlayer(300, 100, MoveModeGround);
    ASSERT_EQ(PlayerRecord.Life, 28);  // the new stage's full life
    Update(b);
    if (onScreen) {
      EXPECT_EQ(PlayerRecord.Life, 0);
    } else {
      EXPECT_EQ(PlayerRecord.Life, 28);
      EXPECT_EQ(PlayerRecord.Y, 149 - 95);  // on top of the block
    }
    EXPECT_EQ(PlayerRecord.SkipSlideProbe, 1);
    StopTraceStage();
  }
}

TEST_F(PlatformTest, ASoftBlockMovesThePlayerOutSidewaysFirst) {
  struct Case {
    const char *Name;
    double PlayerX;
    int WallColumn;
    double ExpectedX;
  };
  const Case cases[] = {
      {"centre right of the block: right first", 290, -1, 318},
      {"centre left of the block: left first", 280, -1, 258},
      {"right blocked: left", 290, 11, 258},
  };
  for (const Case &c : cases) {
    StageDescription stage = FlatStage();
    if (c.WallColumn >= 0) {
      for (int r = 8; r < 11; r++) SetCell(stage, r, c.WallColumn, '#');
    }
    Start(stage);
    int b = Block(320, 352, 32, 32, 0, 0);
    EnemyTable[b].SoftBlock = 1;
    // Placed by hand: standing inside the soft block, where walking in would
    // be pushed out by it; its push is a direct call.
    PlacePlayer(c.PlayerX, 289, MoveModeGround);
    Update(b);
    EXPECT_EQ(PlayerRecord.X, c.ExpectedX) << c.Name;
    StopTraceStage();
  }
}

TEST_F(PlatformTest, ASoftBlockBetweenWallsMovesThePlayerOnTop) {
  StageDescription stage = FlatStage();
  for (int r = 9; r < 12; r++) {
    SetCell(stage, r, 9, '#');
    SetCell(stage, r, 11, '#');
  }
  Start(stage);
  int b = Block(320, 352, 32, 32, 0, 0);
  EnemyTable[b].SoftBlock = 1;
  // Placed by hand: standing inside the soft block between the walls, where
  // walking in would be pushed out by it; its push is a direct call.
  PlacePlayer(290, 289, MoveModeGround);
  Update(b);
  EXPECT_EQ(PlayerRecord.X, 290);
  EXPECT_EQ(PlayerRecord.Y, 352 - 95);  // above the block's centre: on top first
  EXPECT_EQ(PlayerRecord.SkipSlideProbe, 1);
}

TEST_F(PlatformTest, RidersAreCarriedAndALeftPushProbesOnePixelFurther) {
  StageDescription stage = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(stage, r, 5, '#');  // a wall at x 160..191
  Start(stage);
  // An enemy standing on a platform going right is carried along.
  int b = Block(400, 300, 96, 32, 2, 0);
  int rider = MakeSlot(PlainType, 420, 300 - 32, 32, 32, 0, 32, 0, 32, 1, 1, 0);
  EnemyTable[rider].Y = 300 - 32;
  EnemyTable[rider].PreciseY = EnemyTable[rider].Y;
  EnemyTable[rider].NoContactDamage = 1;
  ClearEnemyShots();
  ShotSlot &shot = EnemyShotTable[3];
  shot = PlayerShotTable[0];
  shot.FreeFlag = 0;
  shot.MapCollision = 1;
  shot.X = 450;
  shot.Y = 300 - 16;
  shot.PreciseX = 450;
  shot.PreciseY = 300 - 16;
  shot.BoxLeft = 0;
  shot.BoxRight = 16;
  shot.BoxTop = 0;
  shot.BoxBottom = 16;
  shot.Height = 16;
  ShotSlot &own = PlayerShotTable[4];
  own = shot;
  own.X = own.PreciseX = 470;
  for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 1;
  ItemSlot &item = ItemTable[2];
  item = ItemSlot{};
  item.FreeFlag = 0;
  item.X = 410;
  item.PreciseX = 410;
  item.Y = 300 - 32;
  item.PreciseY = 300 - 32;
  item.BoxRight = 32;
  item.BoxBottom = 32;
  item.Height = 32;
  Update(b);
  EXPECT_EQ(EnemyTable[b].X, 402);
  EXPECT_EQ(EnemyTable[rider].X, 422);
  EXPECT_EQ(shot.X, 452);
  EXPECT_EQ(own.X, 472);
  EXPECT_EQ(item.X, 412);
  EXPECT_EQ(item.Y, 300 - 32);
  // A shot without map collision is not carried.
  shot.MapCollision = 0;
  Update(b);
  EXPECT_EQ(shot.X, 452);
  EXPECT_EQ(item.X, 414);
  own.FreeFlag = 1;
  item.FreeFlag = 1;
  // A rider inside a platform pushed left into the wall: the move that would
  // end flush with the wall is refused, one pixel less is taken.
  FreeEnemy(b);
  FreeEnemy(rider);
  int pusher = Block(200, 200, 64, 64, -3, 0);
  int inside = MakeSlot(PlainType, 195, 210, 32, 32, 0, 32, 0, 32, 1, 1, 1);
  EnemyTable[inside].NoContactDamage = 1;
  Update(pusher);
  EXPECT_EQ(EnemyTable[pusher].X, 197);
  EXPECT_EQ(EnemyTable[inside].X, 193);  // 192 would probe 191, inside the wall
}

// A block moving down and right leaves the rider standing on its old top
// (the rider's box, one pixel taller, no longer meets the moved block): the
// rider is carried down with Y following its exact y, but along only in its
// exact x; X follows at the rider's own move.
TEST_F(PlatformTest, ARiderCarriedDownAndAlongMovesOnlyItsExactXAlong) {
  StartFlat();
  int b = Block(400, 300, 96, 32, 2, 2);
  int rider = MakeSlot(PlainType, 420, 300 - 32, 32, 32, 0, 32, 0, 32, 1, 1, 0);
  EnemySlot &r = EnemyTable[rider];
  r.Y = 300 - 32;
  r.PreciseX = 420;
  r.PreciseY = r.Y;
  r.NoContactDamage = 1;
  Update(b);
  EXPECT_EQ(EnemyTable[b].X, 402);
  EXPECT_EQ(EnemyTable[b].Y, 302);
  EXPECT_DOUBLE_EQ(r.PreciseX, 422.0);
  EXPECT_EQ(r.X, 420);
  EXPECT_DOUBLE_EQ(r.PreciseY, 270.0);  // flying block: + dy
  EXPECT_EQ(r.Y, 270);
}

TEST_F(PlatformTest, ThePlayersSolidBlockTest) {
  StartFlat();
  int b = Block(300, 200, 64, 32, 0, 0);
  EnemyTable[b].BoxLeft = 0;
  EnemyTable[b].BoxRight = 16;  // mirrored when facing right
  EXPECT_EQ(HitsSolidEnemy(290, 190, 0, 20, 0, 20), 1);
  EXPECT_EQ(HitsSolidEnemy(340, 190, 0, 20, 0, 20), -1);
  EnemyTable[b].Facing = 1;
  EXPECT_EQ(HitsSolidEnemy(290, 190, 0, 20, 0, 20), -1);
  EXPECT_EQ(HitsSolidEnemy(350, 190, 0, 20, 0, 20), 1);
  // Hit points by hand (0, then 5 below): a unit test of the solid-block
  // test called directly on a block built by hand; no frame runs.
  EnemyTable[b].HitPoints = 0;
  EXPECT_EQ(HitsSolidEnemy(350, 190, 0, 20, 0, 20), -1);
  EnemyTable[b].HitPoints = 5;
  EnemyTable[b].TopOnly = 1;
  // Placed by hand: the solid-block test is called directly with his feet a
  // row above, on and below the block's top, no frame run.
  PlacePlayer(300, 200 - 95, MoveModeGround);  // feet at 199: above the top
  EXPECT_EQ(HitsSolidEnemy(350, 190, 0, 20, 0, 20), 1);
  PlacePlayer(300, 200 - 94, MoveModeGround);  // feet at 200: on the top row
  EXPECT_EQ(HitsSolidEnemy(350, 190, 0, 20, 0, 20), 1);
  PlacePlayer(300, 200 - 93, MoveModeGround);  // feet below the top
  EXPECT_EQ(HitsSolidEnemy(350, 190, 0, 20, 0, 20), -1);
}

TEST_F(PlatformTest, PatrolWalkTurnsAtWallsAndLedgesAndOnZeroSpeed) {
  StageDescription stage = FlatStage();
  for (int r = 9; r < 12; r++) SetCell(stage, r, 20, '#');   // wall at x 640
  for (int c = 30; c < 40; c++) SetCell(stage, 12, c, '.');  // ledge at x 960
  for (int c = 30; c < 40; c++) SetCell(stage, 13, c, '.');
  for (int c = 30; c < 40; c++) SetCell(stage, 14, c, '.');
  for (int c = 30; c < 40; c++) SetCell(stage, 15, c, '.');
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  int s = MakeSlot(PlainType, 500, FloorY - 32 - 1, 32, 32, 0, 32, 0, 32, 1, 1, 0);
  // Free floor: the speed stays.
  EnemyTable[s].SpeedX = 3;
  PatrolWalk(s);
  EXPECT_EQ(EnemyTable[s].SpeedX, 3);
  EXPECT_EQ(EnemyTable[s].Facing, 0);
  // Zero speed reverses the facing on every call.
  EnemyTable[s].SpeedX = 0;
  PatrolWalk(s);
  EXPECT_EQ(EnemyTable[s].Facing, 1);
  PatrolWalk(s);
  EXPECT_EQ(EnemyTable[s].Facing, 0);
  // Two pixels from the wall: the speed is trimmed to the free distance.
  EnemyTable[s].X = 640 - 32 - 2;
  EnemyTable[s].SpeedX = 3;
  EnemyTable[s].Facing = 1;
  PatrolWalk(s);
  EXPECT_EQ(EnemyTable[s].SpeedX, 2);
  // Against the wall: turned.
  EnemyTable[s].X = 640 - 32;
  EnemyTable[s].SpeedX = 3;
  PatrolWalk(s);
  EXPECT_EQ(EnemyTable[s].SpeedX, -3);
  EXPECT_EQ(EnemyTable[s].Facing, 0);
  // At the ledge: turned unless flying.
  EnemyTable[s].X = 960 - 32;
  EnemyTable[s].SpeedX = 3;
  EnemyTable[s].Facing = 1;
  PatrolWalk(s);
  EXPECT_EQ(EnemyTable[s].SpeedX, -3);
  // Airborne walkers are left alone.
  EnemyTable[s].Airborne = 1;
  EnemyTable[s].SpeedX = 0;
  PatrolWalk(s);
  EXPECT_EQ(EnemyTable[s].Facing, 0);
  // Near the ledge the speed is trimmed to the first step whose box one
  // width ahead (narrowed by a pixel each side: x + 3 - i + 32 + 1 ..
  // + 30) still meets the floor of column 29 (x below 960).
  EnemyTable[s].Airborne = 0;
  struct Ledge {
    int X;
    double Speed;
    int Facing;
  } ledges[] = {{923, 3, 1}, {924, 2, 1}, {925, 1, 1}, {926, -3, 0}};
  for (const Ledge &l : ledges) {
    EnemyTable[s].X = l.X;
    EnemyTable[s].SpeedX = 3;
    EnemyTable[s].Facing = 1;
    PatrolWalk(s);
    EXPECT_EQ(EnemyTable[s].SpeedX, l.Speed) << l.X;
    EXPECT_EQ(EnemyTable[s].Facing, l.Facing) << l.X;
  }
}

TEST_F(PlatformTest, AnEnemyEnteringWaterSlowsAndSplashesAndASetUpInWaterIsSilent) {
  StageDescription stage = FlatStage();
  for (int r = 8; r < 12; r++) {
    for (int c = 0; c < 40; c++) SetCell(stage, r, c, 'W');
  }
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  ClearEffects();
  // Box bottom at 250, falling at 14 - 0.65 so that gravity makes it 14.
  int s = MakeSlot(PlainType, 300, 250 - 32 - 1, 32, 32, 0, 32, 0, 32, 1, 0, 0);
  EnemyTable[s].NoContactDamage = 1;
  EnemyTable[s].SpeedY = 14 - 0.65;
  UpdateEnemySlot(s, PlainType, 0, 0);
  EXPECT_EQ(EnemyTable[s].SpeedY, 14);  // bottom strip 250..251: not water yet
  EXPECT_EQ(EnemyTable[s].Gravity, 0.65);
  UpdateEnemySlot(s, PlainType, 0, 0);
  EXPECT_EQ(EnemyTable[s].Gravity, 0.23);
  EXPECT_EQ(EnemyTable[s].SpeedY, 10);
  const EffectSlot *splash = FindEffect(35);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->X, 316);
  EXPECT_EQ(splash->Y, 232 + 32 + 8);  // Y (before this frame's move) + box bottom + 8
  EXPECT_EQ(splash->Param, 32);
  EXPECT_EQ(CountLiveEffects(35), 50);
  // Set up in water: water gravity, no splash.
  ClearEffects();
  int w = MakeSlot(PlainType, 500, 280, 32, 32, 0, 32, 0, 32, 1, 0, 0);
  EXPECT_EQ(EnemyTable[w].Gravity, 0.23);
  EXPECT_EQ(CountLiveEffects(35), 0);
}

// ---- the electrified-water fill -------------------------------------------

// The fill as plain recursion, the way it reads: used as the reference where
// the recursion ends.
void ReferenceFill(int column, int row, int medium, int delta) {
  SetAttributeCell(row, column, GetAttributeCell(row, column) + delta);
  for (;;) {
    if (ProbeMedium(row - 1, column, 0, 0, 1) == medium) ReferenceFill(column, row - 1, medium, delta);
    if (ProbeMedium(row, column + 1, 0, 0, 1) == medium) ReferenceFill(column + 1, row, medium, delta);
    if (ProbeMedium(row + 1, column, 0, 0, 1) == medium) ReferenceFill(column, row + 1, medium, delta);
    if (ProbeMedium(row, column - 1, 0, 0, 1) != medium) return;
    column--;
    SetAttributeCell(row, column, GetAttributeCell(row, column) + delta);
  }
}

std::vector<int> Snapshot() {
  std::vector<int> cells;
  for (int r = 0; r < StageMap.Height; r++) {
    for (int c = 0; c < StageMap.Width; c++) cells.push_back(GetAttributeCell(r, c));
  }
  return cells;
}

void Restore(const std::vector<int> &cells) {
  int i = 0;
  for (int r = 0; r < StageMap.Height; r++) {
    for (int c = 0; c < StageMap.Width; c++) SetAttributeCell(r, c, cells[i++]);
  }
}

TEST_F(PlatformTest, TheFillMatchesTheRecursionWhereItEnds) {
  StageDescription stage = FlatStage(24);
  const char *pool[] = {
      "...WWWWW..WWW..",
      "..WWW.WWWWWW.W.",
      "..W.WWW.WW.WWW.",
      ".WWWWHWWWW..WW.",
      "..WWWWWWWWWWWW.",
  };
  for (int r = 0; r < 5; r++) {
    for (int c = 0; pool[r][c]; c++) SetCell(stage, 6 + r, 4 + c, pool[r][c]);
  }
  Start(stage);
  std::vector<int> original = Snapshot();
  ReferenceFill(8, 9, 9, 1000);
  std::vector<int> expected = Snapshot();
  Restore(original);
  ElectrifyWaterChips(8, 9);
  EXPECT_EQ(Snapshot(), expected);
  EXPECT_EQ(GetAttributeCell(10, 17), 1009);
  // And back.
  ReferenceFill(8, 9, 1009, -1000);
  expected = Snapshot();
  Restore(Snapshot());
  std::vector<int> electrified = expected;
  Restore(original);
  ElectrifyWaterChips(8, 9);
  DischargeWaterChips(8, 9);
  EXPECT_EQ(Snapshot(), electrified);
}

TEST_F(PlatformTest, ALadderBetweenWaterIsElectrifiedTwice) {
  StageDescription stage = FlatStage();
  SetCell(stage, 9, 10, 'W');
  SetCell(stage, 9, 11, 'H');
  SetCell(stage, 9, 12, 'W');
  for (int c = 10; c <= 12; c++) SetCell(stage, 10, c, 'W');
  Start(stage);
  ElectrifyWaterChips(11, 10);  // from below the ladder
  EXPECT_EQ(GetAttributeCell(9, 11), 2003);
  EXPECT_EQ(GetAttributeCell(9, 10), 1009);
  EXPECT_EQ(GetAttributeCell(9, 12), 1009);
  EXPECT_EQ(GetAttributeCell(10, 10), 1009);
}

TEST_F(PlatformTest, FillsThatWouldNeverEndDo) {
  // Every cell reads as water, outside the map too: the fill stays inside.
  StageDescription stage;
  stage.Rows.assign(32, std::string(500, 'W'));
  Start(stage);
  StageAllWater = 1;
  ElectrifyWaterChips(250, 20);
  StageAllWater = 0;
  // Rows below the view read the view's last row, which the fill changes
  // early: the fill covers the view's rows.
  // A row the probe reads as itself (its top inside the view, or the first
  // row the probe clamps to) is water to the fill until the fill changes
  // it, and all of it is connected: every cell is changed exactly once.
  // The fill as written never ends on this map (every probe, off the map
  // too, reads water), so how far it reaches into the rows below the view
  // is this game's own stop, not a count the fill's rule gives: those cells
  // are held only to be changed at most once.
  int changed = 0, rowsRead = 0;
  for (int r = 0; r < StageMap.Height; r++) {
    int top = r * 32 + (int)Camera.Y;
    bool readsItself = (top > 0 || r == -((int)Camera.Y / 32)) && top <= 480;
    rowsRead += readsItself;
    for (int c = 0; c < StageMap.Width; c++) {
      int v = GetAttributeCell(r, c);
      if (readsItself) {
        ASSERT_EQ(v, 1009) << r << "," << c;
      } else {
        ASSERT_TRUE(v == 9 || v == 1009) << r << "," << c;
      }
      changed += v == 1009;
    }
  }
  EXPECT_EQ(rowsRead, 16);  // the view's 15 rows and the one its bottom edge touches
  EXPECT_GE(changed, 500 * rowsRead);
  StopTraceStage();
  // A start above the view: its neighbours read the view's first row.
  // A 32-row map whose view starts at row 12: water in rows 0 to 11 above
  // it, free rows and a floor in it for the ready drop to land on.
  StageDescription pool = FlatStage();
  pool.Rows.assign(32, std::string(40, '.'));
  for (int r = 0; r < 12; r++) pool.Rows[r] = std::string(40, 'W');
  for (int r = 25; r < 32; r++) pool.Rows[r] = std::string(40, '#');
  pool.ViewY = 32 * 5;
  Start(pool);
  ASSERT_LT(Camera.Y, -32);
  int top = -(Camera.Y / 32);
  int start = GetAttributeCell(top - 2, 3);
  std::vector<int> before = Snapshot();
  ElectrifyWaterChips(3, top - 2);
  EXPECT_EQ(GetAttributeCell(top - 2, 3), start + 1000);
  before[(top - 2) * StageMap.Width + 3] += 1000;
  EXPECT_EQ(Snapshot(), before);  // nothing else: its neighbours lie above the view too
}

}  // namespace
