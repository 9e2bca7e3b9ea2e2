// The common shot kinds: set-up, animation, trails, beams, mines, bombs and
// their chain, the flame jet, the shields and the attached shots.
#include <cmath>

#include "platform/system.h"
#include "shots/shot_library.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/map.h"
#include "shots_test_util.h"

namespace {

// One stage frame of the shot table: groups 5 then 4, then the sweep.
void RunShotFrame() {
  for (int group : {5, 4}) {
    for (int i = 0; i < EnemyShotTableSize; i++) {
      const ShotSlot &s = EnemyShotTable[i];
      if (s.FreeFlag == 0 && s.UpdateGroup == group) UpdateShot(i, s.Kind, 0, 0);
    }
  }
  SweepShotTables();
}

}  // namespace

class CommonShotsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(CommonShotsTest, PlainMoversTakeTheirTableSetUp) {
  struct Case {
    int Kind, Direction;
    int X, Y;
    double SpeedX, SpeedY;
    int Damage;
  } cases[] = {
      {0, 1, 92, 92, 4.5, 0, 2},   {1, 0, 92, 92, -2.0, -3.0, 2}, {8, 1, 92, 92, 0, -3.0, 2},
      {8, 0, 92, 92, 0, 3.0, 2},   {9, 0, 92, 92, 2.0, 1.5, 2},   {13, 1, 52, 84, 7.5, 0, 2},
      {11, 1, 100, 100, 5.0, 0, 2}, {102, 0, 92, 92, -2.0, 3.0, 2},
  };
  for (const Case &c : cases) {
    ResetShotWorld();
    int s = SpawnShot(0, c.Kind, 100, 100, c.Direction, 5);
    Update(s);
    const ShotSlot &shot = EnemyShotTable[s];
    EXPECT_EQ(shot.Phase, 1) << c.Kind;
    EXPECT_EQ(shot.Damage, c.Damage) << c.Kind;
    EXPECT_EQ(shot.SpeedX, c.SpeedX) << c.Kind;
    EXPECT_EQ(shot.SpeedY, c.SpeedY) << c.Kind;
    // The set-up frame moves the shot once after its set-up.
    EXPECT_EQ(shot.X, (int)(c.X + c.SpeedX)) << c.Kind;
    EXPECT_EQ(shot.Y, (int)(c.Y + c.SpeedY)) << c.Kind;
    EXPECT_EQ(shot.Timer, 1) << c.Kind;
  }
}

TEST_F(CommonShotsTest, TheWaveShotTurnsEveryTenFramesAndTheArcShotFallsFrame) {
  int wave = SpawnShot(0, 11, 100, 100, 1, 5);
  Update(wave);
  for (int t = 1; t <= 25; t++) {
    Update(wave);
    EXPECT_EQ(EnemyShotTable[wave].SpeedY, (t / 10) % 2 == 0 ? 1.0 : -1.0) << t;
  }
  int arc = SpawnShot(0, 28, 100, 300, 1, 5);
  Update(arc);
  EXPECT_EQ(EnemyShotTable[arc].SpeedY, -12.0 + 0.65);
  EXPECT_EQ(EnemyShotTable[arc].Frame, 0);
  Update(arc);
  Update(arc);
  EXPECT_EQ(EnemyShotTable[arc].Frame, 1);  // timer 2: (2 / 2) % 2
}

TEST_F(CommonShotsTest, TheSparkTrailDrawsTwiceInTheSetUpFrameToo) {
  int s = SpawnShot(0, 14, 100, 100, 1, 5);
  uint32_t before = RandomDrawCount;
  Update(s);
  EXPECT_EQ(RandomDrawCount - before, 2u);
  EXPECT_EQ(CountLiveEffects(59), 1);
  Update(s);
  EXPECT_EQ(RandomDrawCount - before, 4u);
}

