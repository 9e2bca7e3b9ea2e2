// The stage enemies 300 to 550 and the bombs they leave: bursts of the
// swooper, the flame thrower's kept shot slot, the random draws of the
// ambusher and the big floater, and the water-charging bomb in a pool.
#include "enemy/enemy_dispatch.h"
#include "enemy_test_util.h"
#include "stage/map.h"

namespace {

class LaterStageEnemyTest : public EnemyTest {
 protected:
  static int Family(int s) { return UpdateStageEnemies(s, EnemyTable[s].TypeId, 0, 0); }
};

TEST_F(LaterStageEnemyTest, TheSwooperFlapsInBurstsThatSlowByAHundredthAFrame) {
  StartFlat();
  // Placed by hand: in mid-air behind the swooper, which is stepped by direct
  // calls; no frame runs for him to fall or jump there.
  PlacePlayer(400, 100, MoveModeFalling);
  int s = SpawnEnemy(-1, 300, 300, 100, 0, 5);
  Family(s);  // set-up: the flap cycle runs too (column 0 at s 0)
  EXPECT_EQ(EnemyTable[s].State, 1);
  EXPECT_EQ(EnemyTable[s].SubCounter, 1);
  EXPECT_EQ(EnemyTable[s].Angle, 0.25f);
  Family(s);  // behind it at any distance: the approach starts
  EXPECT_EQ(EnemyTable[s].State, 2);
  while (EnemyTable[s].SubCounter < 14) {
    Family(s);
    if (EnemyTable[s].SubCounter == 5) { EXPECT_EQ(EnemyTable[s].Frame, 1); }
    if (EnemyTable[s].SubCounter == 13) { EXPECT_EQ(EnemyTable[s].Frame, 2); }
  }
  // s 13 -> 14 was the first burst: f 1.0, then 0.99, ... (single precision).
  float f = 1.0f;
  int bursts = 0;
  EXPECT_EQ(EnemyTable[s].SpeedX, -3.0);
  f -= 0.01f;
  bursts++;
  while (EnemyTable[s].SubCounter != 0) {
    Family(s);
    ASSERT_EQ(EnemyTable[s].SpeedX, -(double)(f * 3)) << bursts;
    f -= 0.01f;
    bursts++;
    ASSERT_LT(bursts, 200);
  }
  EXPECT_EQ(bursts, 76);  // from 1.0 to below 0.25
  EXPECT_LT(EnemyTable[s].Angle, 0.25f);
}

TEST_F(LaterStageEnemyTest, TheFlameThrowerKeepsItsFlameBurningAndAFullShotTableGivesNoSlot) {
  for (int full = 0; full <= 1; full++) {
    StartFlat();
    WalkPlayerToThenFace(300, 1);
    ClearEnemyShots();
    if (full) {
      for (int i = 0; i < EnemyShotTableSize; i++) {
        EnemyShotTable[i].FreeFlag = 0;
        EnemyShotTable[i].Kind = 5;
        EnemyShotTable[i].Timer = 77;
      }
    }
    int s = SpawnEnemy(-1, 480, 320, FloorY - 64, 0, 5);
    for (int frame = 0; frame < 45 && EnemyTable[s].State != 2; frame++) Family(s);
    ASSERT_EQ(EnemyTable[s].State, 2) << full;
    if (full) {
      EXPECT_EQ(EnemyTable[s].Parent, -1);
      for (int frame = 0; frame < 5; frame++) Family(s);
      for (int i = 0; i < EnemyShotTableSize; i++) ASSERT_EQ(EnemyShotTable[i].Timer, 77) << i;
    } else {
      int shot = EnemyTable[s].Parent;
      ASSERT_GE(shot, 0);
      EXPECT_EQ(EnemyShotTable[shot].Kind, 23);
      EnemyShotTable[shot].Timer = 40;
      Family(s);
      EXPECT_EQ(EnemyShotTable[shot].Timer, 1);
      EnemyShotTable[shot].Kind = 9;  // the slot now holds another shot: left alone
      EnemyShotTable[shot].Timer = 40;
      Family(s);
      EXPECT_EQ(EnemyShotTable[shot].Timer, 40);
    }
    StopTraceStage();
  }
}

TEST_F(LaterStageEnemyTest, TheAmbusherDrawsOnceToJumpAndOnceMoreOnlyToJumpAgain) {
  StartFlat();
  WalkPlayerToThenFace(300, 1);
  int s = SpawnEnemy(-1, 520, 320, FloorY - 64, 0, 5);
  Family(s);
  EXPECT_EQ(EnemyTable[s].StateTimer, 60);
  Family(s);  // t 61, the player within 80 pixels: rising
  ASSERT_EQ(EnemyTable[s].State, 5);
  uint32_t before = RandomDrawCount;
  int frames = 0;
  while (EnemyTable[s].State == 5) {
    Family(s);
    frames++;
  }
  EXPECT_EQ(frames, 19);  // column t / 6 (t before the step) reaches 3 at t 18
  EXPECT_EQ(RandomDrawCount - before, 1u);
  EXPECT_EQ(EnemyTable[s].SpeedY, -7);
  // A player standing still ends the volleys at t 30 without a draw.
  PlayerRecord.SpeedX = 0;
  before = RandomDrawCount;
  for (int t = 0; t < 30; t++) Family(s);
  EXPECT_EQ(EnemyTable[s].StateTimer, 30);
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 22);
  EXPECT_EQ(RandomDrawCount - before, 0u);
  // A moving player near it after 30 rising frames: it jumps again, one draw.
  SetEnemyState(s, 2);
  EnemyTable[s].StateTimer = 30;
  EnemyTable[s].LingerCounter = 30;
  PlayerRecord.SpeedX = 3;
  before = RandomDrawCount;
  Family(s);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  EXPECT_EQ(EnemyTable[s].StateTimer, 0);
  EXPECT_EQ(EnemyTable[s].SpeedY, -7);
}

