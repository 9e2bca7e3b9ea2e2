// The enemy-shot table: slot allocation, set-up, setters, aiming, histories,
// child shots and the water test.
#include <cmath>

#include "shots/shot_library.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "shots_test_util.h"

// Every test starts from EnterShotsStage, so the slot numbers expected below, such as 0 for the
// first spawn, depend on it leaving the enemy-shot table free from slot 0 up.
class ShotTableTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(ShotTableTest, SpawnTakesTheLowestFreeSlotAndResetsIt) {
  // Stale gravity and draw layer are planted in slot 0 so the checks below show the spawn
  // overwrites them with 0.65 and 15 rather than keeping what the slot held.
  EnemyShotTable[0].Gravity = 0.23;
  EnemyShotTable[0].DrawLayer = 3;
  // The arguments are owner, kind, x, y, direction and update group, as the expectations that
  // follow confirm field by field.
  int s = SpawnShot(7, 33, 100, 50, 1, 4);
  ASSERT_EQ(s, 0);
  const ShotSlot &shot = EnemyShotTable[0];
  EXPECT_EQ(shot.Kind, 33);
  EXPECT_EQ(shot.X, 100);
  EXPECT_EQ(shot.Y, 50);
  EXPECT_EQ(shot.Direction, 1);
  EXPECT_EQ(shot.Owner, 7);
  EXPECT_EQ(shot.Phase, 0);
  EXPECT_EQ(shot.Timer, 0);
  EXPECT_EQ(shot.FreeFlag, 0);
  EXPECT_EQ(shot.UpdateGroup, 4);
  EXPECT_EQ(shot.Gravity, 0.65);
  EXPECT_EQ(shot.DrawLayer, 15);
  EXPECT_EQ(shot.PreciseX, 100.0);
  EXPECT_EQ(shot.PreciseY, 50.0);
}

TEST_F(ShotTableTest, AFlaggedSlotWaitsForTheSweepAndAFullTableGivesMinusOne) {
  EXPECT_EQ(SpawnShot(0, 0, 0, 0, 0, 5), 0);
  // Flag 2 marks the slot for release but it still counts as taken: the next spawn skips to slot
  // 1, and only SweepShotTables makes slot 0 free again.
  EnemyShotTable[0].FreeFlag = 2;
  EXPECT_EQ(SpawnShot(0, 0, 0, 0, 0, 5), 1);
  for (int i = 2; i < EnemyShotTableSize; i++) ASSERT_EQ(SpawnShot(0, 0, i, 0, 0, 5), i);
  ShotSlot before = EnemyShotTable[0];
  // A full table answers -1 and writes nothing, so slot 0 keeps its kind and its pending flag 2.
  EXPECT_EQ(SpawnShot(0, 5, 9, 9, 1, 4), -1);
  EXPECT_EQ(EnemyShotTable[0].Kind, before.Kind);
  EXPECT_EQ(EnemyShotTable[0].FreeFlag, 2);
  SweepShotTables();
  EXPECT_EQ(SpawnShot(0, 5, 9, 9, 1, 4), 0);
}

TEST_F(ShotTableTest, InitShotCentresByTruncatedHalvesAndSignsTheSpeed) {
  struct Case {
    int X, Direction, Width;
    int ExpectedX;
    double ExpectedSpeed;
  } cases[] = {{100, 1, 15, 93, 4.5}, {100, 0, 16, 92, -4.5}, {-100, 1, 15, -107, 4.5}};
  for (const Case &c : cases) {
    int s = SpawnShot(0, 99, c.X, 40, c.Direction, 5);
    InitShot(s, {.Centred = 1, .Vx = 4.5, .Vy = -2.0, .Width = c.Width, .Height = 15, .Box = {1, 2, 3, 4},
                 .Damage = 2});
    const ShotSlot &shot = EnemyShotTable[s];
    EXPECT_EQ(shot.X, c.ExpectedX);
    EXPECT_EQ(shot.Y, 33);
    EXPECT_EQ(shot.PreciseX, (double)c.ExpectedX);
    EXPECT_EQ(shot.SpeedX, c.ExpectedSpeed);
    EXPECT_EQ(shot.SpeedY, -2.0);
    EXPECT_EQ(shot.InAir, 1);
    EXPECT_EQ(shot.Hidden, 0);
  }
  // The raw set-up with Centred 0 leaves X at 10, and it keeps Vx at +4.5 even though the
  // direction is 0, so no sign is applied.
  int raw = SpawnShot(0, 99, 10, 10, 0, 5);
  InitShotRaw(raw, {.Centred = 0, .Vx = 4.5, .Width = 16, .Height = 16});
  EXPECT_EQ(EnemyShotTable[raw].SpeedX, 4.5);
  EXPECT_EQ(EnemyShotTable[raw].X, 10);
}