TEST_F(CommonShotsTest, TheFadingPillarHurtsOnlyBetweenFullStrengthAndTimer60) {
  int s = SpawnShot(0, 15, 100, 100, 1, 5);
  uint32_t before = RandomDrawCount;
  Update(s);
  int sparks = CountLiveEffects(71);
  EXPECT_EQ(RandomDrawCount - before, 1u + 2u * sparks);
  EXPECT_EQ(EnemyShotTable[s].Damage, 0);
  int frames = 0;
  while (EnemyShotTable[s].Phase == 1 && frames < 100) {
    Update(s);
    frames++;
  }
  // 0.1f added ten times reaches 1.0 in the tenth running frame.
  float alpha = 0;
  int expected = 0;
  while (alpha < 1.0f) {
    alpha += 0.1f;
    expected++;
  }
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(EnemyShotTable[s].Damage, 4);
  while (EnemyShotTable[s].Timer < 60) Update(s);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].Phase, 9);
  EXPECT_EQ(EnemyShotTable[s].Damage, 0);
}

TEST_F(CommonShotsTest, TheGrowingBeamGrowsFromItsBackEdgeAndEnds) {
  int s = SpawnShot(0, 16, 100, 100, 1, 5);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].BoxLeft, 16);  // set-up box, no growth yet
  struct Step {
    int Timer, Frame, Left, Right, Top, Bottom;
  } steps[] = {{1, 0, 0, 8, 16, 16}, {5, 1, 0, 16, 12, 20}, {15, 3, 0, 32, 4, 28}, {56, 2, 0, 24, 8, 24}};
  for (const Step &step : steps) {
    while (EnemyShotTable[s].Timer < step.Timer) Update(s);
    Update(s);  // the behaviour sees step.Timer
    const ShotSlot &b = EnemyShotTable[s];
    EXPECT_EQ(b.Frame, step.Frame) << step.Timer;
    EXPECT_EQ(b.BoxLeft, step.Left) << step.Timer;
    EXPECT_EQ(b.BoxRight, step.Right) << step.Timer;
    EXPECT_EQ(b.BoxTop, step.Top) << step.Timer;
    EXPECT_EQ(b.BoxBottom, step.Bottom) << step.Timer;
  }
  while (EnemyShotTable[s].FreeFlag == 0 && EnemyShotTable[s].Timer < 100) Update(s);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);  // f = 3 - (71 - 50) / 5 < 0
}

TEST_F(CommonShotsTest, TheHangingStripReachesDownToItsOwnerOrShowsNothingWithoutOne) {
  int owner = MakeOwner(2, 100, 260, 32, 32);
  int s = SpawnShot(owner, 18, 100, 100, 0, 5);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].Frame, 160);
  EnemyShotTable[s].Owner = -1;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].Frame, 0);
  EnemyShotTable[s].Owner = 450;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].Frame, 0);
}

TEST_F(CommonShotsTest, ARollingBombWaitsForTimer41ThenRollsWhileItsOwnerLives) {
  int owner = MakeOwner(0, 0, 0, 32, 32);
  int s = SpawnShot(owner, 21, 200, 369, 1, 5);
  Update(s);
  ASSERT_EQ(EnemyShotTable[s].Y, 353);
  for (int t = 1; t <= 40; t++) Update(s);
  EXPECT_EQ(EnemyShotTable[s].X, 184);
  EXPECT_EQ(EnemyShotTable[s].Y, 353);
  Update(s);  // the behaviour sees timer 41
  EXPECT_EQ(EnemyShotTable[s].X, 190);
  // Owner beaten by hand: the bomb's update runs alone on a hand-built owner; no stage frame or fight runs here.
  EnemyTable[owner].HitPoints = 0;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].X, 196);  // keeps its last speed
  // An owner index outside the table counts as gone: the bomb keeps its speed.
  EnemyShotTable[s].Owner = -1;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].X, 202);
}

