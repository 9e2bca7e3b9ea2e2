// The final bosses' shots frame by frame: the bolt's span and hurting
// window, the flames' speeds and waves, the runner's landing, the spiral's
// path and end, the orb's strike, the beam heads' segments and sweep, the
// network's waypoints and end, the edge beams' lines and the ring's close.
#include <cmath>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"
#include "support/play_tables.h"

namespace {

int CountLive(int kind) {
  int n = 0;
  for (const ShotSlot &s : EnemyShotTable)
    if (s.FreeFlag == 0 && s.Kind == kind) n++;
  return n;
}

class FinalBossShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 200, 96, 96);
    GamePhase = 0;
  }
  void TearDown() override {
    GamePhase = 0;
    Camera.X = 0;
    // What the orb's strike changed.
    PlayerRecord.Life = 28;
    PlayerRecord.HurtFlag = 0;
    PlayerRecord.LowLifeVoiceDone = 0;
    PlayerRecord.BossVoiceHold = 0;
    ScreenFlashRequest = 0;
  }
  int Fire(int kind, int x, int y, int direction) { return SpawnShot(boss, kind, x, y, direction, 5); }
  int boss = 3;
};

TEST_F(FinalBossShotsTest, BoltSpansTheTwoEndsShortenedByItsDropAndHurtsForTThreeToTwelve) {
  // End effects: A at y 100, B at y 300, both 32 high: 200 pixels apart.
  int a = SpawnEffect(9999, 1, 300, 100, 0);
  int b = SpawnEffect(9999, 1, 300, 300, 0);
  EffectTable[a].Height = EffectTable[b].Height = 32;
  EnemyTable[boss].HistoryX[0] = (int16_t)a;
  EnemyTable[boss].HistoryX[1] = (int16_t)b;
  for (int hp : {1, 2}) {
    // Hit points by hand: the bolt's set-up runs alone on a hand-built owner; no stage frame or fight runs here.
    EnemyTable[boss].HitPoints = hp;
    SeedRandom(11);
    int w = GetRandom(hp == 1 ? 12 : 16);
    int dx = hp == 1 ? GetRandom(60) - 46 : GetRandom(76) - 54;
    int d = hp == 1 ? GetRandom(12) - 6 : GetRandom(20) - 10;
    SeedRandom(11);
    int s = Fire(2100, 300, 0, 1);
    Update(s);
    const ShotSlot &bolt = EnemyShotTable[s];
    EXPECT_EQ(bolt.Width, 4 * w + 4);
    EXPECT_EQ(bolt.BoxLeft, (int)(0.2 * (4 * w + 4)));
    EXPECT_EQ(bolt.BoxRight, (int)(0.8 * (4 * w + 4)));
    EXPECT_EQ(bolt.X, 300 + dx);
    EXPECT_EQ(bolt.Y, 100 + (hp == 1 ? 12 : 20) + d);
    EXPECT_EQ(bolt.Height, (int)(200 - 0.75 * d));
    EXPECT_EQ(bolt.BoxBottom, bolt.Height);
    // Running frames see Timer 1, 2, ...: t = Timer / 2 hurts in 3..12.
    for (int timer = 1; timer <= 40 && bolt.FreeFlag == 0; timer++) {
      Update(s);
      int t = timer / 2;
      ASSERT_EQ(bolt.Damage, t >= 3 && t <= 12 ? 4 : 0) << timer;
      ASSERT_EQ(bolt.FreeFlag, t > 15 ? 2 : 0) << timer;
      ASSERT_EQ(bolt.Row, t / 8);
      ASSERT_EQ(bolt.Frame, t % 8);
    }
    EXPECT_EQ(bolt.FreeFlag, 2);
    EnemyShotTable[s].FreeFlag = 1;
  }
  // An end effect outside the table: the bolt ends in its set-up, harmless.
  EnemyTable[boss].HistoryX[1] = 1000;
  int s = Fire(2100, 300, 0, 1);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
  EXPECT_EQ(EnemyShotTable[s].Damage, 0);
}