TEST_F(ShotTableTest, ASetUpNamingOnlyTheSizeIsCentredStillUndrawnHarmlessAndWeightless) {
  int s = SpawnShot(0, 99, 100, 40, 1, 5);
  // Only the size is named, yet the defaults still centre the shot; everything else comes out zero
  // or null, map collision is off and gravity is off.
  InitShot(s, {.Width = 16, .Height = 10});
  const ShotSlot &shot = EnemyShotTable[s];
  EXPECT_EQ(shot.X, 92);  // 100 - 16 / 2
  EXPECT_EQ(shot.Y, 35);  // 40 - 10 / 2
  EXPECT_EQ(shot.SpeedX, 0.0);
  EXPECT_EQ(shot.SpeedY, 0.0);
  EXPECT_EQ(shot.BoxLeft, 0);
  EXPECT_EQ(shot.BoxRight, 0);
  EXPECT_EQ(shot.BoxTop, 0);
  EXPECT_EQ(shot.BoxBottom, 0);
  EXPECT_EQ(shot.Damage, 0);
  EXPECT_EQ(shot.SpriteTable, nullptr);
  EXPECT_EQ(shot.MapCollision, 0);
  EXPECT_EQ(shot.NoGravity, 1);
}

TEST_F(ShotTableTest, AimingRoundsTheAngleAndItsCosineAndSineToFloat) {
  // Placed by hand: the aim is called alone, no frame runs, and the worked angle
  // wants the player's centre level with the shot's, in mid-air where no floor holds him.
  PlacePlayer(200, 100, MoveModeGround);
  // Shot centre (108, 172); player centre (248, 100 + 50 + 22).
  int s = SpawnShot(0, 99, 100, 164, 0, 5);
  // The width and height are set by hand because no InitShot runs here, and the aim measures from
  // the shot's centre (100 + 8, 164 + 8).
  EnemyShotTable[s].Width = 16;
  EnemyShotTable[s].Height = 16;
  // With the player's centre at (248, 172), the offset is (140, 0), so the whole speed goes to X.
  AimShotAtPlayer(s, 4.0);
  EXPECT_EQ(EnemyShotTable[s].SpeedX, 4.0);
  EXPECT_EQ(EnemyShotTable[s].SpeedY, 0.0);
  // Straight down: the float angle pi/2 has a float cosine of -4.371139e-8.
  AimShotAtPoint(s, 4.0, 108, 300, 2);
  float angle = (float)std::atan2(128.0, 0.0);
  EXPECT_EQ(EnemyShotTable[s].Angle, angle);
  EXPECT_EQ(angle, 1.5707964f);
  // The speed is the float cosine times 4, so a shot aimed straight down gets a tiny negative
  // SpeedX rather than zero. A check for SpeedX == 0 would miss it, while SpeedY is exactly 4
  // because the float sine is 1.
  EXPECT_EQ(EnemyShotTable[s].SpeedX, (double)-4.371139e-08f * 4.0);
  EXPECT_LT(EnemyShotTable[s].SpeedX, 0.0);
  EXPECT_EQ(EnemyShotTable[s].SpeedY, 4.0);
  // Mode 0 leaves the angle alone.
  AimShotAtPoint(s, 4.0, 300, 172, 0);
  EXPECT_EQ(EnemyShotTable[s].Angle, angle);
}

TEST_F(ShotTableTest, BlinkTakesTheTruncatingRemainder) {
  int s = SpawnShot(0, 99, 0, 0, 0, 5);
  struct Case {
    int Counter, Period, Below, Hidden;
  } cases[] = {{-3, 4, 1, 1}, {5, 4, 1, 0}, {4, 4, 1, 1}, {-4, 4, 1, 1}, {6, 4, 2, 0}};
  for (const Case &c : cases) {
    SetShotBlink(s, c.Counter, c.Period, c.Below);
    EXPECT_EQ(EnemyShotTable[s].Hidden, c.Hidden) << c.Counter;
  }
}