TEST_F(LaterStageEnemyTest, TheBigFloaterPausesTwentyFramesThenWalksForAQuarterMinuteStep) {
  StartFlat();
  int s = SpawnEnemy(-1, 530, 600, FloorY - 128, 0, 5);
  Family(s);
  // One seed a round, chosen so that the draws r fall in each band of the
  // walk: up to 49 15 frames, 50..69 30, 70..89 45, 90 and more 60.
  const uint32_t seeds[] = {2, 10, 1, 16, 26, 36};  // r = 39, 64, 82, 95, 49, 90
  bool seen[4] = {};
  for (uint32_t seed : seeds) {
    SeedRandom(seed);
    int r = GetRandom(100);
    int band = r <= 49 ? 0 : r <= 69 ? 1 : r <= 89 ? 2 : 3;
    seen[band] = true;
    SeedRandom(seed);
    uint32_t before = RandomDrawCount;
    int pause = 0;
    while (EnemyTable[s].State == 1) {
      Family(s);
      pause++;
    }
    EXPECT_EQ(pause, 20);
    EXPECT_EQ(RandomDrawCount - before, 1u);
    int walk = EnemyTable[s].StateTimer;
    EXPECT_EQ(walk, 15 * (band + 1)) << "seed " << seed << " r " << r;
    int frames = 0;
    while (EnemyTable[s].State == 5) {
      Family(s);
      frames++;
    }
    EXPECT_EQ(frames, walk);
  }
  for (bool band : seen) EXPECT_TRUE(band);
}

TEST_F(LaterStageEnemyTest, AWaterBombElectrifiesThePoolAndDischargesItWhenItBursts) {
  StageDescription stage = FlatStage();
  for (int r = 8; r < 12; r++) {
    for (int c = 8; c < 16; c++) SetCell(stage, r, c, 'W');
  }
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  // A 5100 dropped over the pool's middle: its box centre reaches row 8.
  int s = SpawnEnemy(-1, 5100, 12 * 32 - 24, 5 * 32, 1, 5);
  bool electrified = false;
  int frames = 0;
  while (EnemyTable[s].FreeFlag == 0 && EnemyTable[s].TypeId == 5100 && frames < 400) {
    RunTraceFrame(0);
    frames++;
    if (GetAttributeCell(10, 9) == 1009) electrified = true;
    if (EnemyTable[s].State == 2 || EnemyTable[s].State == 4) {
      // While it sits in the pool, all of the pool is electrified.
      for (int r = 8; r < 12; r++)
        for (int c = 8; c < 16; c++) ASSERT_EQ(GetAttributeCell(r, c), 1009) << r << "," << c;
    }
  }
  EXPECT_TRUE(electrified);
  EXPECT_EQ(PlayerRecord.Life, 28);  // he stood outside the pool
  // It burst on the pool's floor (shot 20) and the water is plain again.
  for (int r = 8; r < 12; r++)
    for (int c = 8; c < 16; c++) EXPECT_EQ(GetAttributeCell(r, c), 9) << r << "," << c;
}

