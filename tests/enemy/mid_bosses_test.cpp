// The mid-bosses: the common intro with its walls, 1000's shots and bombs,
// 1010's heads and swaying neck, 1060's random choice and its hand, and a
// 1060 that finds no slot for a hand.
#include "enemy/enemy_dispatch.h"
#include "enemy_test_util.h"
#include "stage/stage_load.h"

namespace {

class MidBossTest : public EnemyTest {
 protected:
  static int Family(int s) { return UpdateMidBosses(s, EnemyTable[s].TypeId, 0, 0); }
  // Set-up, 30 frames of falling and the landing up to state 3.
  static void RunIntro(int s) {
    Family(s);
    for (int frame = 0; frame < 30; frame++) Family(s);
    ASSERT_EQ(EnemyTable[s].State, 11);
    for (int frame = 0; frame < 9 && EnemyTable[s].State == 11; frame++) Family(s);
    ASSERT_EQ(EnemyTable[s].State, 3);
  }
};

TEST_F(MidBossTest, TheFirstMidBossFallsInLandsWallsTheScreenAndAttacksOnTime) {
  StartFlat();
  ClearEnemyShots();
  int s = SpawnEnemy(-1, 1000, 200, 128, 0, 5);
  Family(s);
  EXPECT_EQ(EnemyTable[s].Y, 128 - 480);
  EXPECT_EQ(EnemyTable[s].DeathCounter, 105);
  EXPECT_EQ(EnemyTable[s].NoContactDamage, 1);
  for (int frame = 1; frame <= 30; frame++) {
    Family(s);
    EXPECT_EQ(EnemyTable[s].Y, 128 - 480 + 16 * frame);
    EXPECT_EQ(EnemyTable[s].State, frame < 30 ? 10 : 11);
  }
  EXPECT_EQ(EnemyTable[s].Flying, 0);
  const int frames[8] = {1, 1, 1, 1, 2, 2, 2, 2};
  for (int t = 0; t < 8; t++) {
    Family(s);
    EXPECT_EQ(EnemyTable[s].Frame, frames[t] == 1 ? 0 : 2) << t;  // pose 1 column 0, then column 2
    EXPECT_EQ(EnemyTable[s].Pose, 1);
  }
  EXPECT_EQ(CountType(1001), 0);
  Family(s);  // t 8: frame 3
  EXPECT_EQ(EnemyTable[s].State, 3);
  EXPECT_EQ(EnemyTable[s].Pose, 0);
  EXPECT_EQ(EnemyTable[s].ReactionsB[103], -4);
  EXPECT_EQ(CountType(1001), 1);
  Family(s);  // one frame in state 3: the walls
  EXPECT_EQ(EnemyTable[s].State, 1);
  int left = FindType(1090), middle = FindType(1091);
  ASSERT_GE(left, 0);
  ASSERT_GE(middle, 0);
  Family(left);
  Family(middle);
  EXPECT_EQ(EnemyTable[left].X, (int)(-Camera.X) - 32);
  EXPECT_EQ(EnemyTable[middle].X, 200 + 112 - 16);
  EXPECT_EQ(EnemyTable[left].Y, -480 - Camera.Y);
  EXPECT_EQ(EnemyTable[left].SolidBlock, 1);
  // The first active frame releases a bomb; shots at t mod 300 = 220..280.
  int bombs = 0;
  for (int t = 0; t <= 400; t++) {
    int before = CountLiveEnemyShots(103);
    int spawned = CountType(2810);
    Family(s);
    int fired = CountLiveEnemyShots(103) - before;
    EXPECT_EQ(fired, (t == 220 || t == 240 || t == 260 || t == 280) ? 1 : 0) << t;
    if (CountType(2810) > spawned) {
      bombs++;
      EXPECT_EQ(t % 180, 0) << t;
    }
  }
  EXPECT_EQ(bombs, 3);  // t 0, 180, 360
  // Defeated: the walls go.
  // Hit points by hand: a unit test of the family function on a slot spawned
  // by hand; no stage frame and no player shot run here to defeat it.
  EnemyTable[s].HitPoints = 0;
  Family(left);
  EXPECT_EQ(EnemyTable[left].FreeFlag, 2);
}

TEST_F(MidBossTest, HeadsCircleBothWaysAndTheNeckSwaysBySinglePrecisionFractions) {
  StartFlat();
  int s = SpawnEnemy(-1, 1010, 300, 200, 0, 5);
  RunIntro(s);
  EXPECT_EQ(EnemyTable[s].FrameGraphic, StagePicture("enemy/e1010.bmp"));
  for (int type = 1020; type <= 1023; type++) ASSERT_GE(FindType(type), 0) << type;
  int h20 = FindType(1020), h21 = FindType(1021);
  Family(h20);
  Family(h21);
  EXPECT_EQ(EnemyTable[h21].HistoryIndex, 102);  // 3.5 degrees: 103 points
  EXPECT_EQ(EnemyTable[h20].HistoryIndex, 119);  // 3 degrees: 120 points
  EXPECT_EQ(EnemyTable[h20].StateTimer, 0);
  EXPECT_EQ(EnemyTable[h21].StateTimer, 50);
  EXPECT_EQ(EnemyTable[h20].SubCounter, 1);   // forward
  EXPECT_EQ(EnemyTable[h21].SubCounter, 102);  // backward
  EXPECT_EQ(CountType(1039), 2);  // each neck set up so far ends in a 1039
  EXPECT_EQ(EnemyTable[h21].HistoryX[0], EnemyTable[h21].StretchWidth + 16);
  // Closing until its timer passes 180 (181 frames), firing for 50, in turn
  // (1021 from its timer 50: 131 frames, then 50, 181, 50, 181, 50).
  std::vector<int> switches;
  for (int frame = 1; frame <= 700; frame++) {
    int state = EnemyTable[h21].State;
    Family(h21);
    if (EnemyTable[h21].State != state) switches.push_back(frame);
  }
  EXPECT_EQ(switches, (std::vector<int>{131, 181, 362, 412, 593, 643}));
  // A head by hand with a neck of 1030, 1033 and 1039.
  int head = SpawnEnemy(-1, 1020, 100, 100, 0, 5);
  EnemyTable[head].State = 1;
  EnemyTable[head].StretchWidth = 100;
  EnemyTable[head].StretchHeight = 100;
  // Hit points by hand, here and in the cases below (the head beaten, then
  // alive again): a unit test of the neck's update on a head built by hand;
  // no stage frame and no player shot run here.
  EnemyTable[head].HitPoints = 8;
  struct Case {
    int Type, Dx, Dy, Sx, Sy;
  };
  const Case cases[] = {{1030, 10, -15, 10, -15}, {1033, 10, -15, 7, -10}, {1039, 15, 19, 1, 1}};
  for (const Case &c : cases) {
    int seg = SpawnEnemy(head, c.Type, 50, 60, 0, 5);
    Family(seg);
    EXPECT_EQ(EnemyTable[seg].SolidBlock, 1);
    EnemyTable[head].X = 100 + c.Dx;
    EnemyTable[head].Y = 100 + c.Dy;
    Family(seg);
    EXPECT_EQ(EnemyTable[seg].SpeedX, c.Sx) << c.Type;
    EXPECT_EQ(EnemyTable[seg].SpeedY, c.Sy) << c.Type;
    WorldStopFlag = 1;
    Family(seg);
    EXPECT_EQ(EnemyTable[seg].NoPhysics, 1);
    WorldStopFlag = 0;
    EnemyTable[head].HitPoints = 0;
    Family(seg);
    EXPECT_EQ(EnemyTable[seg].HitPoints, 0);
    EXPECT_EQ(EnemyTable[seg].SolidBlock, 0);
    EnemyTable[head].HitPoints = 8;
    FreeEnemy(seg);
  }
  // 1024 has no row: it stands where it was set up, without a neck.
  int lone = SpawnEnemy(-1, 1024, 400, 120, 0, 5);
  int before = CountType(1039);
  Family(lone);
  EXPECT_EQ(EnemyTable[lone].HistoryIndex, 719);
  EXPECT_EQ(EnemyTable[lone].SpeedX, 0);
  EXPECT_EQ(EnemyTable[lone].SpeedY, 0);
  EXPECT_EQ(EnemyTable[lone].StateTimer, 200);
  EXPECT_EQ(CountType(1039), before);
}

TEST_F(MidBossTest, ThePlayerStandsOnASwayingNeckSegment) {
  StartFlat();
  int head = SpawnEnemy(-1, 1022, 320, 150, 0, 5);
  RunTraceFrame(0);
  RunTraceFrame(0);
  int seg = FindType(1039);  // the lowest segment, at (315, 290)
  ASSERT_GE(seg, 0);
  EXPECT_EQ(EnemyTable[seg].SolidBlock, 1);
  // Placed by hand: dropped from straight above onto the lowest segment; the
  // neck sways under the head and a jump from the floor cannot be aimed to
  // land on this one segment and no other.
  PlacePlayer(315 + 16 - 34 + 8, 170, MoveModeFalling);
  int frames = 0;
  while (PlayerRecord.MoveMode != MoveModeGround && frames++ < 60) RunTraceFrame(0);
  ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround);
  // The segment under his feet (the neck's segments stand in a slanting row).
  seg = -1;
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag == 0 && e.TypeId >= 1030 && e.TypeId <= 1039 &&
        e.Y + e.BoxTop == (int)PlayerRecord.Y + PlayerRecord.BoxBottom)
      seg = i;
  }
  ASSERT_GE(seg, 0);
  int startY = EnemyTable[seg].Y;
  bool swayed = false;
  for (int frame = 0; frame < 90; frame++) {
    RunTraceFrame(0);
    ASSERT_EQ((int)PlayerRecord.Y + PlayerRecord.BoxBottom, EnemyTable[seg].Y + EnemyTable[seg].BoxTop) << frame;
    ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround) << frame;
    swayed = swayed || EnemyTable[seg].Y != startY;
  }
  EXPECT_TRUE(swayed);
  EXPECT_EQ(EnemyTable[head].TypeId, 1022);
  EXPECT_EQ(PlayerRecord.Life, 28);
}