TEST_F(ShotTableTest, OverlapTestsUseTheStoredBoxesAndSkipTheShotItself) {
  int a = SpawnShot(0, 99, 100, 100, 1, 5);
  int b = SpawnShot(0, 99, 110, 100, 0, 5);
  for (int s : {a, b}) {
    EnemyShotTable[s].BoxLeft = 0;
    EnemyShotTable[s].BoxRight = 11;
    EnemyShotTable[s].BoxTop = 0;
    EnemyShotTable[s].BoxBottom = 10;
  }
  // Shot a spans x 100..110 and shot b spans x 110..120, so they share column 110. On a hit the
  // other shot's index comes back, not a flag.
  EXPECT_EQ(TestShotOverlapsShot(a, b), b);
  EXPECT_EQ(TestShotOverlapsShot(a, a), -1);
  EnemyShotTable[a].BoxRight = 10;  // right edges are exclusive
  EXPECT_EQ(TestShotOverlapsShot(a, b), -1);
  // Indices outside the table, 500 and -1, answer -1 in the same way as the shot tested against
  // itself.
  EXPECT_EQ(TestShotOverlapsShot(a, 500), -1);
  EXPECT_EQ(TestShotOverlapsShot(a, -1), -1);
}

TEST_F(ShotTableTest, ChildShotsTakeTheirPlaceDirectionAndOwner) {
  int p = SpawnShot(4, 99, 100, 200, 1, 5);
  EnemyShotTable[p].Width = 32;
  int ahead = SpawnShotAhead(p, 98, 10, 5, 4);
  EXPECT_EQ(EnemyShotTable[ahead].X, 122);
  EXPECT_EQ(EnemyShotTable[ahead].Y, 205);
  EXPECT_EQ(EnemyShotTable[ahead].Direction, 1);
  // The ahead child's Owner is the parent's slot index p. The circle child below instead copies
  // the parent's own owner, 4.
  EXPECT_EQ(EnemyShotTable[ahead].Owner, p);
  EXPECT_EQ(EnemyShotTable[ahead].UpdateGroup, 4);
  int behind = SpawnShotBehind(p, 98, 10, 5, 5);
  EXPECT_EQ(EnemyShotTable[behind].X, 110);
  EXPECT_EQ(EnemyShotTable[behind].Direction, 0);
  // On a circle of radius 10 at angle 0: 10 to the right; the child keeps the parent's owner.
  int circle = SpawnShotOnCircle(p, 98, 10, 5, 0.0f, 10.0f, 5);
  EXPECT_EQ(EnemyShotTable[circle].X, 132);
  EXPECT_EQ(EnemyShotTable[circle].Y, 205);
  // The placement point (132, 205) is also written into CellWidth and CellHeight, and the child
  // starts hidden.
  EXPECT_EQ(EnemyShotTable[circle].CellWidth, 132);
  EXPECT_EQ(EnemyShotTable[circle].CellHeight, 205);
  EXPECT_EQ(EnemyShotTable[circle].Owner, 4);
  EXPECT_EQ(EnemyShotTable[circle].Hidden, 1);
  EXPECT_EQ(EnemyShotTable[circle].OrbitRadius, 10.0f);
}

TEST_F(ShotTableTest, HistoriesReplayTheOwnerWithTheResetZeroesFirstAndNeverReadPastTheEnd) {
  int owner = MakeOwner(3, 0, 0, 32, 32);
  int s = SpawnShot(owner, 99, 0, 0, 0, 5);
  ResetShotHistory(s);
  EXPECT_EQ(EnemyShotTable[s].HistoryIndex, 19);
  for (int i = 1; i <= 19; i++) {
    EnemyTable[owner].X = i * 10;
    EnemyTable[owner].Y = i;
    RecordShotHistoryFromEnemy(s, owner);
  }
  EXPECT_EQ(EnemyShotTable[s].HistoryIndex, 0);
  FollowShotHistory(s);  // the oldest entry is still a zero of the reset
  EXPECT_EQ(EnemyShotTable[s].X, 0);
  EXPECT_EQ(EnemyShotTable[s].HistoryIndex, 1);
  FollowShotHistory(s);
  EXPECT_EQ(EnemyShotTable[s].X, 10);
  EXPECT_EQ(EnemyShotTable[s].Y, 1);
  EXPECT_EQ(EnemyShotTable[s].HistoryIndex, 2);
  // An index of 20 reads the last entry.
  EnemyShotTable[s].HistoryIndex = 20;
  EnemyShotTable[s].HistoryX[19] = 77;
  FollowShotHistory(s);
  EXPECT_EQ(EnemyShotTable[s].X, 77);
  EXPECT_EQ(EnemyShotTable[s].HistoryIndex, 20);
  // An owner outside the table records nothing.
  RecordShotHistoryFromEnemy(s, -1);
  RecordShotHistoryFromEnemy(s, 250);
}