TEST_F(FinalBossShotsTest, FlameFliesAtLeastThreeAndWavesTheRunnerLandsAndRunsLeft) {
  ASSERT_EQ(PlayerRecord.X, 1000);
  struct Case {
    int X, Direction;
    double SpeedX;
    int CircleParam;
  };
  // (1600 - 1000) / 50 = 12; from 900 (left of the player) the minimum 3.
  for (Case c : {Case{1600, 0, -12, -19201015 - 60}, Case{900, 1, 3, -19201015 - 15}, Case{1020, 0, -3, -19201030}}) {
    ResetShotWorld();
    int s = Fire(2110, c.X, 200, c.Direction);
    Update(s);
    ShotSlot &f = EnemyShotTable[s];
    f.StaysOffScreen = 1;  // followed beyond the view
    EXPECT_DOUBLE_EQ(f.SpeedX, c.SpeedX) << c.X;
    int circle = -1;
    for (int i = 0; i < EffectTableSize; i++)
      if (EffectTable[i].FreeFlag == 0 && EffectTable[i].Kind == 43) circle = i;
    ASSERT_NE(circle, -1);
    EXPECT_EQ(EffectTable[circle].Param, c.CircleParam) << c.X;
    // Speed 10, down 0.3 a frame to -10 (67 frames), then up again.
    int turns = 0, lastPhase = 1;
    for (int i = 0; i < 140; i++) {
      Update(s);
      if (f.Phase != lastPhase) turns++;
      lastPhase = f.Phase;
    }
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(f.Phase, 1);
    EXPECT_GT(CountLiveEffects(45), 0);
  }
  ResetShotWorld();
  int r = Fire(2111, 1360, 100, 0);
  Update(r);
  EnemyShotTable[r].StaysOffScreen = 1;
  EXPECT_DOUBLE_EQ(EnemyShotTable[r].SpeedX, -6);  // (1360 - 1000) / 60
  EXPECT_EQ(EnemyShotTable[r].SpeedY, -15);
  for (int i = 0; i < 100 && EnemyShotTable[r].Phase == 1; i++) Update(r);
  EXPECT_EQ(EnemyShotTable[r].Y, 400 - 88);
  Update(r);
  EXPECT_EQ(EnemyShotTable[r].Phase, 5);
  EXPECT_EQ(EnemyShotTable[r].SpeedX, -8);
  EXPECT_EQ(EnemyShotTable[r].Direction, 0);
}

TEST_F(FinalBossShotsTest, SpiralTurnsOutwardSixPixelsAFrameAndEndsPastFourHundred) {
  int shots[8];
  for (int k = 0; k < 8; k++) {
    shots[k] = Fire(2150 + k, 500, 240, 0);
    Update(shots[k]);
    EXPECT_EQ(EnemyShotTable[shots[k]].Hidden, 1);
  }
  for (int frame = 1; frame <= 10; frame++)
    for (int k = 0; k < 8; k++) Update(shots[k]);
  for (int k = 0; k < 8; k++) {
    const ShotSlot &s = EnemyShotTable[shots[k]];
    float angle = (float)(k * (3.141592653589793 / 4));
    for (int i = 0; i < 10; i++) {
      angle += 0.02;
      if (angle > 6.283185307179586f) angle -= 6.283185307179586f;
    }
    EXPECT_EQ(s.Hidden, 0);
    EXPECT_FLOAT_EQ(s.OrbitRadius, 60);
    EXPECT_EQ(s.X, 500 - 32 + CalcPolarComponent(0, angle, 60)) << k;
    EXPECT_EQ(s.Y, 240 - 32 + CalcPolarComponent(1, angle, 60)) << k;
  }
  EnemyShotTable[shots[0]].StaysOffScreen = 1;  // followed beyond the view
  int n = 10;
  while (EnemyShotTable[shots[0]].FreeFlag == 0 && n < 1000) {
    Update(shots[0]);
    n++;
  }
  EXPECT_EQ(n, 401);  // the running frame that sees Timer 401
}