TEST_F(LaterStageEnemyTest, APlayerInThePoolIsHurtOnceTheBombElectrifiesIt) {
  StageDescription stage = FlatStage();
  for (int r = 8; r < 12; r++) {
    for (int c = 6; c < 18; c++) SetCell(stage, r, c, 'W');
  }
  Start(stage);
  WalkPlayerToThenFace(7 * 32 - 20, 1);  // standing in the water
  for (int frame = 0; frame < 10; frame++) RunTraceFrame(0);
  ASSERT_EQ(PlayerRecord.Life, 28);
  int s = SpawnEnemy(-1, 5100, 15 * 32 - 24, 5 * 32, 1, 5);
  int frames = 0;
  while (PlayerRecord.Life == 28 && frames++ < 200) RunTraceFrame(0);
  EXPECT_LT(PlayerRecord.Life, 28);
  EXPECT_EQ(GetAttributeCell(11, 7), 1009);
  (void)s;
}

TEST_F(LaterStageEnemyTest, AWaterBombInAStageThatIsAllWaterFillsOnlyTheMap) {
  StartFlat(60);
  for (int r = 0; r < StageMap.Height; r++)
    for (int c = 0; c < StageMap.Width; c++) SetAttributeCell(r, c, 9);
  int s = SpawnEnemy(-1, 5100, 320, 100, 1, 5);
  for (int frame = 0; frame < 3; frame++) UpdateEnemySlot(s, 5100, 0, 0);
  int changed = 0;
  for (int r = 0; r < StageMap.Height; r++)
    for (int c = 0; c < StageMap.Width; c++) changed += GetAttributeCell(r, c) == 1009;
  EXPECT_EQ(changed, StageMap.Height * 60);
  // Hit points by hand: a unit test of the bomb's update called directly on
  // a slot spawned by hand, the map's water set by hand; no frame runs.
  EnemyTable[s].HitPoints = 0;  // killed in electrified water: discharged
  EXPECT_EQ(UpdateStageEnemies(s, 5100, 0, 0), -1);
  changed = 0;
  for (int r = 0; r < StageMap.Height; r++)
    for (int c = 0; c < StageMap.Width; c++) changed += GetAttributeCell(r, c) == 1009;
  EXPECT_EQ(changed, 0);
}

TEST_F(LaterStageEnemyTest, LadderClimbersSnapToTheLadderAndTheFiveHundredDiesOnPlainGround) {
  StageDescription stage = FlatStage();
  for (int r = 6; r < 12; r++) SetCell(stage, r, 12, 'H');
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  for (int type : {490, 500}) {
    // Walking right towards the ladder in column 12.
    int s = SpawnEnemy(-1, type, 8 * 32, FloorY - 64, 1, 5);
    int frames = 0;
    while (EnemyTable[s].State != 2 && EnemyTable[s].HitPoints > 0 && frames < 200) {
      RunTraceFrame(0);
      frames++;
    }
    if (type == 500) {
      EXPECT_LE(EnemyTable[s].HitPoints, 0);  // it stood on plain ground
      continue;
    }
    ASSERT_EQ(EnemyTable[s].State, 2);
    EXPECT_EQ(EnemyTable[s].Facing, 1);
    EXPECT_EQ(EnemyTable[s].BoxesUnmirrored, 1);
    // At the ladder's foot it cannot go down: it turns and climbs.
    int top = EnemyTable[s].Y;
    for (int frame = 0; frame < 30; frame++) {
      RunTraceFrame(0);
      if (EnemyTable[s].Y < top) top = EnemyTable[s].Y;
      EXPECT_EQ(EnemyTable[s].X % 32, 16);  // it stays on the ladder's middle
    }
    EXPECT_LT(top, FloorY - 64 - 16);
    FreeEnemy(s);
  }
}