TEST_F(ShotTableTest, AShotSetUpInWaterFallsInWaterGravityWithoutASplash) {
  // Centre (500, 330): inside the pool.
  int s = SpawnShot(0, 99, 500, 330, 0, 5);
  // NoGravity must be 0 here; with it the set-up applies water gravity at once, yet emits no
  // splash effects.
  InitShot(s, {.Centred = 1, .Width = 16, .Height = 16, .Box = {0, 16, 0, 16}, .NoGravity = 0});
  EXPECT_EQ(EnemyShotTable[s].Gravity, 0.23);
  EXPECT_EQ(CountLiveEffects(35), 0);
  // Out of the water (above the pool): a splash, and air gravity again.
  EnemyShotTable[s].Y = 200;
  EnemyShotTable[s].SpeedY = -3;
  UpdateShotWater(s, 0);
  EXPECT_EQ(EnemyShotTable[s].Gravity, 0.65);
  EXPECT_EQ(CountLiveEffects(35), 50);
  // Entering from above at speed 14: capped at 10.
  EnemyShotTable[s].Y = 290;
  EnemyShotTable[s].SpeedY = 14;
  UpdateShotWater(s, 0);
  EXPECT_EQ(EnemyShotTable[s].Gravity, 0.23);
  EXPECT_EQ(EnemyShotTable[s].SpeedY, 10.0);
  // Splash counts add up across the test: 100 is the 50 from leaving the water plus 50 from
  // entering it again.
  EXPECT_EQ(CountLiveEffects(35), 100);
}

TEST_F(ShotTableTest, TheWaterTestWaitsWhileTheBoxLeavesTheViewBand) {
  int s = SpawnShot(0, 99, 500, 320, 0, 5);
  InitShot(s, {.Centred = 0, .Width = 16, .Height = 16, .Box = {0, 16, 0, 16}, .NoGravity = 0});
  ASSERT_EQ(EnemyShotTable[s].Gravity, 0.23);
  Camera.Y = -320;  // the box top lies at screen y 0; one pixel higher is above the view
  EnemyShotTable[s].Y = 100;
  // Y 100 lies outside the pool, yet gravity stays at 0.23: with the box above the view band, the
  // water test changes nothing.
  UpdateShotWater(s, 0);
  EXPECT_EQ(EnemyShotTable[s].Gravity, 0.23);
  EnemyShotTable[s].Y = 319;
  UpdateShotWater(s, 0);
  EXPECT_EQ(EnemyShotTable[s].Gravity, 0.23);
}

TEST_F(ShotTableTest, ClearShotsSparesKeptAndProtectedShotsAndFreesEveryHazard) {
  int plain = SpawnShot(0, 99, 0, 0, 0, 5);
  int kept = SpawnShot(0, 99, 0, 0, 0, 5);
  int guarded = SpawnShot(0, 99, 0, 0, 0, 5);
  EnemyShotTable[kept].KeepOnClear = 1;
  EnemyShotTable[guarded].Protected = 1;
  HazardTable[3].FreeFlag = 0;
  ClearShots(0);
  EXPECT_EQ(EnemyShotTable[plain].FreeFlag, 2);
  EXPECT_EQ(EnemyShotTable[kept].FreeFlag, 0);
  EXPECT_EQ(EnemyShotTable[guarded].FreeFlag, 0);
  // A hazard is released at once with flag 1, while cleared shots get flag 2 and keep their slots
  // until the sweep.
  EXPECT_EQ(HazardTable[3].FreeFlag, 1);
  // With argument 1 the protected shot is cleared too, but KeepOnClear still spares the kept one.
  ClearShots(1);
  EXPECT_EQ(EnemyShotTable[kept].FreeFlag, 0);
  EXPECT_EQ(EnemyShotTable[guarded].FreeFlag, 2);
}