// Shots run their phase-1 rules from the frame after their set-up: the
// rolling bomb's spark (two draws) and the lobbed bomb's four sparks (eight)
// come first in the second frame; the flame jet grows 3 a frame from 32 in
// the frames that see Timer 1 and 2, so it is 38 wide when phase 2 starts;
// the shield stays hidden through its set-up frame.
TEST_F(CommonShotsTest, ShotsRunTheirPhaseOneRulesFromTheFrameAfterTheirSetUp) {
  int owner = MakeOwner(0, 300, 200, 64, 64);
  struct Case {
    int Kind, X, Y;
    uint32_t SetUpDraws, NextDraws;
  };
  for (Case c : {Case{21, 200, 369, 0, 2}, Case{24, 200, 100, 0, 8}}) {
    int s = SpawnShot(owner, c.Kind, c.X, c.Y, 1, 5);
    uint32_t before = RandomDrawCount;
    Update(s);
    EXPECT_EQ(RandomDrawCount - before, c.SetUpDraws) << c.Kind;
    before = RandomDrawCount;
    Update(s);
    EXPECT_EQ(RandomDrawCount - before, c.NextDraws) << c.Kind;
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, 0) << c.Kind;
  }
  int jet = SpawnShot(owner, 23, 300, 230, 1, 5);
  Update(jet);
  EXPECT_EQ(EnemyShotTable[jet].Width, 32);
  Update(jet);
  EXPECT_EQ(EnemyShotTable[jet].Phase, 1);
  Update(jet);
  EXPECT_EQ(EnemyShotTable[jet].Phase, 2);
  EXPECT_EQ(EnemyShotTable[jet].Width, 38);
  int shield = SpawnShot(owner, 34, 332, 232, 1, 5);
  Update(shield);
  EXPECT_EQ(EnemyShotTable[shield].Hidden, 1);
  Update(shield);
  EXPECT_EQ(EnemyShotTable[shield].Hidden, 0);
}

TEST_F(CommonShotsTest, TheRollingBombsContactCodeFollowsTheRunVersion) {
  // A two-cell pit (columns 8 and 9) in the floor, of pit cells (22) or
  // death cells (2); the bomb rolls into it from x 184 at 6 pixels a frame.
  struct Case {
    int Version, Attribute;
    bool Bursts;
  } cases[] = {{10500, 22, true}, {10499, 22, false}, {10499, 2, true}, {10500, 2, false}};
  for (const Case &c : cases) {
    ResetShotWorld();
    RunVersionCode = c.Version;
    SetAttributeCell(12, 8, c.Attribute);
    SetAttributeCell(12, 9, c.Attribute);
    int owner = MakeOwner(0, 0, 0, 32, 32);
    int s = SpawnShot(owner, 22, 200, 369, 1, 5);
    for (int t = 0; t <= 40 && EnemyShotTable[s].FreeFlag == 0; t++) Update(s);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag == 2, c.Bursts) << c.Version << " " << c.Attribute;
    EXPECT_EQ(CountLiveEnemyShots(20), c.Bursts ? 1 : 0);
    if (c.Bursts) { EXPECT_GE(EnemyShotTable[s].X, 252); }  // wholly over the pit
  }
  SetAttributeCell(12, 8, 1);
  SetAttributeCell(12, 9, 1);
}

TEST_F(CommonShotsTest, TheLobbedBombsGateIsStrictlyAbove105a) {
  for (int version : {10500, 10501}) {
    ResetShotWorld();
    for (int c = 9; c < 12; c++) SetAttributeCell(c, 19, 22);
    RunVersionCode = version;
    int s = SpawnShot(0, 24, 624, 320, 0, 5);
    Update(s);
    ShotSlot &b = EnemyShotTable[s];
    b.X = 608;
    b.Y = 300;
    SyncShotPosition(s);
    b.SpeedX = 0;
    b.SpeedY = 1;
    Update(s);
    EXPECT_EQ(b.FreeFlag == 2, version > 10500) << version;
  }
}

TEST_F(CommonShotsTest, AnExplosionHurtsFromTimer2AndSetsOffTheBombsItTouches) {
  int owner = MakeOwner(0, 0, 0, 32, 32);
  int first = SpawnShot(owner, 21, 200, 369, 1, 5);
  int second = SpawnShot(owner, 21, 240, 369, 1, 5);
  RunShotFrame();
  EnemyShotTable[first].Timer = 145;  // its fuse has run out
  RunShotFrame();
  ASSERT_EQ(EnemyShotTable[first].FreeFlag, 1);
  ASSERT_EQ(CountLiveEnemyShots(20), 1);
  EXPECT_EQ(CountLiveEffects(1), 50);
  int explosion = -1;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 20) explosion = i;
  EXPECT_EQ(EnemyShotTable[explosion].Damage, 0);
  RunShotFrame();
  EXPECT_EQ(EnemyShotTable[explosion].Damage, 0);
  EXPECT_EQ(EnemyShotTable[second].FreeFlag, 0);
  RunShotFrame();  // the explosion sees timer 2 after the bomb was updated
  EXPECT_EQ(EnemyShotTable[explosion].Damage, 4);
  EXPECT_EQ(EnemyShotTable[second].FreeFlag, 0);
  RunShotFrame();
  EXPECT_EQ(EnemyShotTable[second].FreeFlag, 1);
  EXPECT_EQ(CountLiveEnemyShots(20), 2);
}