TEST_F(LaterStageEnemyTest, EdgeCasesOfTheShootersAndFlyers) {
  StartFlat();
  ClearEnemyShots();
  WalkPlayerToThenFace(100, 1);
  // 440 set up facing right starts its cycle at 80: the vertical pair first.
  int cannon = SpawnEnemy(-1, 440, 320, 200, 1, 5);
  Family(cannon);
  EXPECT_EQ(EnemyTable[cannon].Facing, 0);
  Family(cannon);
  EXPECT_EQ(CountLiveEnemyShots(17), 2);
  EXPECT_EQ(CountLiveEnemyShots(16), 0);
  // 550 fires its ring of six on entering state 1 only.
  int orbiter = SpawnEnemy(-1, 550, 500, FloorY - 96, 0, 5);
  Family(orbiter);
  for (int frame = 0; frame < 5; frame++) Family(orbiter);
  for (int kind = 34; kind <= 39; kind++) EXPECT_EQ(CountLiveEnemyShots(kind), 1) << kind;
  // 460 leaves by rising after its single shot.
  int trooper = SpawnEnemy(-1, 460, 150, FloorY - 64, 0, 5);
  Family(trooper);
  EXPECT_EQ(EnemyTable[trooper].State, 5);
  Family(trooper);  // within 64 px: state 2
  EXPECT_EQ(EnemyTable[trooper].State, 2);
  for (int t = 0; t <= 81; t++) Family(trooper);
  EXPECT_EQ(CountLiveEnemyShots(19), 1);
  EXPECT_EQ(EnemyTable[trooper].State, 1);
  Family(trooper);
  EXPECT_EQ(EnemyTable[trooper].SpeedY, -8);
  EXPECT_EQ(EnemyTable[trooper].Flying, 1);
  EXPECT_EQ(EnemyTable[trooper].Carried, 0);
  // 350 turns about on the eighteenth frame of its turn.
  int flyer = SpawnEnemy(-1, 350, 600, 100, 1, 5);
  Family(flyer);
  EXPECT_EQ(EnemyTable[flyer].State, 2);
  SetEnemyState(flyer, 1);
  for (int t = 1; t <= 24; t++) {
    Family(flyer);
    EXPECT_EQ(EnemyTable[flyer].Facing, t < 18 ? 1 : 0) << t;
    EXPECT_EQ(EnemyTable[flyer].State, t <= 23 ? 1 : 2) << t;
  }
}

// The crusher (430) over the player drops, lands (state 5) and counts:
// at 99 it starts up at 1.5 px, and from 101 on, its home being above, it
// is put back home. Its count is never reset, so after its second landing
// it is home again on the next frame.
TEST_F(LaterStageEnemyTest, TheCrusherRestsAHundredFramesOnceAndThenReturnsAtOnce) {
  StartFlat();
  WalkPlayerToThenFace(300, 1);
  int s = SpawnEnemy(-1, 430, 320, 32, 0, 5);
  EnemySlot &e = EnemyTable[s];
  int frames = 0;
  while (e.State != 5 && frames++ < 100) RunTraceFrame(0);
  ASSERT_EQ(e.State, 5);
  EXPECT_EQ(e.StateTimer, 0);
  int floorY = e.Y;
  EXPECT_GT(floorY, 32);
  for (int t = 1; t <= 98; t++) {
    RunTraceFrame(0);
    ASSERT_EQ(e.Y, floorY) << t;
  }
  RunTraceFrame(0);  // 99: up at 1.5
  EXPECT_EQ(e.SpeedY, -1.5);
  EXPECT_LT(e.Y, floorY);
  RunTraceFrame(0);  // 100
  EXPECT_EQ(e.State, 5);
  RunTraceFrame(0);  // 101: home
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.Y, 32);
  EXPECT_EQ(e.StateTimer, 101);
  // The second drop.
  frames = 0;
  while (e.State != 5 && frames++ < 100) RunTraceFrame(0);
  ASSERT_EQ(e.State, 5);
  EXPECT_EQ(e.StateTimer, 101);
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.Y, 32);
  EXPECT_EQ(e.StateTimer, 102);
}