TEST_F(FinalBossShotsTest, OrbLeavesExactlyOneLifeClearsTheMuteAndFreezesOrBreaksWithTheScene) {
  const PlayerRecordData &p = PlayerRecord;
  for (int life : {28, 3, 1}) {
    ResetShotWorld();
    MakeOwner(3, 400, 200, 96, 96);
    // Life by hand: the orb's update is called alone at each life level; no frame of play runs here.
    PlayerRecord.Life = life;
    PlayerRecord.HurtFlag = 0;
    PlayerRecord.LowLifeVoiceDone = 0;
    PlayerRecord.BossVoiceHold = 1;
    ScreenFlashRequest = 0;
    Camera.X = -680;  // the player in the view
    int s = Fire(2159, (int)p.X + 48, (int)p.Y + 72, 0);
    Update(s);
    Update(s);
    EXPECT_EQ(p.Life, 1) << life;
    EXPECT_EQ(p.HurtFlag, 1);
    EXPECT_EQ(p.LowLifeVoiceDone, 1);
    EXPECT_EQ(p.BossVoiceHold, 0);
    EXPECT_EQ(ScreenFlashRequest, 1);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
  }
  ScreenFlashRequest = 0;
  ResetShotWorld();
  MakeOwner(3, 400, 200, 96, 96);
  int s = Fire(2159, 300, 100, 0);
  Update(s);
  // The aim's speeds: the cosine and sine of the stored angle as floats, x 20.
  EXPECT_EQ(EnemyShotTable[s].SpeedX, (float)std::cos(EnemyShotTable[s].Angle) * 20.0);
  EXPECT_EQ(EnemyShotTable[s].SpeedY, (float)std::sin(EnemyShotTable[s].Angle) * 20.0);
  GamePhase = 2004;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].Phase, 9);
  EXPECT_EQ(EnemyShotTable[s].TintOn, 1);
  EXPECT_EQ(EnemyShotTable[s].SpeedX, 0);
  GamePhase = 2012;
  int t = Fire(2159, 300, 100, 0);
  Update(t);
  Update(t);
  EXPECT_EQ(EnemyShotTable[t].Phase, 13);
  EXPECT_EQ(CountLiveEffects(1002), 1);
  EXPECT_EQ(ScreenFlashRequest, 1);
}

TEST_F(FinalBossShotsTest, BeamHeadStandsStillItsSegmentsKeepTheVelocityOfTheirFrameAndItEndsPastSixty) {
  int h = Fire(2160, 600, 100, 0);
  Update(h);
  const ShotSlot &head = EnemyShotTable[h];
  EXPECT_EQ(head.Frozen, 1);
  EXPECT_EQ(head.CellWidth, 1000 + 48);
  EXPECT_EQ(CountLiveEffects(49), 1);
  EXPECT_EQ(CountLiveEffects(50), 1);
  int x = head.X, y = head.Y;
  const float aimed = head.Angle;  // the set-up's aim at the player's centre
  // The player's centre is to the right: the head turns clockwise (+).
  EXPECT_EQ(head.HistoryReadIndex, 1);
  int running = 0;
  while (head.FreeFlag == 0 && running < 200) {
    Update(h);
    running++;
    ASSERT_EQ(head.X, x);
    ASSERT_EQ(head.Y, y);
    // The segment emitted this frame is set up in it (its slot comes later).
    for (int i = 0; i < EnemyShotTableSize; i++)
      if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 2165 && EnemyShotTable[i].Phase == 0) Update(i);
  }
  EXPECT_EQ(running, 61);               // flagged in the frame of Timer 61
  EXPECT_EQ(head.HistoryIndex, 30);     // swept in Timer 20..49
  EXPECT_EQ(CountLive(2165), 42);       // one segment in each of Timer 20..61
  // The first segment (Timer 20) after one sweep step, the last (Timer 61)
  // after all thirty.
  int first = -1, last = -1;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 2165) {
      if (first == -1) first = i;
      last = i;
    }
  // The head's float angle turns by pi/360 a frame (clockwise here); each
  // segment keeps 32 cos and 32 sin of it, in single precision.
  float turned = aimed;
  std::vector<double> sx, sy;
  for (int step = 0; step < 30; step++) {
    turned = (float)(turned + 3.141592653589793 / 360);
    sx.push_back(32 * FloatCos(turned));
    sy.push_back(32 * FloatSin(turned));
  }
  EXPECT_EQ(EnemyShotTable[first].SpeedX, sx[0]);
  EXPECT_EQ(EnemyShotTable[first].SpeedY, sy[0]);
  EXPECT_EQ(EnemyShotTable[last].SpeedX, sx[29]);
  EXPECT_EQ(EnemyShotTable[last].SpeedY, sy[29]);
  EXPECT_EQ(EnemyShotTable[first].Piercing, 1);
  EXPECT_EQ(EnemyShotTable[first].Damage, 4);
}