TEST_F(CommonShotsTest, AShieldDrawsItsFrameAtSetUpAndScattersWhenItsOwnerIsGone) {
  int s = SpawnShot(-1, 34, 100, 100, 1, 5);
  uint32_t before = RandomDrawCount;
  Update(s);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  EXPECT_EQ(EnemyShotTable[s].Phase, 1);
  EXPECT_EQ(EnemyShotTable[s].Damage, 3);
  // Next frame: phase 9 from a timer of 0: SpeedY is drawn before SpeedX.
  SeedRandom(77);
  int y = GetRandom(20), x = GetRandom(30);
  SeedRandom(77);
  Update(s);
  const ShotSlot &shield = EnemyShotTable[s];
  EXPECT_EQ(shield.Phase, 9);
  EXPECT_EQ(shield.Damage, 0);
  EXPECT_EQ(shield.SpeedY, (y + 10) / 10.0);
  EXPECT_EQ(shield.SpeedX, (x - 15) / 10.0);
  float alpha = 1.0f - 0.02;
  int expected = 1;
  while (alpha > 0) {
    alpha -= 0.02;
    expected++;
  }
  int frames = 1;
  while (shield.FreeFlag == 0 && frames < 100) {
    Update(s);
    frames++;
  }
  EXPECT_EQ(frames, expected);
  EXPECT_GE(frames, 50);
}

TEST_F(CommonShotsTest, AShieldCirclesItsOwnerGathersAndLaunchesOnItsCommands) {
  int owner = MakeOwner(1, 300, 200, 96, 96);
  int s = SpawnShot(owner, 35, 348, 248, 1, 5);
  Update(s);
  Update(s);  // circling: anchor (300 - 16 + 48, 200 - 16 + 56), radius 3, angle 0.1
  const ShotSlot &shield = EnemyShotTable[s];
  EXPECT_EQ(shield.CellWidth, 332);
  EXPECT_EQ(shield.CellHeight, 240);
  EXPECT_EQ(shield.OrbitRadius, 3.0f);
  EXPECT_EQ(shield.Angle, 0.1f);
  EXPECT_EQ(shield.Hidden, 0);
  EnemyTable[owner].HistoryIndex = 1;
  Update(s);
  EXPECT_EQ(shield.Phase, 7);
  EnemyTable[owner].HistoryIndex = 35 * 3 - 82;
  Update(s);
  EXPECT_EQ(shield.Phase, 2);
  Update(s);  // timer 1: launched
  EXPECT_EQ(shield.SpeedX, 8.0);
  EXPECT_EQ(shield.BoxesUnmirrored, 0);
  // A world stop freezes it; the owner's death in phase 2 does not scatter it.
  WorldStopFlag = 1;
  // Owner beaten by hand: the shield's update runs alone on a hand-built owner; no stage frame or fight runs.
  EnemyTable[owner].HitPoints = 0;
  Update(s);
  EXPECT_EQ(shield.Frozen, 1);
  EXPECT_EQ(shield.Phase, 2);
}

TEST_F(CommonShotsTest, TheFlameJetGrowsFromItsOwnerAndFades) {
  int owner = MakeOwner(3, 300, 200, 64, 64);
  int s = SpawnShot(owner, 23, 300, 230, 1, 5);
  uint32_t before = RandomDrawCount;
  Update(s);
  EXPECT_EQ(RandomDrawCount - before, 6u);  // three sparks in the set-up frame too
  EXPECT_EQ(EnemyShotTable[s].Hidden, 1);
  Update(s);
  const ShotSlot &jet = EnemyShotTable[s];
  EXPECT_EQ(jet.Hidden, 0);
  EXPECT_EQ(jet.Width, 35);
  EXPECT_EQ(jet.BoxRight, 31);
  EXPECT_EQ(jet.X, 334);
  EXPECT_EQ(jet.Y, 226);
  Update(s);  // timer 2: phase 2
  EXPECT_EQ(jet.Phase, 2);
}