// The bomb setter (470) sets a bomb (shot 22) on its first state, waits 20
// frames, then every 80: a bomb (shot 21) at 40, back to waiting past 80.
// The periscope (540) rises when the player comes within its column, fires
// a shot 28 every 20 frames while he stays, and sinks when he leaves.
TEST_F(LaterStageEnemyTest, TheBombSetterAndThePeriscopeKeepTheirRounds) {
  StartFlat();
  ClearEnemyShots();
  WalkPlayerToThenFace(100, 1);
  int b = SpawnEnemy(-1, 470, 400, FloorY - 64, 0, 5);
  Family(b);
  EXPECT_EQ(EnemyTable[b].State, 3);
  Family(b);
  EXPECT_EQ(CountLiveEnemyShots(22), 1);
  EXPECT_EQ(EnemyTable[b].State, 2);
  for (int t = 0; t < 20; t++) {
    EXPECT_EQ(EnemyTable[b].State, 2) << t;
    Family(b);
  }
  EXPECT_EQ(EnemyTable[b].State, 1);
  for (int t = 0; t <= 80; t++) {
    EXPECT_EQ(CountLiveEnemyShots(21), t > 40 ? 1 : 0) << t;
    EXPECT_EQ(EnemyTable[b].State, 1) << t;
    Family(b);
  }
  EXPECT_EQ(EnemyTable[b].State, 2);
  FreeEnemy(b);
  ClearEnemyShots();
  // The periscope: its box centre (x 400 + 32, y FloorY - 64 + 47) and the
  // 128 x 384 column around it.
  int p = SpawnEnemy(-1, 540, 400, FloorY - 64, 0, 5);
  Family(p);
  // Placed by hand here and below: the periscope is stepped by direct calls,
  // no frame runs for him to walk in and out of its column. Outside it:
  PlacePlayer(100, StandingY, MoveModeGround);
  for (int t = 0; t < 10; t++) Family(p);
  EXPECT_EQ(EnemyTable[p].State, 1);
  PlacePlayer(400 + 32 - 48, StandingY, MoveModeGround);
  Family(p);
  EXPECT_EQ(EnemyTable[p].State, 7);
  int frames = 0;
  while (EnemyTable[p].State == 7 && frames++ < 20) Family(p);
  EXPECT_EQ(frames, 13);  // columns 0, 1, 2 for four frames each; column 3 (t 12) goes on
  EXPECT_EQ(EnemyTable[p].Frame, 2);
  for (int t = 0; t < 41; t++) Family(p);
  EXPECT_EQ(CountLiveEnemyShots(28), 3);  // at 0, 20 and 40
  PlacePlayer(100, StandingY, MoveModeGround);
  Family(p);
  EXPECT_EQ(EnemyTable[p].State, 1);
  ClearEnemyShots();
}

// The orbiter (550) in state 2: its counter rises from the ninth frame on;
// at 38 its main box takes preset 11 (every kind but those ending in 7),
// and at 101 preset 12 and state 28.
TEST_F(LaterStageEnemyTest, TheOrbitersCounterTurnsItsReactionsAtThirtyEight) {
  StartFlat();
  ClearEnemyShots();
  WalkPlayerToThenFace(500, 1);
  int o = SpawnEnemy(-1, 550, 500, FloorY - 96, 0, 5);
  Family(o);
  EnemySlot &e = EnemyTable[o];
  int frames = 0;
  while (e.State != 2 && frames++ < 200) Family(o);
  ASSERT_EQ(e.State, 2);
  EXPECT_EQ(frames, 90);  // at the ninetieth count of state 1
  for (int t = 0; t < 101; t++) {
    SCOPED_TRACE(t);
    Family(o);
    if (t == 100) break;
    EXPECT_EQ(e.HistoryIndex, t > 7 ? t - 7 : 0);
    if (t == 45) {
      EXPECT_EQ(e.HistoryIndex, 38);
      EXPECT_EQ(e.ReactionsA[3], 0);
      EXPECT_EQ(e.ReactionsA[7], 1000);
      EXPECT_EQ(e.Multipliers[5], 1.0f);
    }
  }
  EXPECT_EQ(e.State, 28);
  EXPECT_EQ(e.HistoryIndex, -1);
  EXPECT_EQ(e.ReactionsA[3], 1000);
  EXPECT_EQ(e.Multipliers[5], 0.5f);
  ClearEnemyShots();
}