// The heads' quarter turns and their sweep add in double and store the
// float. Worked from the set-up: a 2161 fired 200 pixels straight below the
// player's centre aims at atan2(-200, 0) = -pi/2, stored as the float
// -1.57079637; a quarter turn in double leaves -4.3711390e-8 (in float the
// two cancel to 0), whose sine pulls the two-step jump of 2 x 32 x sin a
// hair above its start row: the head stands 64 right and 1 up. A 2164 fired
// 300 right of and 195 below the centre stands 54 left and 35 up, and the
// behaviour that reads Timer 40 leaves it at 3.53499508 (3.53499532 with the
// turns in float). A 2160 fired 48 right of and 11 below the centre jumps
// past it, turns back anticlockwise and ends its thirty sweep steps at
// -0.00119696383 (-0.00119695999 with the steps in float).
TEST_F(FinalBossShotsTest, BeamHeadsTurnAndSweepInDoubleAndStoreTheFloat) {
  const PlayerRecordData &p = PlayerRecord;
  int cx = (int)(p.X + p.Width / 2), cy = (int)(p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2);
  struct Case {
    int Kind, Dx, Dy;    // fired at the player's centre plus (Dx, Dy)
    int HeadDx, HeadDy;  // where the head stands, from the firing point
    int Timer;           // the Timer whose frame leaves
    float Angle;         // this angle
  };
  for (Case c : {Case{2161, 0, 200, 64, -1, 20, -0.319887608f}, Case{2164, 300, 195, -54, -35, 40, 3.53499508f},
                 Case{2160, 48, 11, -63, -15, 49, -0.00119696383f}}) {
    ResetShotWorld();
    boss = MakeOwner(3, 400, 200, 96, 96);
    EnemyTable[boss].StateTimer = 15;  // the ice boss's strike waits while below 15
    int h = Fire(c.Kind, cx + c.Dx, cy + c.Dy, 0);
    Update(h);
    const ShotSlot &head = EnemyShotTable[h];
    EXPECT_EQ(head.X, cx + c.Dx + c.HeadDx) << c.Kind;
    EXPECT_EQ(head.Y, cy + c.Dy + c.HeadDy) << c.Kind;
    float angle = 0;
    for (int i = 0; i < 70 && head.FreeFlag == 0; i++) {
      int timer = head.Timer;
      Update(h);
      if (timer == c.Timer) angle = head.Angle;
    }
    EXPECT_EQ(angle, c.Angle) << c.Kind;
  }
}