TEST_F(MidBossTest, TheHandFliesToWhereThePlayerStoodHoldsAndFliesBack) {
  StartFlat();
  WalkPlayerToThenFace(60, 1);
  int s = SpawnEnemy(-1, 1060, 300, 128, 0, 5);
  RunIntro(s);
  Family(s);
  int hand = EnemyTable[s].Parent;
  ASSERT_GE(hand, 0);
  EXPECT_EQ(EnemyTable[hand].TypeId, 1070);
  EXPECT_EQ(EnemyTable[hand].Parent, s);
  EXPECT_EQ(EnemyTable[s].StateTimer, -20);
  UpdateEnemySlot(hand, 1070, 0, 0);  // set-up
  int homeX = EnemyTable[hand].X, homeY = EnemyTable[hand].Y;
  EnemyTable[hand].LingerCounter = 2;  // launch
  UpdateEnemySlot(hand, 1070, 0, 0);
  ASSERT_EQ(EnemyTable[hand].State, 2);
  const int tx = 60 + 48, ty = StandingY + 50 + 22;
  EXPECT_EQ(EnemyTable[hand].SparkOffsetX, tx);
  EXPECT_EQ(EnemyTable[hand].SparkOffsetY, ty);
  int flight = 0;
  while (EnemyTable[hand].State == 2 && flight < 200) {
    UpdateEnemySlot(hand, 1070, 0, 0);
    flight++;
  }
  ASSERT_EQ(EnemyTable[hand].State, 5);
  const EnemySlot &h = EnemyTable[hand];
  EXPECT_TRUE(h.X + h.BoxLeft <= tx && tx < h.X + h.BoxRight && h.Y + h.BoxTop <= ty && ty < h.Y + h.BoxBottom);
  int held = 0;
  while (EnemyTable[hand].State == 5) {
    UpdateEnemySlot(hand, 1070, 0, 0);
    held++;
  }
  EXPECT_EQ(held, 26);  // 25 frames held, back on the next
  int back = 0;
  while (EnemyTable[hand].State == 4) {
    UpdateEnemySlot(hand, 1070, 0, 0);
    back++;
  }
  EXPECT_EQ(back, flight);  // back for as many frames as it flew
  EXPECT_EQ(EnemyTable[hand].State, 1);
  EXPECT_EQ(EnemyTable[hand].SubCounter, 1);
  // Back along its path: the same moves negated end where it started.
  EXPECT_EQ(EnemyTable[hand].X, homeX);
  EXPECT_EQ(EnemyTable[hand].Y, homeY);
  // A world stop ends its behaviour with -1.
  WorldStopFlag = 1;
  EXPECT_EQ(Family(hand), -1);
}