// The jet trooper (460) approaches with its five-frame ping-pong folded to
// three columns (0, 1 -> 0; 2 -> 1; 3, 4 -> 2) at 2.5 px towards the
// player; within 64 px it stops (column 1), fires its one shot 19 at count
// 5 and leaves once the count passes 80.
TEST_F(LaterStageEnemyTest, TheJetTrooperFoldsItsApproachAnimationAndFiresAtCountFive) {
  StartFlat();
  ClearEnemyShots();
  int s = SpawnEnemy(-1, 460, 400, FloorY - 64, 0, 5);
  Family(s);
  const EnemySlot &e = EnemyTable[s];
  const int columns[16] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0};
  for (int t = 0; t < 16; t++) {
    Family(s);
    EXPECT_EQ(e.Frame, columns[t]) << t;
    EXPECT_EQ(e.SpeedX, -2.5);
    EXPECT_EQ(e.State, 5);
  }
  // Placed by hand: the trooper is stepped by direct calls, no frame runs
  // for him to walk within its reach.
  PlacePlayer(400 - 48, StandingY, MoveModeGround);
  Family(s);
  ASSERT_EQ(e.State, 2);
  for (int t = 0; t <= 80; t++) {
    Family(s);
    if (t == 0) {
      EXPECT_EQ(e.Pose, 0);
      EXPECT_EQ(e.Frame, 1);
      EXPECT_EQ(e.SpeedX, 0.0);
    }
    EXPECT_EQ(CountLiveEnemyShots(19), t >= 5 ? 1 : 0) << t;
    EXPECT_EQ(e.State, t < 80 ? 2 : 1) << t;
  }
  EXPECT_EQ(e.Pose, 1);
  ClearEnemyShots();
}

TEST_F(LaterStageEnemyTest, TheDropperIgnoresAPlayerAboveIt) {
  StartFlat();
  int s = SpawnEnemy(-1, 410, 320, 250, 0, 5);
  Family(s);
  // Placed by hand: the dropper is stepped by direct calls, with him first in
  // mid-air above it (box bottom 195, above its top 250) and then standing.
  PlacePlayer(300, 100, MoveModeFalling);
  for (int frame = 0; frame < 10; frame++) Family(s);
  EXPECT_EQ(EnemyTable[s].State, 1);
  PlacePlayer(300, StandingY, MoveModeGround);
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 10);
}

TEST_F(LaterStageEnemyTest, AChargerDiesAtAWallAndLeapsAtAPlayerLeavingABomb) {
  StageDescription stage = FlatStage();
  for (int r = 9; r < 12; r++) SetCell(stage, r, 12, '#');
  Start(stage);
  // Placed by hand: beyond the wall, out of its reach; he lands on its near
  // side, and it stands three cells high.
  PlacePlayer(460, StandingY, MoveModeGround);
  int s = SpawnEnemy(-1, 370, 6 * 32, FloorY - 64, 1, 5);
  int frames = 0;
  while (EnemyTable[s].HitPoints > 0 && frames++ < 120) RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[s].TypeId, 370);
  // 5 px a frame from 192: at 327 its box (8..56, right edge exclusive)
  // moved by 5 reaches into the wall at 384, and it dies; that frame's move
  // still runs, its probe a pixel narrower (right 55): 332, 331 and 330 are
  // blocked, 329 (last column 383) is free.
  EXPECT_EQ(EnemyTable[s].X, 192 + 27 * 5 + 2);
  EXPECT_LE(EnemyTable[s].HitPoints, 0);
  EXPECT_EQ(EnemyTable[s].DropPercent, 0);
  StopTraceStage();

  StartFlat();
  WalkPlayerToThenFace(300, 1);
  s = SpawnEnemy(-1, 370, 420, FloorY - 64, 0, 5);
  frames = 0;
  while (EnemyTable[s].State != 2 && frames++ < 60) RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[s].State, 2);
  for (int t = 0; t <= 10; t++) Family(s);
  EXPECT_EQ(EnemyTable[s].SpeedY, -20);
  EXPECT_EQ(EnemyTable[s].SpeedX, EnemyTable[s].Facing == 1 ? 3.5 : -3.5);
  int bombs = 0;
  for (int i = 0; i < EnemyTableSize; i++) bombs += EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 5110;
  EXPECT_EQ(bombs, 1);
}

TEST_F(LaterStageEnemyTest, ALeaperWhoseSpawnRowIsAboveItStopsFallingAtOnce) {
  StartFlat();
  int s = SpawnEnemy(-1, 320, 320, 200, 0, 5);
  EnemyTable[s].SpawnCell = 3 * 10000 + 10;  // row 3: y 96, above it
  Family(s);
  SetEnemyState(s, 2);
  EnemyTable[s].StateTimer = 5;
  EnemyTable[s].SubCounter = 1;  // falling
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 1);
  EXPECT_EQ(EnemyTable[s].SpeedY, 0);
  EXPECT_EQ(EnemyTable[s].SubCounter, 0);
}

}  // namespace