TEST_F(FinalBossShotsTest, NetworkVisitsTheThreeNodesAndEndsWhenAllFourHaveFinished) {
  EnemySlot &b = EnemyTable[boss];
  const int nodeX[4] = {500, 700, 600, 0};
  const int nodeY[4] = {150, 150, 300, 0};
  int nodes[4];
  for (int k = 0; k < 4; k++) {
    nodes[k] = SpawnEffect(9999, 1, nodeX[k] - 16, nodeY[k] - 16, 0);
    EffectTable[nodes[k]].Width = EffectTable[nodes[k]].Height = 32;
    EffectTable[nodes[k]].Phase = 5;
    b.HistoryX[k] = (int16_t)nodes[k];
  }
  int c = Fire(2170, 448, 248, 1);
  Update(c);
  const ShotSlot &ctl = EnemyShotTable[c];
  EXPECT_EQ(ctl.HistoryX[0], 500);
  EXPECT_EQ(ctl.HistoryY[2], 300);
  EXPECT_EQ(ctl.HistoryY[13], nodes[3]);
  int spark = -1;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 2171) spark = i;
  ASSERT_NE(spark, -1);
  Update(spark);
  EXPECT_EQ(ctl.HistoryX[13], 1);  // node 3 counted by the emission
  for (int i = 0; i < 300 && EnemyShotTable[spark].Phase != 7; i++) {
    Update(spark);
    Update(c);
  }
  EXPECT_EQ(EnemyShotTable[spark].Phase, 7);
  EXPECT_EQ(ctl.HistoryX[10], 1);
  EXPECT_EQ(ctl.HistoryX[11], 1);
  EXPECT_EQ(ctl.HistoryX[12], 1);
  EXPECT_EQ(ctl.HistoryIndex, 1);
  EXPECT_EQ(ctl.HistoryX[3], 1000 + 48);
  EXPECT_GT(CountLive(2173), 0);
  for (int k = 0; k < 3; k++) EffectTable[nodes[k]].Phase = 22;
  Update(c);
  EXPECT_EQ(EffectTable[nodes[0]].Phase, 9);
  EXPECT_EQ(ctl.FreeFlag, 0);  // node 3 has not finished
  EffectTable[nodes[3]].Phase = 22;
  Update(c);
  EXPECT_EQ(ctl.FreeFlag, 2);

  // Nodes outside the effect table: the boss's centre and counted done.
  ResetShotWorld();
  MakeOwner(3, 400, 200, 96, 96);
  for (int k = 0; k < 4; k++) EnemyTable[boss].HistoryX[k] = 1000;
  int d = Fire(2170, 448, 248, 1);
  Update(d);
  EXPECT_EQ(EnemyShotTable[d].HistoryX[0], 448);
  EXPECT_EQ(EnemyShotTable[d].HistoryY[0], 248);
  EXPECT_EQ(EnemyShotTable[d].HistoryX[12], -1);
  Update(d);
  EXPECT_EQ(EnemyShotTable[d].FreeFlag, 2);
}

TEST_F(FinalBossShotsTest, EdgeBeamsStartOnTheViewEdgesAndRingClosesHarmlesslyThenFades) {
  Camera.X = -320;
  Camera.Y = 0;
  int e = Fire(2189, 0, 0, 0);
  Update(e);
  EXPECT_EQ(EnemyShotTable[e].X, 640 + 320);
  EXPECT_EQ(EnemyShotTable[e].Y, 100);
  EXPECT_EQ(EnemyShotTable[e].CellWidth, 320);
  EXPECT_EQ(EnemyShotTable[e].CellHeight, 20);
  int running = 0;
  while (EnemyShotTable[e].FreeFlag == 0 && running < 300) {
    Update(e);
    running++;
  }
  EXPECT_EQ(running, 111);
  EXPECT_EQ(CountLive(2165), 111 - 40 + 1);  // Timer 40..111

  ResetShotWorld();
  MakeOwner(3, 400, 200, 96, 96);
  int r = Fire(2190, 800, 240, 0);
  Update(r);
  EXPECT_EQ(EnemyShotTable[r].Damage, 0);
  EXPECT_EQ(EnemyShotTable[r].DrawLayer, 11);
  int frames = 0;
  while (EnemyShotTable[r].OrbitRadius > 0 && frames < 200) {
    Update(r);
    frames++;
  }
  EXPECT_EQ(frames, 67);  // 1000 - 15 x 67 < 0
  EXPECT_EQ(EnemyShotTable[r].X, 800 - 24);
  while (EnemyShotTable[r].FreeFlag == 0 && frames < 200) {
    Update(r);
    frames++;
  }
  // From the 67th frame on the radius stays at 0 and the blend falls by
  // 0.1 a frame; ten steps leave 1.0f at -7.30e-8, below 0: the 76th frame.
  float blend = 1.0f;
  int steps = 0;
  do {
    blend -= 0.1;
    steps++;
  } while (!(blend < 0));
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(frames, 67 + steps - 1);
  Camera.X = 0;
}

}  // namespace