TEST_F(MidBossTest, ABodyWithoutAHandOnAFullTableStillDecidesWithOneDrawEach) {
  StartFlat();
  int s = SpawnEnemy(-1, 1060, 300, 128, 0, 5);
  RunIntro(s);
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag != 0) {
      int t = SpawnEnemy(-1, PlainType, 0, 0, 0, 1);
      ASSERT_GE(t, 0);
      EnemyTable[t].Parent = 1234;  // marks: nobody may touch these
    }
  }
  Family(s);  // state 3: no slot for a hand (and none past the table's end)
  EXPECT_EQ(EnemyTable[s].Parent, -1);
  EXPECT_EQ(EnemyTable[s].State, 1);
  int decisions = 0, toHand = 0;
  for (int frame = 0; frame < 2000; frame++) {
    uint32_t before = RandomDrawCount;
    int state = EnemyTable[s].State, t = EnemyTable[s].StateTimer;
    Family(s);
    uint32_t draws = RandomDrawCount - before;
    if (state == 1 && t + 1 > 50) {
      EXPECT_EQ(draws, 1u);
      decisions++;
      if (EnemyTable[s].State == 4) toHand++;
    } else {
      EXPECT_EQ(draws, 0u);
    }
    if (state == 4) { EXPECT_EQ(EnemyTable[s].State, 1); }  // a missing hand counts as home
  }
  EXPECT_GT(decisions, 10);
  EXPECT_GT(toHand, 0);
  for (int i = 0; i < EnemyTableSize; i++) {
    if (i != s) { ASSERT_EQ(EnemyTable[i].Parent, 1234) << i; }
    ASSERT_EQ(EnemyTable[i].LingerCounter, 0) << i;
  }
}

}  // namespace
